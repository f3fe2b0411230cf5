// What the socket host's storm needs beside the test host: the system's loops a user can enter
// on each of the module's windows, and a look at whether any window of the process still runs
// code of the module's image, for after a Shutdown and after the image was unloaded.
#pragma once
#include "tests/support/windows/SystemLoops.h"
#include <windows.h>
#include <string>
#include <vector>

struct ImageRange {
    const BYTE* start = nullptr;
    const BYTE* end = nullptr;
    bool Holds(LONG_PTR address) const;
};

ImageRange ImageOf(HMODULE module);

// Every loop on the list window; the move, size and menu loops on the options dialog.
const std::vector<SystemLoop>& LoopsOf(bool listWindow);

// What of the window and the windows inside it would run code in the image (their window
// procedures, a dialog's procedure), described; empty when nothing would.
std::string CodeInImage(HWND window, const ImageRange& image);
// The same over every top-level window of the thread.
std::string ThreadCodeInImage(const ImageRange& image);

// A dialog left inert: nothing answers its messages but the system's dialog code.
bool DialogProcedureCleared(HWND dialog);
