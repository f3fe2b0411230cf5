#include "windows/OptionsDialog.h"

HWND optionsWindow;

INT_PTR CALLBACK OptionsDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}
