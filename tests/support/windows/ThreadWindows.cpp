#include "tests/support/windows/ThreadWindows.h"

namespace {

struct Search {
    const std::function<bool(HWND)>* wanted;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND candidate, LPARAM context)
{
    Search* search = reinterpret_cast<Search*>(context);
    if ((*search->wanted)(candidate))
        search->found.push_back(candidate);
    return TRUE;
}

}

std::string WindowCaption(HWND window)
{
    char caption[64] = "";
    GetWindowTextA(window, caption, sizeof caption);
    return caption;
}

std::vector<HWND> ThreadWindowsWhere(const std::function<bool(HWND)>& wanted)
{
    Search search = {&wanted, {}};
    EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
