// The module's own instance and the two switches that decide whether the compass is drawn.
#pragma once
#include <windows.h>

extern HINSTANCE moduleInstance;
extern bool compassActive;
extern bool drawingOn;
