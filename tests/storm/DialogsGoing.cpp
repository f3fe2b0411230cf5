// The module's dialogs as the system makes and destroys them: the model follows each one from its
// WM_INITDIALOG to its WM_DESTROY, and every close is checked to end in the window's destruction.
#include "tests/storm/Storm.h"

namespace storm {

// A close takes effect at once; only the window's destruction may wait, while the system is
// inside one of its messages or holds the mouse for it, or the module is inside one of its
// own. Meanwhile the dialog is hidden, and goes by the end of the step. One that the system
// was still inside when Shutdown came is left hidden and inert for its owner to destroy.
void Storm::ExpectGone(HWND dialog, ModuleDialog which, const std::string& what, bool byShutdown)
{
    if (!dialog || !IsWindow(dialog))
        return;
    if (IsWindowVisible(dialog)) {
        ADD_FAILURE() << what << " shown";
        return;
    }
    for (GoingDialog& going : goingDialogs)
        if (going.dialog == dialog) {
            going.byShutdown = going.byShutdown || byShutdown;
            return;
        }
    goingDialogs.push_back({dialog, which, what, byShutdown});
    ++counts.destructionsWaited;
}

// The storm's drivers find a kind's dialog by its caption, so while a hidden one of the kind
// waits for its destruction they leave the kind alone.
bool Storm::Going(ModuleDialog which) const
{
    for (const GoingDialog& going : goingDialogs)
        if (going.which == which && IsWindow(going.dialog))
            return true;
    return false;
}

// At the end of a step every closed dialog is gone. A destruction that waits for a timer of
// the module's gets its tick, as the system would give it; the storm answers the module's
// timers itself. What Shutdown left must run nothing of the module any more; the storm then
// destroys it as its owner would, so that later steps do not find it.
void Storm::CheckGoingDialogs()
{
    for (const RecordedTimer& timer : timers.Running())
        for (const GoingDialog& going : goingDialogs)
            if (timer.window == going.dialog && timer.id != FLY_TIMER_ID && IsWindow(going.dialog))
                SendMessageA(going.dialog, WM_TIMER, timer.id, 0);
    host.PumpMessages();
    for (const GoingDialog& going : goingDialogs) {
        if (!IsWindow(going.dialog))
            continue;
        if (!going.byShutdown) {
            ADD_FAILURE() << going.what << ", and it was still there at the end of the step";
            continue;
        }
        ImageRange image = host.Running() ? ImageOf(host.Module())
                                          : ImageRange{host.UnloadedImageStart(), host.UnloadedImageEnd()};
        std::string running = CodeInImage(going.dialog, image);
        EXPECT_TRUE(running.empty()) << "a dialog Shutdown left behind still runs the module's code: " << running;
        EXPECT_TRUE(DialogProcedureCleared(going.dialog)) << "a dialog Shutdown left behind keeps its procedure";
        EXPECT_FALSE(IsWindowVisible(going.dialog)) << "a dialog Shutdown left behind is shown";
        ++counts.inertDialogsLeft;
        DestroyWindow(going.dialog);
    }
    goingDialogs.clear();
}

// The list window forgets its target and ends a flight before the host hears it is off;
// the way home and the switch-off are one answer.
void Storm::TearDownModelList()
{
    model.listOpen = false;
    model.hasTarget = false;
    model.BeginTogether();
    if (model.flying)
        model.StopFlight();
    if (kind.reportsActive) {
        if (model.plansCallOuts)
            model.PlanSwitchOff();
        else
            ++model.expectedActiveCalls;
    }
    model.EndTogether();
}

// Whoever closes the list window, its tear-down happens inside that call.
void Storm::CloseModelList()
{
    if (!model.listWindow)
        return;
    model.listWindow = nullptr;
    TearDownModelList();
}

void Storm::CloseModelOptions()
{
    model.optionsWindow = nullptr;
    model.optionsOpen = false;
}

void Storm::DialogInitialising(HWND dialog, ModuleDialog which)
{
    if (GetWindow(dialog, GW_OWNER) != owner)
        return;
    if (model.lifecycle != RUNNING)
        ADD_FAILURE() << "a dialog was made while the module is " << (model.lifecycle == SHUT_DOWN ? "shut down" : "shutting down");
    HWND& open = which == ModuleDialog::LIST ? model.listWindow : model.optionsWindow;
    if (open && IsWindow(open)) {
        ++counts.secondDialogsRefused;
        nestedLog += "; a second dialog closes itself";
        return;
    }
    open = dialog;
    if (which == ModuleDialog::LIST) {
        ++counts.listWindowsMade;
        model.listOpen = true;
        model.flyEnabled = false;
        OpenAtTheScreensScale(model.settings);
    } else {
        ++counts.optionsDialogsMade;
        model.optionsOpen = true;
    }
}

// Every close lets the dialog go before its window does: a dialog the module still names
// is destroyed only by a close the model did not see.
void Storm::DialogDestroying(HWND dialog, ModuleDialog which)
{
    if (which == ModuleDialog::LIST && dialog == model.listWindow) {
        ADD_FAILURE() << "the list window was destroyed while the module still named it";
        CloseModelList();
    } else if (which == ModuleDialog::OPTIONS && dialog == model.optionsWindow) {
        ADD_FAILURE() << "the options dialog was destroyed while the module still named it";
        CloseModelOptions();
    }
}

}  // namespace storm
