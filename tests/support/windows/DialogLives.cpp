#include "tests/support/windows/DialogLives.h"
#include <cstring>
#include <map>

DialogLives* DialogLives::active;

namespace {

struct Watched {
    WNDPROC original;
    ModuleDialog which;
    bool beingDestroyed;
};

std::map<HWND, Watched> watched;
HHOOK creationHook;
int messagesInProgress[2];

LRESULT CALLBACK WatchDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto found = watched.find(window);
    if (found == watched.end())
        return DefWindowProcA(window, message, wParam, lParam);
    Watched dialog = found->second;
    DialogLives* lives = DialogLives::active;
    if (lives && message == WM_INITDIALOG && lives->initialising)
        lives->initialising(window, dialog.which);
    if (lives && message == WM_DESTROY && lives->destroying)
        lives->destroying(window, dialog.which);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dialog.original));
        watched.erase(window);
    }
    int& inProgress = messagesInProgress[dialog.which == ModuleDialog::LIST ? 0 : 1];
    ++inProgress;
    LRESULT result = CallWindowProcA(dialog.original, window, message, wParam, lParam);
    --inProgress;
    return result;
}

bool Named(const CREATESTRUCTA* create, const char* caption)
{
    return create->lpszName && !IS_INTRESOURCE(create->lpszName) && std::strcmp(create->lpszName, caption) == 0;
}

LRESULT CALLBACK SeeCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTA* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam)->lpcs;
        HWND window = reinterpret_cast<HWND>(wParam);
        bool list = Named(create, "Tandrel");
        if (list || Named(create, "Tandrel Options")) {
            WNDPROC original = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchDialog)));
            watched[window] = {original, list ? ModuleDialog::LIST : ModuleDialog::OPTIONS, false};
        }
    } else if (code == HCBT_DESTROYWND) {
        auto found = watched.find(reinterpret_cast<HWND>(wParam));
        if (found != watched.end())
            found->second.beingDestroyed = true;
    }
    return CallNextHookEx(creationHook, code, wParam, lParam);
}

}

int DialogLives::MessagesInProgress(ModuleDialog which)
{
    return messagesInProgress[which == ModuleDialog::LIST ? 0 : 1];
}

bool DialogLives::BeingDestroyed(HWND dialog)
{
    auto found = watched.find(dialog);
    return found != watched.end() && found->second.beingDestroyed;
}

DialogLives::DialogLives()
{
    active = this;
    creationHook = SetWindowsHookExA(WH_CBT, SeeCreation, nullptr, GetCurrentThreadId());
}

DialogLives::~DialogLives()
{
    UnhookWindowsHookEx(creationHook);
    creationHook = nullptr;
    if (active == this)
        active = nullptr;
}
