// The destruction of the dialogs let go: at once, or deferred while the system's code or the
// module's own is inside them (the rule and its reasons are in DialogActivity.h).
#include "windows/DialogActivity.h"
#include "module/ModuleState.h"
#include <algorithm>
#include <iterator>

namespace {

// The capture is held by the dialog, one of its controls, or a pop-up of theirs such as a
// drop-down list, whose owner is the dialog.
// cppcheck-suppress constParameter ; a window handle is an opaque token, compared and never dereferenced
bool CaptureWithin(HWND dialog)
{
    HWND window = GetCapture();
    while (window) {
        if (window == dialog)
            return true;
        window = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : GetWindow(window, GW_OWNER);
    }
    return false;
}

// DefDlgProc writes into a dialog after the dialog procedure has answered its WM_ACTIVATE or
// WM_SETFOCUS (WINEDEBUG=warn+heap shows the write into the freed dialog), and the system's move,
// size and menu loops and the controls' tracking go on with the windows that hold the capture.
bool SystemInside(const DialogActivity& activity, HWND dialog)
{
    return activity.systemMessages > 0 || CaptureWithin(dialog);
}

bool Idle(const DialogActivity& activity, HWND dialog)
{
    return activity.moduleFrames == 0 && !SystemInside(activity, dialog);
}

// A dialog that finds no room is destroyed at once: the kind would have more destructions
// deferred at once than the host's nesting ever makes.
bool DeferDestroy(DialogActivity& activity, HWND dialog)
{
    HWND* empty = std::find(std::begin(activity.deferred), std::end(activity.deferred), nullptr);
    if (empty == std::end(activity.deferred))
        return false;
    *empty = dialog;
    return true;
}

void Forget(DialogActivity& activity, HWND dialog)
{
    std::replace(std::begin(activity.deferred), std::end(activity.deferred), dialog, HWND());
}

// The deferred destruction carried out. The dialog leaves the list before it goes, since the
// destruction's own messages may reach the host, which may close or open dialogs of the kind
// meanwhile; its timers go with it.
void Destroy(DialogActivity& activity, HWND dialog)
{
    Forget(activity, dialog);
    DestroyWindow(dialog);
}

// Nothing of the module is called from the dialog again; the system finishes with it and
// destroys it with its owner.
void LeaveToTheSystem(DialogActivity& activity, HWND dialog)
{
    Forget(activity, dialog);
    KillTimer(dialog, DEFERRED_DESTROY_TIMER_ID);
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, 0);
}

// Once the module is shutting down it posts and times nothing that would call it later.
void TryLater(HWND dialog)
{
    if (ModuleRunning())
        SetTimer(dialog, DEFERRED_DESTROY_TIMER_ID, USER_TIMER_MINIMUM, nullptr);
}

void AskAgainSoon(HWND dialog)
{
    if (ModuleRunning() && !PostMessageA(dialog, WM_DESTROY_DEFERRED, 0, 0))
        TryLater(dialog);
}

}

bool ClaimDialog(DialogActivity& activity, HWND& window, HWND dialog)
{
    if (!ModuleRunning() || (IsWindow(window) && window != dialog)) {
        DestroyWhenIdle(activity, dialog);
        return false;
    }
    window = dialog;
    return true;
}

void BeginDialogActivity(DialogActivity& activity)
{
    ++activity.moduleFrames;
}

// The frames are a making or a message in which the module calls out (a button's click, a timer's
// tick, the close box); after them the system no longer uses the dialog. A deferred destruction
// that the system is still inside is carried out once it lets go, or, once the module no longer
// runs, the dialog is left to it.
void EndDialogActivity(DialogActivity& activity)
{
    if (--activity.moduleFrames > 0)
        return;
    for (HWND& slot : activity.deferred) {
        HWND dialog = slot;
        if (!dialog)
            continue;
        if (!SystemInside(activity, dialog))
            Destroy(activity, dialog);
        else if (ModuleRunning())
            AskAgainSoon(dialog);
        else
            LeaveToTheSystem(activity, dialog);
    }
}

void DestroyWhenIdle(DialogActivity& activity, HWND dialog)
{
    if (!IsWindow(dialog) || DestroyIsDeferred(activity, dialog))
        return;
    if (Idle(activity, dialog) || !DeferDestroy(activity, dialog)) {
        DestroyWindow(dialog);
        return;
    }
    ShowWindow(dialog, SW_HIDE);
    if (DestroyIsDeferred(activity, dialog))
        AskAgainSoon(dialog);
}

void CarryOutDeferredDestroy(DialogActivity& activity, HWND dialog)
{
    if (!DestroyIsDeferred(activity, dialog))
        KillTimer(dialog, DEFERRED_DESTROY_TIMER_ID);
    else if (Idle(activity, dialog))
        Destroy(activity, dialog);
    else
        TryLater(dialog);
}

void RetryDeferredDestroys(const DialogActivity& activity)
{
    for (HWND dialog : activity.deferred)
        if (dialog)
            AskAgainSoon(dialog);
}

bool DestroyIsDeferred(const DialogActivity& activity, HWND dialog)
{
    return dialog && std::find(std::begin(activity.deferred), std::end(activity.deferred), dialog) != std::end(activity.deferred);
}

void SettleDeferredDestroys(DialogActivity& activity)
{
    for (HWND& slot : activity.deferred) {
        HWND dialog = slot;
        if (!dialog)
            continue;
        if (SystemInside(activity, dialog))
            LeaveToTheSystem(activity, dialog);
        else if (activity.moduleFrames == 0)
            Destroy(activity, dialog);
    }
}
