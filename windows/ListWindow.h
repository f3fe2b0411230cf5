// The landmark list window: the dreams or the delta objects, sorted, to pick the target from.
#pragma once
#include <windows.h>

extern HWND listWindow;
extern int listMode;

INT_PTR CALLBACK ListDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RefillList();
// Keeps the list view from repainting until the host's message loop runs again, so a burst of
// reports costs one repaint instead of one per row.
void HoldListRedrawUntilIdle();
int CALLBACK CompareListItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
