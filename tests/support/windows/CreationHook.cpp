#include "tests/support/windows/CreationHook.h"

CreationHook* CreationHook::current;

CreationHook::CreationHook(std::function<void(const char* caption)> seen) : seen(std::move(seen))
{
    current = this;
    hook = SetWindowsHookExA(WH_CBT, See, nullptr, GetCurrentThreadId());
}

CreationHook::~CreationHook()
{
    UnhookWindowsHookEx(hook);
    current = nullptr;
}

LRESULT CALLBACK CreationHook::See(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && current) {
        const CREATESTRUCTA* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam)->lpcs;
        if (create->lpszName && !IS_INTRESOURCE(create->lpszName))
            current->seen(create->lpszName);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
