// Start-up and shut-down of the module, in the order the host relies on.
#include "module/Exports.h"
#include "host/HostInterface.h"
#include "landmarks/Landmarks.h"
#include "overlay/Compass.h"
#include "settings/Settings.h"
#include "windows/ListWindow.h"
#include "windows/OptionsDialog.h"

void OnLoad()
{
    BindToHost();
    EmptyLandmarkGrids();
    SetDefaultSettings();
    LoadSettings();
    RebuildPens(1.0f, 1.0f);
    // The face is looked up first so that the very first paint already uses it.
    LookUpFontFace();
    RebuildFonts(1.0f, 1.0f);
}

void Shutdown()
{
    if (IsWindow(listWindow))
        DestroyWindow(listWindow);
    if (IsWindow(optionsWindow))
        DestroyWindow(optionsWindow);
    SaveSettings();
    FreeLandmarkGrids();
    DeleteDrawingObjects();
}
