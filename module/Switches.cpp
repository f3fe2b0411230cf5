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
// before the call returns. A dialog the host closes while it is being made, or while it is in
// the middle of a message, goes when that ends; asked for again before, it stays.
void __stdcall Activate(unsigned on)
{
    if (!ModuleRunning())
        return;
    if (on & 0xFF) {
        compassActive = true;
        WithdrawSwitchOff();
        if (IsWindow(listWindow)) {
            KeepDialogOpen(listActivity, listWindow);
            ShowWindow(listWindow, SW_SHOWNORMAL);
            return;
        }
        BeginDialogActivity(listActivity);
        CreateDialogParamA(moduleInstance, MAKEINTRESOURCEA(IDD_LIST), gameWindow, ListDialogProc, 0);
        if (IsWindow(listWindow))
            ShowWindow(listWindow, SW_SHOWNORMAL);
        EndDialogActivity(listActivity);
    } else {
        compassActive = false;
        if (IsWindow(listWindow))
            CloseDialog(listActivity, listWindow);
    }
}

void Beckon()
{
    if (!ModuleRunning())
        return;
    if (IsWindow(optionsWindow)) {
        if (!DialogClosing(optionsActivity, optionsWindow)) {
            CloseDialog(optionsActivity, optionsWindow);
            return;
        }
        KeepDialogOpen(optionsActivity, optionsWindow);
        ShowWindow(optionsWindow, SW_SHOWNORMAL);
        return;
    }
    BeginDialogActivity(optionsActivity);
    CreateDialogParamA(moduleInstance, MAKEINTRESOURCEA(IDD_OPTIONS), gameWindow, OptionsDialogProc, 0);
    if (IsWindow(optionsWindow))
        ShowWindow(optionsWindow, SW_SHOWNORMAL);
    EndDialogActivity(optionsActivity);
}
