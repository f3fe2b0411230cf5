#include "windows/DialogActivity.h"
#include <algorithm>
#include <iterator>

namespace {

// A dialog that finds no room waits for nothing: the kind would have more dialogs alive at once
// than the host's nesting ever makes.
bool WaitToClose(DialogActivity& activity, HWND dialog)
{
    if (DialogClosing(activity, dialog))
        return true;
    HWND* empty = std::find(std::begin(activity.closing), std::end(activity.closing), nullptr);
    if (empty == std::end(activity.closing))
        return false;
    *empty = dialog;
    return true;
}

// Each close is taken from the list before its dialog goes, since the destruction's own messages
// end activity again.
void CloseWaitingDialogs(DialogActivity& activity)
{
    for (HWND& slot : activity.closing) {
        HWND dialog = slot;
        slot = nullptr;
        if (dialog && IsWindow(dialog))
            DestroyWindow(dialog);
    }
}

}

bool ClaimDialog(DialogActivity& activity, HWND& window, HWND dialog, WNDPROC watcher)
{
    if (IsWindow(window) && window != dialog) {
        CloseDialog(activity, dialog);
        return false;
    }
    window = dialog;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, GetWindowLongPtrA(dialog, GWLP_WNDPROC));
    SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watcher));
    return true;
}

LRESULT PassWatchedMessage(DialogActivity& activity, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC next = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    BeginDialogActivity(activity);
    LRESULT result = CallWindowProcA(next, dialog, message, wParam, lParam);
    EndDialogActivity(activity);
    return result;
}

void BeginDialogActivity(DialogActivity& activity)
{
    ++activity.inProgress;
}

void EndDialogActivity(DialogActivity& activity)
{
    if (--activity.inProgress == 0)
        CloseWaitingDialogs(activity);
}

void CloseDialog(DialogActivity& activity, HWND dialog)
{
    if (activity.inProgress > 0 && WaitToClose(activity, dialog))
        return;
    DestroyWindow(dialog);
}

bool DialogClosing(const DialogActivity& activity, HWND dialog)
{
    return dialog && std::find(std::begin(activity.closing), std::end(activity.closing), dialog) != std::end(activity.closing);
}

void KeepDialogOpen(DialogActivity& activity, HWND dialog)
{
    std::replace(std::begin(activity.closing), std::end(activity.closing), dialog, HWND());
}
