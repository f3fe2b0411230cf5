// The game window the host owns: a resizable top-level window whose paints draw the backdrop
// and then let the module draw its overlay on the same device context. F2 or the menu switch
// the module on and off, F3 or the menu call Beckon, the arrow keys move the player.
#pragma once
#include <windows.h>

extern HWND gameWindow;

bool CreateGameWindow(int clientWidth, int clientHeight);
// Gives the client area this size; the window's WM_SIZE is forwarded to the module.
void SetGameClientSize(int width, int height);
// The backdrop, then HM_PAINT with the same device context.
void PaintGameView(HDC dc);
