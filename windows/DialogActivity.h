// When a dialog that has been let go may be destroyed. A close takes effect at once for the host
// and the player (the dialog's tear-down runs and its handle names it no more); only the
// destruction waits while the system's code or the module's own is still inside the dialog,
// which would then go on using a window freed under it: the system's dialog code writes into a
// dialog destroyed inside its own activation or focus change, the move, size and menu loops and
// the controls' mouse tracking run inside the dialog's messages, and the module's own messages
// and makings call out to the host, which may act there. Such a dialog is hidden at once and
// destroyed as soon as its kind is idle. No subclass of the module stands in front of a dialog's
// window procedure, so that no frame of the module is under the system's loops when a host
// unloads the module from inside them.
#pragma once
#include <windows.h>

const int MAX_DIALOGS_CLOSING = 8;

// One kind of dialog.
struct DialogActivity {
    // The module's own frames inside a dialog of the kind: its makings, and its messages that
    // call out to the host (a button's click, a timer's tick, the close box). The controls'
    // other notices are no frames: they call nothing out, and come from inside the control's own
    // messages, which go on with the control after them.
    int moduleFrames;
    // The activations and focus changes of the kind's dialogs that the system is still inside
    // (windows/ActivationWatch.h).
    int systemMessages;
    // The dialogs let go whose destruction waits for the kind to be idle.
    HWND closing[MAX_DIALOGS_CLOSING];
};

// A dialog's own message that its dialog procedure posts to itself while its destruction waits.
const UINT WM_CLOSE_WHEN_IDLE = WM_APP + 2;
// The timer that tries again while the kind stays busy.
const UINT_PTR CLOSE_TIMER_ID = 0xA33FDBCF;

// For a dialog's WM_INITDIALOG: makes the dialog the one of its kind that `window` names. A
// dialog that finds another of its kind open, or that is made while the module is not running
// (the host shut it down from inside the making), closes itself instead and is not claimed.
bool ClaimDialog(DialogActivity& activity, HWND& window, HWND dialog);

// Around a module frame inside a dialog of the kind; the last to end destroys the dialogs that
// waited for it, when nothing else holds them.
void BeginDialogActivity(DialogActivity& activity);
void EndDialogActivity(DialogActivity& activity);

// Destroys a dialog that has been let go, now when its kind is idle, else as soon as it is.
void CloseDialog(DialogActivity& activity, HWND dialog);
// A dialog's answer to WM_CLOSE_WHEN_IDLE and to its close timer.
void CloseDialogWhenIdle(DialogActivity& activity, HWND dialog);
// The system has let go of the kind: each dialog whose close waits is asked again.
void RetryClosingDialogs(const DialogActivity& activity);
bool DialogClosing(const DialogActivity& activity, HWND dialog);
// Shutdown's last word on the kind: a dialog whose destruction waits for the module's own frames
// goes as they end; one that the system is still inside is left to the system, hidden, without
// the module's dialog procedure or timers, and goes with its owner, the game window.
void SettleClosingDialogs(DialogActivity& activity);
