// The camera flight toward the target, one tile per tick of the list window's fly timer.
#pragma once
#include <windows.h>

const UINT_PTR FLY_TIMER_ID = 0xA33FDBCE;

extern bool flying;

void FlyStart();
void FlyStep();
void FlyStop();
// A flight takes the fly delay anew; without its new timer it ends, as none starts without one.
void FlyRetime();
