#include "windows/ListRedraw.h"

namespace {

// The list view whose redraw is held, or null.
HWND heldList;

}

void HoldListRedrawUntilIdle(HWND window, HWND list)
{
    if (list == heldList)
        return;
    heldList = list;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    // A full queue refuses the post; the list must not stay frozen, so it repaints at once.
    if (!PostMessageA(window, WM_RESUME_LIST_REDRAW, 0, 0))
        ResumeListRedraw();
}

namespace {

const UINT IN_PLACE = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;

// The list view brings its scroll bars up to date as its redraw resumes, and the system paints a
// visible window's changed frame there and then, which the repaint that follows paints again.
// Hidden meanwhile, without a repaint of what lies beneath it, the list view is painted once,
// frame and rows, as it shows again, which invalidates all of it; it keeps the focus and the
// capture. True when it was shown.
bool HideForChange(HWND list)
{
    bool shown = (GetWindowLongA(list, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown)
        SetWindowPos(list, nullptr, 0, 0, 0, 0, IN_PLACE | SWP_HIDEWINDOW | SWP_NOREDRAW);
    return shown;
}

void ShowAfterChange(HWND list, bool shown)
{
    if (shown)
        SetWindowPos(list, nullptr, 0, 0, 0, 0, IN_PLACE | SWP_SHOWWINDOW);
}

}

ListRebuild BeginListRebuild(HWND list)
{
    ListRebuild rebuild = {list, false, list == heldList, false};
    if (!rebuild.heldAlready)
        rebuild.shown = HideForChange(list);
    return rebuild;
}

void HoldRebuildRedraw(ListRebuild& rebuild)
{
    if (rebuild.heldAlready || rebuild.redrawHeld)
        return;
    rebuild.redrawHeld = true;
    SendMessageA(rebuild.list, WM_SETREDRAW, FALSE, 0);
}

void EndListRebuild(const ListRebuild& rebuild)
{
    if (rebuild.heldAlready)
        return;
    if (rebuild.redrawHeld)
        SendMessageA(rebuild.list, WM_SETREDRAW, TRUE, 0);
    ShowAfterChange(rebuild.list, rebuild.shown);
}

void ResumeListRedraw()
{
    HWND list = heldList;
    if (!list)
        return;
    heldList = nullptr;
    bool shown = HideForChange(list);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ShowAfterChange(list, shown);
}

void ForgetListRedrawHold()
{
    heldList = nullptr;
}
