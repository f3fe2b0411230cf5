// The options dialog: the ten compass colours and the fly delay.
#pragma once
#include <windows.h>

extern HWND optionsWindow;

INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
