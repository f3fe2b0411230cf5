// Holding the list view's redraw back while landmarks arrive. Under a visible list view every
// inserted or deleted row repaints the whole list, so a burst of reports would cost a repaint a
// row; instead redraw stops at the first change and resumes, with one repaint, once the host's
// message loop takes messages again, which a message posted to the list window tells. A change
// of all rows at once (a refill, the map reset) is made whole inside the call, out of sight.
#pragma once
#include <windows.h>

const UINT WM_RESUME_LIST_REDRAW = WM_APP + 1;

// Holds the redraw of the list view of an existing list window, unless it is held already.
void HoldListRedrawUntilIdle(HWND window, HWND list);
// All rows of the list view changing at once, unless its redraw is held already, which then goes
// on until the host's loop runs: the list view is hidden until the change ends, and painted
// once, frame and rows, at the next paint. Only the list view's own messages may come between
// the calls.
struct ListRebuild {
    HWND list;
    bool shown;
    bool heldAlready;
    bool redrawHeld;
};
ListRebuild BeginListRebuild(HWND list);
// Before rows go in: a hidden list view whose redraw goes on brings its scroll bars up to date
// with every row. Emptying it needs no hold, and is cheaper without one.
void HoldRebuildRedraw(ListRebuild& rebuild);
void EndListRebuild(const ListRebuild& rebuild);
// The list window's answer to WM_RESUME_LIST_REDRAW.
void ResumeListRedraw();
// The list window's tear-down: its list view goes, and with it the hold; the resume message
// posted for it dies with the window.
void ForgetListRedrawHold();
