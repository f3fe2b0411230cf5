// The system's dialog code answers a dialog's activation and focus (WM_ACTIVATE, WM_SETFOCUS)
// after the dialog procedure has, by handing the focus to a control, which reaches the game
// window, where the host may act; then it writes into the dialog's own data. While such a
// message is under way its kind counts it among the system's messages, until a hook, set only
// for that while, sees the message end. No frame of the module is on the stack meanwhile.
#pragma once
#include "windows/DialogActivity.h"

// For the dialog procedures.
bool SystemGoesOnAfter(UINT message);
void WatchUntilItEnds(DialogActivity& activity, HWND dialog, UINT message);
// Shutdown: the dialogs the system is still inside are left to it, and the watch ends.
void StopWatchingActivations();
