// A thread hook of the host's that sees each window as the system begins to make it, before the
// window has any message: where a host with a creation hook acts while the module's dialog is
// being made.
#pragma once
#include <windows.h>
#include <functional>

class CreationHook {
public:
    explicit CreationHook(std::function<void(const char* caption)> seen);
    ~CreationHook();

private:
    static LRESULT CALLBACK See(int code, WPARAM wParam, LPARAM lParam);
    static CreationHook* current;
    std::function<void(const char*)> seen;
    HHOOK hook = nullptr;
};
