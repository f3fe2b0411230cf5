// The module's own instance, the two switches that decide whether the compass is drawn, and
// whether Shutdown has begun.
#pragma once
#include <windows.h>

extern HINSTANCE moduleInstance;
extern bool compassActive;
extern bool drawingOn;
extern bool shuttingDown;
