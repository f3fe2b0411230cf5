// The watch of the dialogs' activations and focus changes; the rule it serves is in ActivationWatch.h
// and windows/DialogActivity.h.
#include "windows/ActivationWatch.h"
#include "module/ModuleState.h"

namespace {

HHOOK afterHook;

struct Watched {
    HWND dialog;
    UINT message;
    DialogActivity* activity;
};

// Activations nest only as deep as the host's nesting of calls.
const int MAX_WATCHED = 16;
Watched watched[MAX_WATCHED];
int watching;

// Sent messages end in the reverse order of their beginnings, so the newest one watched is the
// first to end. The dialogs whose close waited for it are tried again once the host's loop runs.
LRESULT CALLBACK AfterSentMessage(int code, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CallNextHookEx(afterHook, code, wParam, lParam);
    const CWPRETSTRUCT* done = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && watching > 0 && watched[watching - 1].dialog == done->hwnd &&
        watched[watching - 1].message == done->message) {
        DialogActivity& activity = *watched[--watching].activity;
        if (--activity.systemMessages == 0)
            RetryDeferredDestroys(activity);
        if (watching == 0)
            StopWatchingActivations();
    }
    return result;
}

}

bool SystemGoesOnAfter(UINT message)
{
    return message == WM_ACTIVATE || message == WM_SETFOCUS;
}

// Without room or a hook the message goes unwatched, as the module could not tell its end. Once
// Shutdown has returned no hook is set; until then every activation is watched, since one left
// out would take the end of an outer one of the same dialog for its own.
void WatchUntilItEnds(DialogActivity& activity, HWND dialog, UINT message)
{
    if (moduleLifecycle == MODULE_SHUT_DOWN || watching == MAX_WATCHED)
        return;
    if (!afterHook)
        afterHook = SetWindowsHookExA(WH_CALLWNDPROCRET, AfterSentMessage, nullptr, GetCurrentThreadId());
    if (!afterHook)
        return;
    watched[watching++] = {dialog, message, &activity};
    ++activity.systemMessages;
}

void StopWatchingActivations()
{
    if (afterHook)
        UnhookWindowsHookEx(afterHook);
    afterHook = nullptr;
    for (int i = 0; i < watching; ++i)
        watched[i].activity->systemMessages = 0;
    watching = 0;
}
