// The module's own instance, the two switches that decide whether the compass is drawn, and
// where the module stands in its life.
#pragma once
#include <windows.h>

extern HINSTANCE moduleInstance;
extern bool compassActive;
extern bool drawingOn;

// The host may call back into the module from inside any call out, even Shutdown from inside
// the lines that Shutdown's own windows send. Every export, and the layer that calls the host,
// asks this one state what may happen now.
enum ModuleLifecycle {
    MODULE_NOT_STARTED,  // loaded, OnLoad not called yet
    MODULE_STARTING,     // inside OnLoad, before the grids, settings and drawing objects exist
    MODULE_RUNNING,
    MODULE_SHUTTING_DOWN,
    MODULE_SHUT_DOWN,    // Shutdown has returned: nothing calls the host any more
};

extern ModuleLifecycle moduleLifecycle;

inline bool ModuleRunning()
{
    return moduleLifecycle == MODULE_RUNNING;
}
