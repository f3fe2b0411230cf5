// The options dialog: the ten compass colours and the fly delay.
#pragma once
#include "windows/DialogActivity.h"
#include <windows.h>

extern HWND optionsWindow;
extern DialogActivity optionsActivity;

INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Closes the options dialog: its handle is let go at once, and its destruction is deferred until
// its kind is idle (windows/DialogActivity.h).
void LetOptionsDialogGo();
