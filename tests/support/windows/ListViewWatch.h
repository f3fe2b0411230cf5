// Watches the list view control itself, through a subclass: when its redraw is switched off
// and on again, when it is hidden and shown, when its rows change, and when it paints. Only
// changes of the redraw state are noted, and a run of row changes or paints is one entry.
//
// Switching redraw back on is taken as the documentation of WM_SETREDRAW describes it: by
// itself it repaints nothing. The system's list view invalidates itself there too, so that is
// undone; a paint that follows can only come from the module asking for it.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

class ListViewWatch {
public:
    explicit ListViewWatch(HWND list);
    ~ListViewWatch();

    std::vector<std::string> seen;

private:
    void Note(const char* what);
    static LRESULT CALLBACK Watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    static ListViewWatch* watching;
    HWND list;
    WNDPROC original = nullptr;
    bool redraw = true;
};
