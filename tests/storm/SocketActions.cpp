// The socket host's own steps: the system's loops on the module's windows with the notices taken
// inside them, and the connection that drops.
#include "tests/storm/Storm.h"

namespace storm {

// The socket host's steps of its own: its user drags or sizes one of the module's windows,
// opens its system menu, right-clicks a row or drops the mode box, and the notices that come
// meanwhile are taken inside the system's loop; the game connection drops now and then
// (Shutdown and FreeLibrary at once), and a while later the module is loaded and started
// again. False when the step is an ordinary one.
bool Storm::SocketStep()
{
    if (!host.Running()) {
        ++counts.stepsUnloaded;
        if (Chance(40)) {
            ReloadAction();
        } else {
            lastAction = "the host's loop, the module unloaded";
            host.PumpMessages();
        }
        return true;
    }
    if (model.Running() && Chance(2)) {
        UnloadAction("between the host's calls");
        return true;
    }
    if (!Chance(LOOP_STEP_PERCENT))
        return false;
    LoopAction();
    return true;
}

void Storm::LoopAction()
{
    bool listShown = model.listWindow && IsWindowVisible(model.listWindow) && !Going(ModuleDialog::LIST);
    bool optionsShown = model.optionsWindow && IsWindowVisible(model.optionsWindow) && !Going(ModuleDialog::OPTIONS);
    if (!listShown && !optionsShown) {
        Chance(60) ? Switch() : Beckon();
        return;
    }
    bool onList = listShown && (!optionsShown || Chance(70));
    HWND dialog = onList ? model.listWindow : model.optionsWindow;
    const std::vector<SystemLoop>& loops = LoopsOf(onList);
    SystemLoop loop = loops[Pick(static_cast<int>(loops.size()))];
    std::string where = std::string(SystemLoopName(loop)) + (onList ? " of the list window" : " of the options dialog");
    lastAction = where;
    // The right button's press selects the row under it before the list view tracks the
    // mouse; the module takes that selection as the user's.
    ListWindowDriver list = List();
    int rowBefore = onList ? list.SelectedRow() : -1;
    Tile tileBefore = rowBefore >= 0 ? RowTile(list, rowBefore) : Tile{-1, -1};
    bool clickTaken = loop != SystemLoop::LIST_CLICK_TRACKING;
    int notices = NestedActionCount();
    // The host acts on its notices here, not on the activation the user's gesture causes:
    // the gesture must reach the loop it starts.
    enteringLoop = true;
    bool ran = RunInsideSystemLoop(host, dialog, loop, [&] {
        if (!clickTaken)
            TakeUsersClick(dialog, rowBefore, tileBefore);
        clickTaken = true;
        enteringLoop = false;
        inLoop = true;
        for (int notice = 0; notice < notices && !callOutsBroken; ++notice)
            RunNested(where);
        inLoop = false;
    });
    enteringLoop = false;
    if (!clickTaken)
        TakeUsersClick(dialog, rowBefore, tileBefore);
    LetGoOfTheMouse();
    if (ran)
        ++counts.loopsEntered[SystemLoopName(loop)];
    else
        ++counts.loopsWithoutNotice;
}

// A gesture ends with the button's release; a control that a closed dialog hid may still
// hold the mouse, which the user then takes back by clicking elsewhere.
void Storm::LetGoOfTheMouse()
{
    HWND capture = GetCapture();
    if (!capture)
        return;
    PostMessageA(capture, WM_LBUTTONUP, 0, 0);
    host.PumpMessages();
    if (GetCapture()) {
        ReleaseCapture();
        host.PumpMessages();
        ++counts.capturesTakenBack;
    }
}

void Storm::TakeUsersClick(HWND dialog, int rowBefore, Tile tileBefore)
{
    if (dialog != model.listWindow || !IsWindow(dialog))
        return;
    ListWindowDriver list = List();
    if (list.Window() != dialog)
        return;
    Kind shown = model.mode == DREAM ? DREAM : OBJECT;
    int row = list.SelectedRow();
    if (row >= 0) {
        Tile tile = RowTile(list, row);
        if (row == rowBefore && tile == tileBefore)
            return;
        nestedLog += "; the click selects row " + std::to_string(row);
        model.hasTarget = true;
        model.targetKind = shown;
        model.target = tile;
        model.flyEnabled = true;
    } else if (rowBefore >= 0 && model.IsTarget(shown, tileBefore)) {
        nestedLog += "; the click deselects row " + std::to_string(rowBefore);
        model.hasTarget = false;
        if (!model.flying)
            model.flyEnabled = false;
    }
}

// The socket host's own notices: inside one of the system's loops the connection may drop,
// and the host unloads the module at once; inside a send it may only shut it down, and
// unloads it once the send has returned; a slow send takes the fly timer's ticks that came
// meanwhile. False when an ordinary nested action is to be played.
bool Storm::SocketNestedAction()
{
    if (inLoop && Chance(UNLOAD_IN_LOOP_PERCENT)) {
        UnloadAction(nestedIn);
        return true;
    }
    if (model.insideSend && model.Running() && Chance(SHUTDOWN_IN_SEND_PERCENT)) {
        ShutdownAction();
        if (model.lifecycle == SHUT_DOWN && Chance(60)) {
            unloadOwed = true;
            lastAction += ", the unload to come once the send has returned";
        }
        return true;
    }
    if (model.insideSend && Chance(30)) {
        FlightAction();
        return true;
    }
    return false;
}

}  // namespace storm
