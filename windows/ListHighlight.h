// The target's row is the selected row, and a player looks for it while the focus is in the game:
// the list view would draw an unfocused selection as a faint band (classic controls) or in colours
// the scheme may not set apart (high contrast). The list window answers the list view's custom
// drawing so that the selected row is drawn in the system's highlight colours, focused or not.
#pragma once
#include <windows.h>
#include <commctrl.h>

// The answer to NM_CUSTOMDRAW from the list view: what the dialog puts in DWLP_MSGRESULT.
LRESULT DrawSelectedRowHighlighted(HWND list, NMLVCUSTOMDRAW* draw);
