// Holding the list view's redraw back while landmarks arrive. Under a visible list view every
// inserted or deleted row repaints the whole list, so a burst of reports would cost a repaint a
// row; instead redraw stops at the first change and resumes, with one repaint, once the host's
// message loop takes messages again, which a message posted to the list window tells.
#pragma once
#include <windows.h>

const UINT WM_RESUME_LIST_REDRAW = WM_APP + 1;

// Holds the redraw of the list view of an existing list window, unless it is held already.
void HoldListRedrawUntilIdle(HWND window, HWND list);
// The list window's answer to WM_RESUME_LIST_REDRAW.
void ResumeListRedraw();
// The list window's tear-down: its list view goes, and with it the hold; the resume message
// posted for it dies with the window.
void ForgetListRedrawHold();
