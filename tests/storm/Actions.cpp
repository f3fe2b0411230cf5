// The storm's choice of action, at each step and inside the host's calls: tables of weighted
// actions, walked in order against one draw of 100.
#include "tests/storm/Storm.h"

namespace storm {

// The actions of an ordinary step, after the host's and the flight's own.
const Storm::WeightedAction Storm::STEP_ACTIONS[] = {
    {6, [](Storm& storm) { storm.HitTarget(); }},
    {18, [](Storm& storm) { storm.AddDream(); }},
    {7, [](Storm& storm) { storm.RemoveDream(); }},
    {15, [](Storm& storm) { storm.DeltaObject(); }},
    {5, [](Storm& storm) { storm.Position(); }},
    {3, [](Storm& storm) { storm.ServerLine(); }},
    {2, [](Storm& storm) { storm.UnknownEvent(); }},
    {4, [](Storm& storm) { storm.Full() && storm.Chance(85) ? storm.Position() : storm.Switch(); }},
    {3, [](Storm& storm) { storm.Resize(); }},
    {2, [](Storm& storm) { storm.Drawing(); }},
    {35, [](Storm& storm) { storm.ListAction(); }},
};

// The actions from inside the host's calls, once a dialog's making has had its switches. On a
// full map a Shutdown drawn is mostly passed over, and its share goes to OnLoad.
const Storm::WeightedAction Storm::NESTED_ACTIONS[] = {
    {12, [](Storm& storm) { storm.HitTarget(); }},
    {10, [](Storm& storm) { storm.AddDream(); }},
    {6, [](Storm& storm) { storm.RemoveDream(); }},
    {7, [](Storm& storm) { storm.DeltaObject(); }},
    {10, [](Storm& storm) { storm.Position(); }},
    {4, [](Storm& storm) { storm.ServerLine(); }},
    {3, [](Storm& storm) { storm.Drawing(); }},
    {3, [](Storm& storm) { storm.Resize(); }},
    {7, [](Storm& storm) {
         storm.lastAction = "paint";
         storm.CheckPaint();
     }},
    {8, [](Storm& storm) { storm.Full() && storm.Chance(75) ? storm.Position() : storm.Switch(); }},
    {7, [](Storm& storm) { storm.OptionsAction(); }},
    {2, [](Storm& storm) { !storm.Full() || storm.Chance(15) ? storm.ShutdownAction() : storm.NestedOnLoad(); }},
    {2, [](Storm& storm) { storm.NestedOnLoad(); }},
    {19, [](Storm& storm) { storm.ListAction(); }},
};

// The options dialog costs the most time of all; storms that fault the disk need its saves.
void Storm::PlayOneStep()
{
    if (kind.socket && SocketStep())
        return;
    if (kind.reentrant && !model.Running()) {
        ++counts.actionsWhileShutDown;
        if (Chance(Full() ? 60 : 30)) {
            OnLoadAction();
            if (Full()) {
                lastAction += ", the full map, the list";
                FillMap();
                SwitchOn(1);
            }
            return;
        }
    } else if (kind.reentrant && Chance(Full() ? 1 : 3) && Chance(25)) {
        ShutdownAction();
        return;
    }
    if (kind.reentrant && Chance(30)) {
        FlightAction();
        return;
    }
    if (Chance(kind.diskFaults ? 10 : 3)) {
        OptionsAction();
        return;
    }
    Drawn(STEP_ACTIONS).play(*this);
}

// OnLoad from inside a call, unless the module that shut down on a full map is to start afresh
// at the next step, or the host is to unload it once its send has returned.
void Storm::NestedOnLoad()
{
    if ((Full() && model.lifecycle == SHUT_DOWN) || unloadOwed)
        Position();
    else
        OnLoadAction();
}

// One action from inside a call out, a message box or a message of the game window: host
// events, the switches, Shutdown and OnLoad, and the user's actions on the module's windows,
// a paint checked as every step's is. A full map is not reported again from in here, so
// the module that shut down there starts afresh at the next step.
void Storm::PlayNestedAction()
{
    // Inside a dialog's making the host switches most: that is where a window could die in
    // its own creation, or a second one start.
    if (inDialogMaking && Chance(60)) {
        if (Chance(70))
            Switch();
        else
            Beckon();
        return;
    }
    Drawn(NESTED_ACTIONS).play(*this);
}

}  // namespace storm
