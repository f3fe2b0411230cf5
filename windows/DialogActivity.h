// When a dialog that has been let go is destroyed. A close takes effect at once for the host and
// the player (the dialog's tear-down runs and its handle names it no more); only DestroyWindow is
// deferred while the system's code or the module's own is still inside the dialog, which would
// then go on using a window freed under it. The default dialog procedure (DefDlgProc) answers a
// dialog's WM_ACTIVATE and WM_SETFOCUS after the dialog procedure has, and writes into the
// dialog's own data after handing the focus on, which reaches the game window, where the host
// acts (windows/ActivationWatch.h); the move, size and menu loops and the controls' mouse
// tracking run inside the dialog's messages; and the module's own messages and makings call out
// to the host, which may act there. A dialog whose destruction is deferred is hidden at once, and
// the deferred destruction is carried out as soon as its kind is idle. The module subclasses no
// window: no window procedure of the module stands in front of a dialog's, so that no frame of
// the module is under the system's loops when a host unloads the module from inside them.
#pragma once
#include <windows.h>

const int MAX_DEFERRED_DESTROYS = 8;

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
    // The dialogs let go whose destruction is deferred until the kind is idle.
    HWND deferred[MAX_DEFERRED_DESTROYS];
};

// A dialog's own message that its dialog procedure posts to itself while its destruction is
// deferred, to carry the destruction out once the host's loop runs again.
const UINT WM_DESTROY_DEFERRED = WM_APP + 2;
// The timer that carries it out later while the kind stays busy.
const UINT_PTR DEFERRED_DESTROY_TIMER_ID = 0xA33FDBCF;

// For a dialog's WM_INITDIALOG: makes the dialog the one of its kind that `window` names. A
// dialog that finds another of its kind open, or that is made while the module is not running
// (the host shut it down from inside the making), closes itself instead and is not claimed.
bool ClaimDialog(DialogActivity& activity, HWND& window, HWND dialog);

// Around a module frame inside a dialog of the kind; the last to end carries out the deferred
// destructions that waited for it, when nothing else holds the dialogs.
void BeginDialogActivity(DialogActivity& activity);
void EndDialogActivity(DialogActivity& activity);

// Destroys a dialog that has been let go: at once when its kind is idle, else the destruction
// is deferred and the dialog hidden.
void DestroyWhenIdle(DialogActivity& activity, HWND dialog);
// A dialog's answer to WM_DESTROY_DEFERRED and to DEFERRED_DESTROY_TIMER_ID: the deferred
// destruction carried out, or tried later while the kind is still busy.
void CarryOutDeferredDestroy(DialogActivity& activity, HWND dialog);
// The system has let go of the kind: each deferred destruction is tried again.
void RetryDeferredDestroys(const DialogActivity& activity);
bool DestroyIsDeferred(const DialogActivity& activity, HWND dialog);
// Shutdown's last word on the kind: a deferred destruction that waits for the module's own
// frames is carried out as they end; one that the system is still inside is left to the system,
// hidden, without the module's dialog procedure or timers, and goes with its owner, the game
// window.
void SettleDeferredDestroys(DialogActivity& activity);
