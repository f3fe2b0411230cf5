// Start-up and shut-down of the module, in the order the host relies on.
//
// The lifecycle, in three sentences. The module runs from the end of OnLoad's set-up to the
// start of Shutdown, and only a running module takes events, opens windows or starts a flight.
// Once Shutdown has begun nothing new starts, a second Shutdown or an OnLoad inside it does
// nothing, and before Shutdown returns it hands the host whatever the client is still owed.
// Once Shutdown has returned nothing calls the host, every event is dropped, and only an OnLoad
// starts the module afresh.
//
// Nothing of the module is reachable once Shutdown has returned: no window with its dialog
// procedure, no hook, timer or posted message of it. A dialog the system is still inside is left
// to the system, hidden and without the module (windows/DialogActivity.h); only the frames that
// were already under the host (its message boxes, its calls out) return into the module after.
#include "module/Exports.h"
#include "module/ModuleState.h"
#include "host/HostInterface.h"
#include "host/HostOutbox.h"
#include "landmarks/Landmarks.h"
#include "overlay/Compass.h"
#include "settings/Settings.h"
#include "windows/ActivationWatch.h"
#include "windows/ListWindow.h"
#include "windows/OptionsDialog.h"

ModuleLifecycle moduleLifecycle;

// The warning comes last: the host's loop runs inside its box, and whatever the host dispatches
// there finds the module started, with its grids, settings, pens and fonts in place.
void OnLoad()
{
    if (moduleLifecycle != MODULE_NOT_STARTED && moduleLifecycle != MODULE_SHUT_DOWN)
        return;
    moduleLifecycle = MODULE_STARTING;
    compassActive = false;
    drawingOn = false;
    BindToHost();
    EmptyLandmarkGrids();
    SetDefaultSettings();
    LoadSettings();
    RebuildPens(1.0f, 1.0f);
    // The face is looked up first so that the very first paint already uses it.
    LookUpFontFace();
    RebuildFonts(1.0f, 1.0f);
    moduleLifecycle = MODULE_RUNNING;
    WarnAboutOldHost();
}

// The list window's tear-down brings the camera home and tells the host the module is off; if
// the host called Shutdown from inside a text of its own, those lines are still waiting behind
// that text, and go out before the save. A dialog the system is still inside is left to it,
// without anything of the module, before the watch of its activations ends.
void Shutdown()
{
    if (moduleLifecycle != MODULE_RUNNING)
        return;
    moduleLifecycle = MODULE_SHUTTING_DOWN;
    LetListWindowGo();
    LetOptionsDialogGo();
    SettleDeferredDestroys(listActivity);
    SettleDeferredDestroys(optionsActivity);
    StopWatchingActivations();
    SendEverythingOwed();
    SaveSettings();
    FreeLandmarkGrids();
    DeleteDrawingObjects();
    moduleLifecycle = MODULE_SHUT_DOWN;
}
