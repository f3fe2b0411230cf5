// Enters the system's own modal loops on the module's windows as a user does, and plays a host
// action from inside each: the host of sockets that speak through window messages has its
// notices dispatched there, and acts on them. Each loop is the system's, entered through the
// messages a user's mouse and keys make:
// - MOVE and SIZE: the move and size loops of WM_SYSCOMMAND (the keyboard's move, and a size
//   from the bottom right corner), ended by Escape;
// - SYSTEM_MENU: the window's system menu, opened from the keyboard and ended by EndMenu;
// - LIST_CLICK_TRACKING: the list view's mouse tracking inside its WM_RBUTTONDOWN on the first
//   row (or the empty list), ended by the button's release;
// - MODE_DROP_DOWN: the mode box's list dropped by a click, holding the mouse, closed again.
// The action runs only once the system is seen inside the loop (in its move or size, in menu
// mode, the list view holding the mouse, the list dropped); the loop is ended only after it.
#pragma once
#include "tests/support/host/TestHost.h"
#include <windows.h>
#include <functional>

enum class SystemLoop { MOVE, SIZE, SYSTEM_MENU, LIST_CLICK_TRACKING, MODE_DROP_DOWN };

// Enters the loop on the dialog (MOVE, SIZE, SYSTEM_MENU: the list window or the options dialog;
// LIST_CLICK_TRACKING and MODE_DROP_DOWN: the list window), runs `inside` once from inside it as a
// posted host action, then ends the loop and returns. False when `inside` never ran.
bool RunInsideSystemLoop(TestHost& host, HWND dialog, SystemLoop loop, std::function<void()> inside);

const char* SystemLoopName(SystemLoop loop);
