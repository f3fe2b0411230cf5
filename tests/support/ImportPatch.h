// Redirects one imported function of a loaded module, so a test can watch or answer the
// module's system calls (message boxes, GDI objects, file replacement) without faking them
// for anyone else.
#pragma once
#include <windows.h>

// Returns the original function, or null when the module does not import it.
void* PatchImport(HMODULE module, const char* library, const char* function, void* replacement);
