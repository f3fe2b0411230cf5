// Pictures of the game window and of the module's windows, written as PNG files.
#pragma once
#include "standin/host/DibCanvas.h"
#include <windows.h>
#include <memory>
#include <string>

// The game window's client area as the window paints it, in a canvas of its size (not Ready()
// when no bitmap could be had).
std::unique_ptr<DibCanvas> CaptureGameView();

// The game window's client area as the window paints it (backdrop and the module's overlay),
// whatever other windows lie over it on the screen.
bool ShootGameView(const std::string& path, std::string& problem);
// A window with its frame, as the screen shows it, brought to the top first.
bool ShootWindow(HWND window, const std::string& path, std::string& problem);
