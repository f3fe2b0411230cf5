#include "tests/support/windows/SystemLoops.h"
#include "windows/Resource.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <memory>

namespace {

// A loop that the action's ending did not end (a window gone, a message lost) is ended by force
// after this long, and the test fails instead of hanging.
const DWORD LOOP_LIMIT_MS = 5000;
const UINT WATCH_PERIOD_MS = 100;

struct LoopRun {
    SystemLoop loop;
    HWND gameWindow;
    HWND dialog;
    HWND control;   // the list view or the mode box
    POINT point;    // where the mouse stands on the control, in its client coordinates
    bool ran = false;
    bool acted = false;
    bool forced = false;
    DWORD started = 0;
};

LoopRun* watched;

DWORD GuiFlags()
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetCurrentThreadId(), &info);
    return info.flags;
}

bool Dropped(HWND mode)
{
    return IsWindow(mode) && SendMessageA(mode, CB_GETDROPPEDSTATE, 0, 0);
}

bool InsideTheLoop(const LoopRun& run)
{
    switch (run.loop) {
    case SystemLoop::MOVE:
    case SystemLoop::SIZE:
        return (GuiFlags() & GUI_INMOVESIZE) != 0;
    case SystemLoop::SYSTEM_MENU:
        return (GuiFlags() & GUI_INMENUMODE) != 0;
    case SystemLoop::LIST_CLICK_TRACKING:
        return IsWindow(run.control) && GetCapture() == run.control;
    case SystemLoop::MODE_DROP_DOWN:
        return Dropped(run.control) && GetCapture() != nullptr;
    }
    return false;
}

// The ending goes where the loop takes it whatever the action closed: the move and size loops
// take a key from the thread's queue whichever window it is for, and the list view's tracking
// ends by itself when its window, and with it the capture, is gone.
void EndTheLoop(const LoopRun& run)
{
    switch (run.loop) {
    case SystemLoop::MOVE:
    case SystemLoop::SIZE:
        PostMessageA(run.gameWindow, WM_KEYDOWN, VK_ESCAPE, 0);
        break;
    case SystemLoop::SYSTEM_MENU:
        EndMenu();
        break;
    case SystemLoop::LIST_CLICK_TRACKING:
        if (IsWindow(run.control))
            PostMessageA(run.control, WM_RBUTTONUP, 0, MAKELPARAM(run.point.x, run.point.y));
        break;
    case SystemLoop::MODE_DROP_DOWN:
        if (Dropped(run.control))
            SendMessageA(run.control, CB_SHOWDROPDOWN, FALSE, 0);
        break;
    }
}

// The loops dispatch timer messages, so a thread timer sees a loop that does not end.
void CALLBACK WatchTheLoop(HWND, UINT, UINT_PTR, DWORD)
{
    LoopRun* run = watched;
    if (run && GetTickCount() - run->started > LOOP_LIMIT_MS) {
        run->forced = true;
        EndTheLoop(*run);
    }
}

void PointOnTheControl(LoopRun& run)
{
    RECT place = {};
    GetClientRect(run.control, &place);
    if (run.loop == SystemLoop::LIST_CLICK_TRACKING && SendMessageA(run.control, LVM_GETITEMCOUNT, 0, 0) > 0) {
        place.left = LVIR_LABEL;
        SendMessageA(run.control, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&place));
    }
    run.point = {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    // The pointer stands where the user clicks: the list view's answer to the click asks for a
    // context menu at the pointer, which over the caption would open the system menu.
    POINT screen = run.point;
    ClientToScreen(run.control, &screen);
    SetCursorPos(screen.x, screen.y);
}

// Makes the user's gesture that starts the loop; returns once the system's loop has returned
// (for the drop-down, once the list is dropped: it is the host's own loop that runs inside it).
void EnterTheLoop(const LoopRun& run)
{
    switch (run.loop) {
    case SystemLoop::MOVE:
        SendMessageA(run.dialog, WM_SYSCOMMAND, SC_MOVE, 0);
        break;
    case SystemLoop::SIZE:
        SendMessageA(run.dialog, WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, 0);
        break;
    case SystemLoop::SYSTEM_MENU:
        SendMessageA(run.dialog, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        break;
    case SystemLoop::LIST_CLICK_TRACKING:
        PostMessageA(run.control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(run.point.x, run.point.y));
        break;
    case SystemLoop::MODE_DROP_DOWN:
        PostMessageA(run.control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(run.point.x, run.point.y));
        PostMessageA(run.control, WM_LBUTTONUP, 0, MAKELPARAM(run.point.x, run.point.y));
        break;
    }
}

}

const char* SystemLoopName(SystemLoop loop)
{
    switch (loop) {
    case SystemLoop::MOVE:
        return "the move loop";
    case SystemLoop::SIZE:
        return "the size loop";
    case SystemLoop::SYSTEM_MENU:
        return "the system menu";
    case SystemLoop::LIST_CLICK_TRACKING:
        return "the list view's click tracking";
    case SystemLoop::MODE_DROP_DOWN:
        return "the mode box's drop-down";
    }
    return "";
}

bool RunInsideSystemLoop(TestHost& host, HWND dialog, SystemLoop loop, std::function<void()> inside)
{
    if (!IsWindow(dialog))
        return false;
    // Shared with the posted action, which may come only after this call when no loop ran.
    auto run = std::make_shared<LoopRun>();
    run->loop = loop;
    run->gameWindow = host.GameWindow();
    run->dialog = dialog;
    if (loop == SystemLoop::LIST_CLICK_TRACKING)
        run->control = GetDlgItem(dialog, IDC_LIST);
    else if (loop == SystemLoop::MODE_DROP_DOWN)
        run->control = GetDlgItem(dialog, IDC_MODE);
    if (run->control)
        PointOnTheControl(*run);

    std::weak_ptr<LoopRun> weak = run;
    auto action = [weak, inside] {
        std::shared_ptr<LoopRun> running = weak.lock();
        if (!running || running->acted)
            return;
        running->acted = true;
        if (InsideTheLoop(*running)) {
            running->ran = true;
            inside();
        }
        EndTheLoop(*running);
    };

    run->started = GetTickCount();
    // An action may itself enter a loop; the outer loop is watched again once that one ends.
    LoopRun* outer = watched;
    watched = run.get();
    UINT_PTR watch = SetTimer(nullptr, 0, WATCH_PERIOD_MS, WatchTheLoop);
    // The move, size and menu loops run inside the message that starts them, so the action is
    // posted first; the button-down that starts the list view's tracking is a posted message,
    // which the action follows; the list drops as the click ends.
    switch (loop) {
    case SystemLoop::MOVE:
    case SystemLoop::SIZE:
    case SystemLoop::SYSTEM_MENU:
        host.PostHostAction(action);
        EnterTheLoop(*run);
        break;
    case SystemLoop::LIST_CLICK_TRACKING:
        EnterTheLoop(*run);
        host.PostHostAction(action);
        break;
    case SystemLoop::MODE_DROP_DOWN:
        EnterTheLoop(*run);
        host.PumpMessages();
        host.PostHostAction(action);
        break;
    }
    // The host's own loop: it carries the list view's tracking and the dropped list, and takes
    // an action that no loop took.
    while (!run->acted && !run->forced) {
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    host.PumpMessages();
    KillTimer(nullptr, watch);
    watched = outer;
    if (run->forced)
        ADD_FAILURE() << SystemLoopName(loop) << " did not end; it was ended by force";
    return run->ran;
}
