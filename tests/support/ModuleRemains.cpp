/*
 * Finds what is left on the calling thread after the module should have cleaned up: open windows
 * and timer messages that still arrive. ModuleWindowsLeft looks through the thread's top-level
 * windows, and DescribeWindows turns such a list into quoted captions. TimerMessagesWithin pumps
 * the thread's queue for the given time.
 */
#include "tests/support/ModuleRemains.h"

namespace {

struct Search {
    HWND gameWindow;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectModuleWindow(HWND candidate, LPARAM context)
{
    Search* search = reinterpret_cast<Search*>(context);
    char caption[64] = "";
    GetWindowTextA(candidate, caption, sizeof caption);
    std::string title(caption);
    HWND owner = GetWindow(candidate, GW_OWNER);
    // Without the null check, a null gameWindow would match every window that has no owner.
    if ((search->gameWindow && owner == search->gameWindow) || title == "Tandrel" || title == "Tandrel Options")
        search->found.push_back(candidate);
    return TRUE;
}

}

std::vector<HWND> ModuleWindowsLeft(HWND gameWindow)
{
    Search search = {gameWindow, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectModuleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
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
            // Timer messages are counted and not dispatched, so no timer procedure runs from here.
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
