// The landmark list window: the dreams or the delta objects, sorted, to pick the target from.
#pragma once
#include <windows.h>

extern HWND listWindow;
extern int listMode;

INT_PTR CALLBACK ListDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RefillList();
int CALLBACK CompareListItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
