// The user's actions on the list window: modes, rows, Fly and Stop, the fly timer's ticks and the
// close box, and the flights the re-entrant host keeps going.
#include "tests/storm/Storm.h"

namespace storm {

// A full list changes its mode or closes seldom: each refill of 40,000 rows takes long.
const Storm::WeightedListAction Storm::LIST_ACTIONS[] = {
    {15, &Storm::ChooseListMode}, {30, &Storm::SelectRow}, {10, &Storm::DeselectListRow},
    {15, &Storm::ClickFly},       {25, &Storm::Ticks},     {5, &Storm::ClickListCloseBox},
};
const Storm::WeightedListAction Storm::FULL_LIST_ACTIONS[] = {
    {2, &Storm::ChooseListMode}, {43, &Storm::SelectRow}, {10, &Storm::DeselectListRow},
    {15, &Storm::ClickFly},      {29, &Storm::Ticks},     {1, &Storm::ClickListCloseBox},
};

void Storm::ListAction()
{
    if (!model.listOpen) {
        Switch();
        return;
    }
    if (!listChanging.empty() || Going(ModuleDialog::LIST)) {
        Position();
        return;
    }
    ListWindowDriver list = List();
    const WeightedListAction& action = Full() ? Drawn(FULL_LIST_ACTIONS) : Drawn(LIST_ACTIONS);
    (this->*action.play)(list);
}

// Mostly the other mode; the one already shown must change nothing.
void Storm::ChooseListMode(ListWindowDriver& list)
{
    int mode = Chance(70) ? 1 - model.mode : model.mode;
    lastAction = "choose mode " + std::to_string(mode);
    if (mode != model.mode) {
        model.mode = mode;
        if (mode == OBJECT)
            model.hasTarget = false;
    }
    list.ChooseMode(mode);
}

void Storm::DeselectListRow(ListWindowDriver& list)
{
    int row = list.SelectedRow();
    if (row < 0)
        return;
    lastAction = "deselect row " + std::to_string(row);
    Tile tile = RowTile(list, row);
    if (model.IsTarget(model.mode == DREAM ? DREAM : OBJECT, tile)) {
        model.hasTarget = false;
        if (!model.flying)
            model.flyEnabled = false;
    }
    list.DeselectRow(row);
}

void Storm::ClickListCloseBox(ListWindowDriver& list)
{
    lastAction = "close box";
    HWND closing = model.listWindow;
    CloseModelList();
    {
        Busy listBusy(listChanging, "the list window's closing");
        list.Close();
    }
    ExpectGone(closing, ModuleDialog::LIST, "the close box left the list window");
}

void Storm::SelectRow(ListWindowDriver& list)
{
    int count = list.RowCount();
    if (count == 0)
        return;
    int row = Pick(count);
    lastAction = "select row " + std::to_string(row);
    Tile tile = RowTile(list, row);
    model.hasTarget = true;
    model.targetKind = model.mode == DREAM ? DREAM : OBJECT;
    model.target = tile;
    model.flyEnabled = true;
    list.SelectRow(row);
}

// A module on its way out starts no flight.
void Storm::ClickFly(ListWindowDriver& list)
{
    if (!list.FlyEnabled())
        return;
    lastAction = model.flying ? "click stop" : "click fly";
    if (model.flying) {
        model.StopFlight();
    } else if (model.Running()) {
        model.expectMovement = CameraAwayFromTarget();
        model.flying = model.hasTarget;
        PlanFlightStep();
    }
    list.ClickFly();
}

void Storm::Ticks(ListWindowDriver& list)
{
    // A nested action is one host call; the first tick may already end the flight. Inside a
    // slow send the host's loop takes every tick that came meanwhile.
    int ticks = nesting && !model.insideSend ? 1 : 1 + Pick(model.insideSend ? 8 : 4);
    lastAction = std::to_string(ticks) + " ticks";
    if (!kind.reentrant) {
        model.expectMovement = model.flying && CameraAwayFromTarget();
        list.Tick(ticks);
        return;
    }
    // One tick at a time, each with the call outs it owes, in the window the ticks began
    // in: the calls inside a tick may close it or open another.
    for (int tick = 0; tick < ticks && model.listOpen && model.listWindow == list.Window(); ++tick) {
        PlanFlightStep();
        list.Tick();
        if (!nesting)
            FinishOuterCall();
    }
}

// The re-entrant host's storm keeps flights going, where the module calls out the most:
// it opens the list, picks a target, flies and lets the timer tick.
void Storm::FlightAction()
{
    if (!model.listOpen) {
        Switch();
        return;
    }
    if (Going(ModuleDialog::LIST)) {
        Position();
        return;
    }
    ListWindowDriver list = List();
    if (!model.hasTarget || Chance(10))
        SelectRow(list);
    else if (!model.flying || Chance(5))
        ClickFly(list);
    else
        Ticks(list);
}

bool Storm::CameraAwayFromTarget() const
{
    return model.hasTarget && model.cameraKnown && !(model.camera == model.target);
}

// A running flight with a target away from the camera steps toward it; the module puts the
// camera on the new tile before the step's lines go out.
void Storm::PlanFlightStep()
{
    if (!model.plansCallOuts || !model.flying || !model.hasTarget || model.camera == model.target)
        return;
    Tile next = ReferenceFlyStep(model.camera, model.target);
    model.PlanMove(true, next);
    model.camera = next;
    model.cameraKnown = true;
}

Tile Storm::RowTile(const ListWindowDriver& list, int row)
{
    std::string coords = list.Row(row).coords;
    Tile tile;
    sscanf(coords.c_str(), "%d, %d", &tile.x, &tile.y);
    return tile;
}

}  // namespace storm
