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
            DestroyWindow(listWindow);
            listWindow = nullptr;
        }
    }
}

void Beckon()
{
    if (IsWindow(optionsWindow)) {
        DestroyWindow(optionsWindow);
        optionsWindow = nullptr;
    } else {
        optionsWindow = CreateDialogParamA(moduleInstance, MAKEINTRESOURCEA(IDD_OPTIONS),
                                           gameWindow, OptionsDialogProc, 0);
        ShowWindow(optionsWindow, SW_SHOWNORMAL);
    }
}
