/*
 * Runs the host's messages in three ways: until the queue is empty but for timer ticks, for a set
 * time, or until the program ends. Each message goes through Deliver, which offers it first to the
 * host keys, then to a dialog owned by the game window, and last to ordinary dispatch.
 */
#include "standin/host/MessageLoop.h"
#include "standin/host/GameWindow.h"
#include <windows.h>

namespace {

// Keyboard moves between the controls of a modeless dialog only through IsDialogMessage.
bool HandledByModuleDialog(MSG& message)
{
    if (!message.hwnd || !gameWindow)
        return false;
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (!root || root == gameWindow || GetWindow(root, GW_OWNER) != gameWindow)
        return false;
    return IsDialogMessageA(root, &message) != FALSE;
}

// F2 and F3 are the host's keys wherever the focus is, in the game window or in a module's.
bool HandledAsHostKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN || (message.wParam != VK_F2 && message.wParam != VK_F3) || !gameWindow)
        return false;
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != gameWindow && (!root || GetWindow(root, GW_OWNER) != gameWindow))
        return false;
    SendMessageA(gameWindow, WM_KEYDOWN, message.wParam, message.lParam);
    return true;
}

void Deliver(MSG& message)
{
    // The host keys come first because IsDialogMessage would otherwise consume F2 and F3 typed in
    // a dialog.
    if (HandledAsHostKey(message) || HandledByModuleDialog(message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

}

void PumpWithoutTimers()
{
    MSG message;
    for (;;) {
        // Two ranges leave out WM_TIMER alone; a waiting tick stays in the queue.
        if (PeekMessageA(&message, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
            PeekMessageA(&message, nullptr, WM_TIMER + 1, 0xFFFFFFFF, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // Posted again so that the loop further out also sees the quit.
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            Deliver(message);
            continue;
        }
        return;
    }
}

void RunMessagesFor(unsigned milliseconds)
{
    DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            Deliver(message);
        }
    }
}

void RunUntilQuit()
{
    MSG message;
    // GetMessage returns 0 for WM_QUIT and -1 on an error; both end the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        Deliver(message);
}
