/*
 * Both window helpers work through the calling thread's own windows, and the timer count drains
 * that thread's message queue, so all of it has to run on the module's thread.
 */
#include "tests/support/host/ModuleRemains.h"
#include "tests/support/windows/ThreadWindows.h"

std::vector<HWND> ModuleWindowsLeft(HWND gameWindow)
{
    return ThreadWindowsWhere([gameWindow](HWND candidate) {
        std::string title = WindowCaption(candidate);
        HWND owner = GetWindow(candidate, GW_OWNER);
        // A null game window switches the owner test off, since an unowned window's null owner
        // would match it.
        return (gameWindow && owner == gameWindow) || title == "Tandrel" || title == "Tandrel Options";
    });
}

std::string DescribeWindows(const std::vector<HWND>& windows)
{
    std::string described;
    for (HWND window : windows) {
        char caption[64] = "";
        GetWindowTextA(window, caption, sizeof caption);
        described += std::string(described.empty() ? "" : ", ") + "\"" + caption + "\"";
    }
    return described;
}

int TimerMessagesWithin(DWORD milliseconds)
{
    int timers = 0;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Timer messages are counted but not dispatched, so no timer procedure runs.
            if (message.message == WM_TIMER)
                ++timers;
            else {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
        Sleep(5);
    }
    return timers;
}
