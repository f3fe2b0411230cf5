/*
 * Tells the active DialogLives when one of the two captioned dialogs initialises and when it is
 * destroyed. A CBT hook on the constructing thread sees windows being created, recognises the
 * captions and puts WatchDialog in place of the window procedure. WatchDialog runs the matching
 * callback first and then passes the message on to the original procedure, which the map keeps for
 * each window.
 */
#include "tests/support/DialogLives.h"
#include <cstring>
#include <map>

DialogLives* DialogLives::active;

namespace {

struct Watched {
    WNDPROC original;
    ModuleDialog which;
};

std::map<HWND, Watched> watched;
HHOOK creationHook;

LRESULT CALLBACK WatchDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto found = watched.find(window);
    if (found == watched.end())
        return DefWindowProcA(window, message, wParam, lParam);
    // A copy, because the entry is erased below while its original procedure is still needed for
    // the last call.
    Watched dialog = found->second;
    DialogLives* lives = DialogLives::active;
    if (lives && message == WM_INITDIALOG && lives->initialising)
        lives->initialising(window, dialog.which);
    if (lives && message == WM_DESTROY && lives->destroying)
        lives->destroying(window, dialog.which);
    // WM_NCDESTROY is the last message a window gets, so the entry goes here, before Windows can
    // reuse the handle value for another window.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dialog.original));
        watched.erase(window);
    }
    return CallWindowProcA(dialog.original, window, message, wParam, lParam);
}

bool Named(const CREATESTRUCTA* create, const char* caption)
{
    // The name may be an integer resource id in place of a pointer, and strcmp would then read
    // from a bogus address.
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
            watched[window] = {original, list ? ModuleDialog::LIST : ModuleDialog::OPTIONS};
        }
    }
    return CallNextHookEx(creationHook, code, wParam, lParam);
}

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
