// When a dialog may be destroyed. The system's dialog code goes on using a dialog's own data
// after the calls in which the host may close it: the focus a dialog gives its control as it is
// made or activated reaches the game window, and the host acts there. So a dialog is destroyed
// only while no dialog of its kind is in the middle of a message and none is being made; a
// close asked for meanwhile waits, and is carried out as the last of those returns.
#pragma once
#include <windows.h>

const int MAX_DIALOGS_CLOSING = 8;

// One kind of dialog: the messages its dialogs are in the middle of, with its makings, and the
// dialogs whose close waits for them to end.
struct DialogActivity {
    int inProgress;
    HWND closing[MAX_DIALOGS_CLOSING];
};

// For a dialog's WM_INITDIALOG: makes the dialog the one of its kind that `window` names, and
// puts the watcher in front of its window procedure; the watcher hands every message to
// PassWatchedMessage with the activity of its kind. A dialog that finds another of its kind
// open closes itself instead, and is not claimed.
bool ClaimDialog(DialogActivity& activity, HWND& window, HWND dialog, WNDPROC watcher);
LRESULT PassWatchedMessage(DialogActivity& activity, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Around a making, which is not one of the dialog's messages: its initialisation and the focus
// it takes are.
void BeginDialogActivity(DialogActivity& activity);
void EndDialogActivity(DialogActivity& activity);

void CloseDialog(DialogActivity& activity, HWND dialog);
bool DialogClosing(const DialogActivity& activity, HWND dialog);
// Withdraws a close that still waits: the host asked for the dialog again.
void KeepDialogOpen(DialogActivity& activity, HWND dialog);
