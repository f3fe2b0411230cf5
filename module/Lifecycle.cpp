// Start-up and shut-down of the module, in the order the host relies on.
#include "module/Exports.h"
#include "module/ModuleState.h"
#include "host/HostInterface.h"
#include "landmarks/Landmarks.h"
#include "overlay/Compass.h"
#include "settings/Settings.h"
#include "windows/ListWindow.h"
#include "windows/OptionsDialog.h"

bool shuttingDown;

// The warning comes last: the host's loop runs inside its box, and whatever the host dispatches
// there finds the module started, with its grids, settings, pens and fonts in place.
void OnLoad()
{
    shuttingDown = false;
    BindToHost();
    EmptyLandmarkGrids();
    SetDefaultSettings();
    LoadSettings();
    RebuildPens(1.0f, 1.0f);
    // The face is looked up first so that the very first paint already uses it.
    LookUpFontFace();
    RebuildFonts(1.0f, 1.0f);
    WarnAboutOldHost();
}

// The host hears that the module is off as the list window goes, and may switch it on again
// from inside that call or the box of a failed save; a module on its way out opens nothing.
void Shutdown()
{
    shuttingDown = true;
    if (IsWindow(listWindow))
        DestroyWindow(listWindow);
    if (IsWindow(optionsWindow))
        DestroyWindow(optionsWindow);
    SaveSettings();
    FreeLandmarkGrids();
    DeleteDrawingObjects();
}
