// The hold on the list view's redraw during a burst of reports belongs to the list window that
// has it: the window's tear-down takes the hold with it, and the resume message posted for it
// dies with the window. Nothing about the hold may rest on a window handle never coming back.
#include "windows/ListRedraw.h"
#include "windows/ListWindow.h"
#include "windows/Resource.h"
#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

bool TakeResumePostedTo(HWND window)
{
    MSG message;
    return PeekMessageA(&message, window, WM_RESUME_LIST_REDRAW, WM_RESUME_LIST_REDRAW, PM_REMOVE) != FALSE;
}

}

TEST(ListRedrawHold, ATornDownListWindowTakesItsHoldAlongEvenIfItsHandlesComeBack)
{
    HWND window = CreateWindowA("STATIC", "Tandrel", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    HWND list = CreateWindowA(WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 200, 200, window,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_LIST)), nullptr, nullptr);
    ASSERT_TRUE(window && list);

    listWindow = window;
    listView = list;
    HoldListRedrawUntilIdle(window, list);
    ASSERT_TRUE(TakeResumePostedTo(window)) << "a burst's first row holds the redraw";
    // The window is torn down before the host's loop delivered the resume: the post is gone.
    ListDialogProc(window, WM_DESTROY, 0, 0);

    // The next list window's list view carries the handle value the old one had.
    listWindow = window;
    listView = list;
    HoldListRedrawUntilIdle(window, list);
    EXPECT_TRUE(TakeResumePostedTo(window)) << "the new list's burst was taken as held already";

    ListDialogProc(window, WM_DESTROY, 0, 0);
    DestroyWindow(window);
}
