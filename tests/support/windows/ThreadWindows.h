// The top-level windows of the test's thread that a test looks for: the module's dialogs.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

std::string WindowCaption(HWND window);
std::vector<HWND> ThreadWindowsWhere(const std::function<bool(HWND)>& wanted);
