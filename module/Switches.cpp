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

namespace {

// Neither switch keeps what CreateDialogParamA returns: each dialog makes itself the list window
// or the options dialog as it initialises, and the host may have closed it, or opened another,
// before the call returns. A dialog closed while it is being made goes as the making ends.
void OpenDialog(DialogActivity& activity, HWND& window, int templateId, DLGPROC proc)
{
    if (IsWindow(window)) {
        ShowWindow(window, SW_SHOWNORMAL);
        return;
    }
    BeginDialogActivity(activity);
    CreateDialogParamA(moduleInstance, MAKEINTRESOURCEA(templateId), gameWindow, proc, 0);
    if (IsWindow(window))
        ShowWindow(window, SW_SHOWNORMAL);
    EndDialogActivity(activity);
}

}

void __stdcall Activate(unsigned on)
{
    if (!ModuleRunning())
        return;
    if (on & 0xFF) {
        compassActive = true;
        WithdrawSwitchOff();
        OpenDialog(listActivity, listWindow, IDD_LIST, ListDialogProc);
    } else {
        compassActive = false;
        LetListWindowGo();
    }
}

void Beckon()
{
    if (!ModuleRunning())
        return;
    if (IsWindow(optionsWindow))
        LetOptionsDialogGo();
    else
        OpenDialog(optionsActivity, optionsWindow, IDD_OPTIONS, OptionsDialogProc);
}
