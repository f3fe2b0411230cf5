// The options dialog: the ten compass colours and the fly delay.
#pragma once
#include "windows/DialogActivity.h"
#include <windows.h>

extern HWND optionsWindow;
extern DialogActivity optionsActivity;

INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Shutdown lets the options dialog go at once; the dialog itself goes as soon as its kind is idle.
void LetOptionsDialogGo();
