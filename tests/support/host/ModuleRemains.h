// What a module can leave behind in the host's process once it has shut down: windows of its
// own, and timers that still fire on them.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// The thread's windows owned by the game window or titled "Tandrel" or "Tandrel Options".
std::vector<HWND> ModuleWindowsLeft(HWND gameWindow);
std::string DescribeWindows(const std::vector<HWND>& windows);

// Takes the thread's messages for the given time, as a host's loop does, and counts the
// WM_TIMER messages among them.
int TimerMessagesWithin(DWORD milliseconds);
