// The storm's choice of action, at each step and inside the host's calls: weighted tables walked
// in order against one draw.
#include "tests/storm/Storm.h"

namespace storm {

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
    int roll = Pick(100);
    if (roll < 6)
        HitTarget();
    else if (roll < 24)
        AddDream();
    else if (roll < 31)
        RemoveDream();
    else if (roll < 46)
        DeltaObject();
    else if (roll < 51)
        Position();
    else if (roll < 54)
        ServerLine();
    else if (roll < 56)
        UnknownEvent();
    else if (roll < 60)
        Full() && Chance(85) ? Position() : Switch();
    else if (roll < 63)
        Resize();
    else if (roll < 65)
        Drawing();
    else
        ListAction();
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
    int roll = Pick(100);
    if (roll < 12)
        HitTarget();
    else if (roll < 22)
        AddDream();
    else if (roll < 28)
        RemoveDream();
    else if (roll < 35)
        DeltaObject();
    else if (roll < 45)
        Position();
    else if (roll < 49)
        ServerLine();
    else if (roll < 52)
        Drawing();
    else if (roll < 55)
        Resize();
    else if (roll < 62) {
        lastAction = "paint";
        CheckPaint();
    } else if (roll < 70)
        Full() && Chance(75) ? Position() : Switch();
    else if (roll < 77)
        OptionsAction();
    else if (roll < 79 && (!Full() || Chance(15)))
        ShutdownAction();
    else if (roll < 81) {
        if ((Full() && model.lifecycle == SHUT_DOWN) || unloadOwed)
            Position();
        else
            OnLoadAction();
    } else
        ListAction();
}

}  // namespace storm
