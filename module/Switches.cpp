// Activate and Beckon: the host's switches for the list window with the compass, and for the
// options dialog.
#include "module/Exports.h"
#include "module/ModuleState.h"
#include "host/HostInterface.h"
#include "host/HostOutbox.h"
#include "windows/ListWindow.h"
#include "windows/OptionsDialog.h"
#include "windows/Resource.h"

bool compassActive;

// Neither switch keeps what CreateDialogParamA returns: each dialog makes itself the list window
// or the options dialog as it initialises, and the host may have closed it, or opened another,
// before the call returns.
void __stdcall Activate(unsigned on)
{
    if (!ModuleRunning())
        return;
    if (on & 0xFF) {
        compassActive = true;
        WithdrawSwitchOff();
        if (!IsWindow(listWindow))
            CreateDialogParamA(moduleInstance, MAKEINTRESOURCEA(IDD_LIST), gameWindow, ListDialogProc, 0);
        if (IsWindow(listWindow))
            ShowWindow(listWindow, SW_SHOWNORMAL);
    } else {
        compassActive = false;
        if (IsWindow(listWindow))
            DestroyWindow(listWindow);
    }
}

void Beckon()
{
    if (!ModuleRunning())
        return;
    if (IsWindow(optionsWindow)) {
        DestroyWindow(optionsWindow);
        return;
    }
    CreateDialogParamA(moduleInstance, MAKEINTRESOURCEA(IDD_OPTIONS), gameWindow, OptionsDialogProc, 0);
    if (IsWindow(optionsWindow))
        ShowWindow(optionsWindow, SW_SHOWNORMAL);
}
