// The module's lifecycle as the host drives it: Shutdown, OnLoad after it, and the socket host's
// unload and reload of the image.
#include "tests/storm/Storm.h"

namespace storm {

// Nothing of a module the host has unloaded is called.
void Storm::CallExport(const char* name)
{
    if (!host.Running())
        return;
    reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(host.Module(), name)))();
}

// Shutdown closes the list window (its tear-down brings the camera home and tells the host),
// then the options dialog, saves, and before it returns hands the host everything still
// owed, also what was queued behind the text inside which the host called it. From then on
// nothing calls the host. A Shutdown of a module that is not running does nothing; it is
// called past the test host's own guard, which skips a second one.
void Storm::ShutdownAction()
{
    if (!model.Running()) {
        lastAction = model.lifecycle == SHUT_DOWN ? "Shutdown again" : "Shutdown inside Shutdown";
        CallExport("Shutdown");
        return;
    }
    bool fault = MayInjectFault();
    lastAction = "shutdown" + (fault ? std::string(" with ") + faultName : std::string());
    bool boxShown = Saved(fault);
    if (boxShown && nesting)
        host.AnswerMessageBox();
    model.lifecycle = SHUTTING_DOWN;
    // Shutdown tears the list window down first thing, and lets both dialogs go at once.
    HWND list = model.listWindow;
    HWND options = model.optionsWindow;
    CloseModelList();
    CloseModelOptions();
    {
        Busy listBusy(listChanging, "Shutdown");
        Busy optionsBusy(optionsChanging, "Shutdown");
        host.Shutdown();
    }
    for (GoingDialog& going : goingDialogs)
        going.byShutdown = true;
    ExpectGone(list, ModuleDialog::LIST, "Shutdown left the list window", true);
    ExpectGone(options, ModuleDialog::OPTIONS, "Shutdown left the options dialog", true);
    faults->Lift();
    FinishShutdown();
    ++counts.shutdowns;
    if (nesting) {
        ++counts.nestedShutdowns;
        ++counts.shutdownsInside[nestedIn];
    }
}

// The module's Shutdown has returned: whatever it owed has gone out, and nothing more may.
// The test host takes its messages after the call, so the host's own actions there already
// meet a module that has shut down.
void Storm::FinishShutdown()
{
    if (model.lifecycle != SHUTTING_DOWN)
        return;
    Account();
    if (!callOutsBroken && model.owed.Owes()) {
        ADD_FAILURE() << "Shutdown returned while the module still owed " << model.owed.DescribeNext();
        callOutsBroken = true;
    }
    model.owed.Forget();
    model.ShutDown();
}

// OnLoad after a finished Shutdown starts the module afresh; at any other time it does
// nothing.
void Storm::OnLoadAction()
{
    if (model.lifecycle != SHUT_DOWN) {
        lastAction = model.Running() ? "OnLoad while running" : "OnLoad inside Shutdown";
        host.OnLoad();
        return;
    }
    lastAction = "OnLoad after Shutdown";
    StartAgain();
}

// The test host takes its messages after the call: the host's own actions there meet the
// module started afresh.
void Storm::StartAgain()
{
    model.StartAfresh();
    host.OnLoad();
    ++counts.restarts;
    if (model.Running()) {
        EXPECT_EQ(6u, gdi.live.size()) << "the pens, brush and fonts of a fresh start";
    }
    // A report the module missed while it was down leaves it behind the client.
    if (!clientCameraInStep)
        clientCameraKnown = false;
}

// Shutdown, unless it was done, and FreeLibrary at once; nothing of the freed image may be
// left to run.
void Storm::UnloadAction(const std::string& where)
{
    if (model.Running())
        ShutdownAction();
    else
        lastAction = "the module shut down";
    lastAction += ", then FreeLibrary";
    unloadOwed = false;
    faults.reset();
    host.Unload();
    ++counts.unloads;
    ++counts.unloadsInside[where];
    CheckUnloadedImage();
}

void Storm::CheckUnloadedImage()
{
    std::string running = ThreadCodeInImage({host.UnloadedImageStart(), host.UnloadedImageEnd()});
    EXPECT_TRUE(running.empty()) << "after FreeLibrary the process still holds " << running;
    EXPECT_TRUE(timers.Running().empty()) << "timers of the unloaded module left running";
}

// A fresh image starts with nothing of the old one: the list's mode and the camera's and the
// player's tiles start over too, and the client's camera is wherever the old one left it.
void Storm::ReloadAction()
{
    lastAction = "LoadLibrary and OnLoad";
    model.StartAfresh();
    model.mode = DREAM;
    model.player = {0, 0};
    model.camera = {0, 0};
    model.cameraKnown = true;
    clientCameraKnown = false;
    host.Reload();
    faults.reset(new DiskFaults(host.Module(), host.Folder()));
    ++counts.reloads;
    EXPECT_EQ(6u, gdi.live.size()) << "the pens, brush and fonts of a fresh start";
}

}  // namespace storm
