#include "navigation/CameraFly.h"
#include "navigation/CameraLines.h"
#include "navigation/FlySearch.h"
#include "navigation/Bearing.h"
#include "navigation/Positions.h"
#include "landmarks/Landmarks.h"
#include "module/ModuleState.h"
#include "settings/Settings.h"
#include "windows/ListWindow.h"

bool flying;

namespace {

void SetFlyButtonText(const char* text)
{
    SetWindowTextA(FlyButton(), text);
}

TilePos TargetTile()
{
    TilePos tile;
    tile.x = target->x;
    tile.y = target->y;
    return tile;
}

}

// A module on its way out starts no flight and no timer.
void FlyStart()
{
    if (!ModuleRunning() || !IsWindow(listWindow) || !target)
        return;
    // Without its timer the flight would stand still under a button that reads "Stop".
    if (!SetTimer(listWindow, FLY_TIMER_ID, settings.flyDelay, nullptr))
        return;
    SetFlyButtonText("Stop");
    flying = true;
    FlyStep();
}

// On arrival the flight goes on doing nothing until it is stopped; without a target it waits.
// The camera stands on its new tile before the lines go out: whatever the host does from inside
// them finds the flight as the client will see it once they are all sent.
void FlyStep()
{
    if (!flying || !target)
        return;
    TilePos goal = TargetTile();
    if (goal.x == cameraPos.x && goal.y == cameraPos.y)
        return;
    TilePos next = NextFlyTile(cameraPos, goal);
    cameraPos = next;
    UpdateBearing();
    SendFlightStep(next);
}

// Also called from the list window's tear-down, while listWindow still names it.
void FlyStop()
{
    SetFlyButtonText("Fly");
    flying = false;
    KillTimer(listWindow, FLY_TIMER_ID);
    cameraPos = playerPos;
    UpdateBearing();
    SendCameraMove(playerPos);
}

void FlyRetime()
{
    if (!flying)
        return;
    KillTimer(listWindow, FLY_TIMER_ID);
    if (!SetTimer(listWindow, FLY_TIMER_ID, settings.flyDelay, nullptr))
        FlyStop();
}

void FlyTick(HWND window)
{
    if (flying && window == listWindow)
        FlyStep();
    else
        KillTimer(window, FLY_TIMER_ID);
}

void FlyAbandon()
{
    if (!flying)
        return;
    SetFlyButtonText("Fly");
    flying = false;
    KillTimer(listWindow, FLY_TIMER_ID);
}

void OfferFlight(bool offered)
{
    EnableWindow(FlyButton(), offered);
}
