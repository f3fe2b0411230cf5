#include "windows/ListWindow.h"

HWND listWindow;
int listMode;

INT_PTR CALLBACK ListDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

void RefillList()
{
}

int CALLBACK CompareListItems(LPARAM, LPARAM, LPARAM)
{
    return 0;
}
