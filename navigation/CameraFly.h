// The camera flight toward the target, one tile per tick of the list window's fly timer. Only
// these functions change `flying`, the fly timer and the Fly/Stop button.
#pragma once
#include <windows.h>

const UINT_PTR FLY_TIMER_ID = 0xA33FDBCE;

extern bool flying;

void FlyStart();
void FlyStep();
void FlyStop();
// A tick of the fly timer on a list window: a step of the flight, or, on a window the flight no
// longer flies from, the end of a timer left over.
void FlyTick(HWND window);
// The map reset: the flight ends where it is, without the camera's way home.
void FlyAbandon();
// The button is offered while there is a target to fly to, and stays while a flight runs.
void OfferFlight(bool offered);
// A flight takes the fly delay anew; without its new timer it ends, as none starts without one.
void FlyRetime();
