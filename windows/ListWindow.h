// The landmark list window: the dreams or the delta objects, sorted, to pick the target from.
#pragma once
#include "windows/DialogActivity.h"
#include "landmarks/ListSync.h"
#include <windows.h>

extern int listMode;
// The list window's list view (IDC_LIST), or null while the window does not exist: kept so
// that a report shown in the list costs no look-up of the control, which takes about as long
// as the rest of the report.
extern HWND listView;
extern DialogActivity listActivity;

// The list window's Fly/Stop button, or null while there is no list window; the flight alone
// changes it (navigation/CameraFly.h).
HWND FlyButton();

INT_PTR CALLBACK ListDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Closes the list window: its tear-down runs at once, and its destruction is deferred until its
// kind is idle (windows/DialogActivity.h).
void LetListWindowGo();
