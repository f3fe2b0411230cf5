// Activate and Beckon: the host's switches for the list window with the compass, and for the
// options dialog.
#include "module/Exports.h"
#include "module/ModuleState.h"
#include "host/HostInterface.h"
#include "windows/ListWindow.h"
#include "windows/OptionsDialog.h"
#include "windows/Resource.h"

bool compassActive;

void __stdcall Activate(unsigned on)
{
    if (shuttingDown)
        return;
    if (on & 0xFF) {
        compassActive = true;
        if (IsWindow(listWindow)) {
            ShowWindow(listWindow, SW_SHOWNORMAL);
            return;
        }
        listWindow = CreateDialogParamA(moduleInstance, MAKEINTRESOURCEA(IDD_LIST), gameWindow,
                                        ListDialogProc, 0);
        ShowWindow(listWindow, SW_SHOWNORMAL);
    } else {
        compassActive = false;
        if (IsWindow(listWindow)) {
            // The host hears of the close from inside DestroyWindow and may open a new window
            // there; only the window destroyed here is forgotten.
            HWND closing = listWindow;
            DestroyWindow(closing);
            if (listWindow == closing)
                listWindow = nullptr;
        }
    }
}

void Beckon()
{
    if (shuttingDown)
        return;
    if (IsWindow(optionsWindow)) {
        DestroyWindow(optionsWindow);
        optionsWindow = nullptr;
    } else {
        optionsWindow = CreateDialogParamA(moduleInstance, MAKEINTRESOURCEA(IDD_OPTIONS),
                                           gameWindow, OptionsDialogProc, 0);
        ShowWindow(optionsWindow, SW_SHOWNORMAL);
    }
}
