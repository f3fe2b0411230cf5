// Follows the lives of the module's dialogs as the system makes and destroys them, whoever
// caused it: the host's switches, a close box, Shutdown, or an action the host played from
// inside another call. A thread hook sees every window as it is created; the list window
// ("Tandrel") and the options dialog ("Tandrel Options") are subclassed there, so that their
// WM_INITDIALOG and WM_DESTROY reach the callbacks just before the module's dialog procedure
// answers them. A test's model can so change its mind at the very moment the module does.
// This is the only subclass on those dialogs: the module subclasses no window
// (windows/DialogActivity.h), and the tests' other watches subclass the list view inside the
// list window, never a dialog. Its window procedure is the test program's own, so it stays
// callable when a host unloads the module from inside a dialog's message.
#pragma once
#include <windows.h>
#include <functional>

enum class ModuleDialog { LIST, OPTIONS };

class DialogLives {
public:
    DialogLives();
    ~DialogLives();

    std::function<void(HWND dialog, ModuleDialog which)> initialising;
    std::function<void(HWND dialog, ModuleDialog which)> destroying;

    // The messages the dialogs of a kind are in the middle of, counted over every dialog of it.
    static int MessagesInProgress(ModuleDialog which);
    // From the start of DestroyWindow until the dialog is gone: nothing can keep it any more.
    static bool BeingDestroyed(HWND dialog);

    static DialogLives* active;
};
