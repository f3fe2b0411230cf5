// The options dialog as the storm works it: Beckon, typing, OK and its save, Cancel and the close
// box, and the disk faults a save meets.
#include "tests/storm/Storm.h"

namespace storm {

// A running module opens the options dialog, or closes the one it has open; one whose
// destruction waits is not taken back.
void Storm::Beckon()
{
    bool running = model.Running();
    HWND closing = model.optionsWindow;
    bool wasOpen = closing != nullptr;
    if (running)
        CloseModelOptions();
    lastAction = wasOpen ? "beckon to close" : "beckon to open";
    int made = counts.optionsDialogsMade;
    {
        Busy optionsBusy(optionsChanging, wasOpen ? "the options dialog's closing" : "the options dialog's making");
        CallExport("Beckon");
        host.PumpMessages();
    }
    if (!running)
        return;
    if (wasOpen)
        ExpectGone(closing, ModuleDialog::OPTIONS, "Beckon left the options dialog");
    if (!wasOpen && counts.optionsDialogsMade == made)
        ADD_FAILURE() << "Beckon opened no options dialog";
    if (!wasOpen && model.optionsOpen)
        CheckOptionsShowSettings();
}

// Opens the dialog, or works it: OK after typing, Cancel, its close box, Beckon again.
const Storm::WeightedOptionsAction Storm::OPTIONS_ACTIONS[] = {
    {15, &Storm::BeckonOverOptions},
    {20, &Storm::CancelOptions},
    {10, &Storm::ClickOptionsCloseBox},
    {55, &Storm::ConfirmOptions},
};

void Storm::OptionsAction()
{
    if (!model.optionsOpen || (!optionsChanging.empty() && !inSaveBox) || Going(ModuleDialog::OPTIONS)) {
        Beckon();
        return;
    }
    OptionsDialogDriver options(owner);
    ASSERT_TRUE(options.Exists());
    EXPECT_EQ(model.optionsWindow, options.Window()) << "the options dialog the module keeps";
    (this->*Drawn(OPTIONS_ACTIONS).play)(options);
}

void Storm::BeckonOverOptions(OptionsDialogDriver&)
{
    Beckon();
}

void Storm::CancelOptions(OptionsDialogDriver& options)
{
    HWND closing = options.Window();
    CloseModelOptions();
    lastAction = "options cancel";
    {
        Busy optionsBusy(optionsChanging, "the options dialog's closing");
        options.ClickCancel();
    }
    ExpectGone(closing, ModuleDialog::OPTIONS, "the options dialog outlived its " + lastAction);
}

void Storm::ClickOptionsCloseBox(OptionsDialogDriver& options)
{
    HWND closing = options.Window();
    CloseModelOptions();
    lastAction = "options close box";
    {
        Busy optionsBusy(optionsChanging, "the options dialog's closing");
        // The dialog manager answers the close box with a Cancel that it posts; the host's
        // loop delivers it, also inside a call out.
        SendMessageA(options.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        host.PumpMessages();
    }
    ExpectGone(closing, ModuleDialog::OPTIONS, "the options dialog outlived its " + lastAction);
}

// The fields are taken and saved before the box of a failed save; the dialog closes after
// it, unless a call from inside the box closed it already. While the box is up the dialog
// takes no second OK; a dialog opened meanwhile takes its own.
void Storm::ConfirmOptions(OptionsDialogDriver& options)
{
    SettingsFields typed = model.settings;
    TypeIntoOptions(options, typed);
    HWND dialog = options.Window();
    if (dialog == confirmingDialog) {
        lastAction = "options OK while the last OK is still saving";
        options.ClickOk();
        return;
    }
    bool fault = MayInjectFault();
    lastAction = "options OK" + (fault ? std::string(" with ") + faultName : std::string());
    model.settings = typed;
    for (int colour = 0; colour < 10; ++colour)
        model.settings[FIRST_COLOUR_FIELD + colour] &= 0x00FFFFFF;
    bool boxShown = Saved(fault);
    // The host's own boxes are answered from the box's hook; one shown from inside a nested
    // action has no hook to answer it, so the answer waits for it.
    if (boxShown && nesting)
        host.AnswerMessageBox();
    // The dialog closes as the OK ends: after the box of a failed save, and, where the host
    // plays actions from inside the box, only if they left it open.
    HWND outerClosing = closesAfterBox;
    if (boxShown && !nesting && kind.reentrant)
        closesAfterBox = dialog;
    else
        CloseModelOptions();
    HWND outerConfirming = confirmingDialog;
    confirmingDialog = dialog;
    {
        Busy optionsBusy(optionsChanging, "the options dialog's OK");
        options.ClickOk();
    }
    confirmingDialog = outerConfirming;
    closesAfterBox = outerClosing;
    faults->Lift();
    ExpectGone(dialog, ModuleDialog::OPTIONS, "the options dialog outlived its OK");
}

// The user types a few fields; the fields read as OK will read them.
void Storm::TypeIntoOptions(OptionsDialogDriver& options, SettingsFields& fields)
{
    const char* delays[] = {"0", "1", "15", "100", "4294967295", "4294967296", "", "0010"};
    const char* components[] = {"0", "7", "128", "255", "256", "300", "", "99999", "4294967295"};
    for (int edits = Pick(5); edits > 0; --edits) {
        if (Chance(20)) {
            std::string text = delays[Pick(8)];
            options.SetField(IDC_FLY_DELAY, text);
            fields[FLY_DELAY_FIELD] = FieldValue(text);
            continue;
        }
        int colour = Pick(10);
        int component = Pick(3);
        std::string text = components[Pick(9)];
        options.SetField(COLOUR_EDITS[colour][component], text);
        DWORD& field = fields[FIRST_COLOUR_FIELD + colour];
        int shift = 8 * component;
        field = (field & ~(0xFFu << shift)) | (FieldValue(text) & 0xFF) << shift;
    }
}

// A save that meets a fault, or a host that tells no folder, leaves the file as it was and
// shows the box once; any other save writes the settings in force. True when the box comes.
bool Storm::Saved(bool fault)
{
    ++counts.saves;
    if (fault || !kind.tellsFolder) {
        ++model.expectedBoxes;
        ++counts.failedSaves;
        return true;
    }
    model.file = FileBytes(model.settings);
    model.fileFields = model.settings;
    return false;
}

bool Storm::MayInjectFault()
{
    if (!kind.diskFaults || !Chance(50))
        return false;
    DiskFault fault = static_cast<DiskFault>(Pick(DISK_FAULT_KINDS));
    faultName = DiskFaultName(fault);
    faults->Inject(fault);
    ++counts.faultsInjected;
    ++counts.faultsOfKind[fault];
    return true;
}

}  // namespace storm
