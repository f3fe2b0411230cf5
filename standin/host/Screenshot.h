// Pictures of the game window and of the module's windows, written as PNG files.
#pragma once
#include <windows.h>
#include <string>

// The game window's client area as the window paints it (backdrop and the module's overlay),
// whatever other windows lie over it on the screen.
bool ShootGameView(const std::string& path, std::string& problem);
// A window with its frame, as the screen shows it, brought to the top first.
bool ShootWindow(HWND window, const std::string& path, std::string& problem);
