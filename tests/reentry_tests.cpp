// The module inside a host that answers its calls out with calls of its own: events and user
// actions dispatched from inside HostSendToClient, HostSetActive and the modal loop of every
// message box the module shows. Whatever comes back in, the module must free each record once,
// keep its rows, flight and windows in step, and leave nothing behind after Shutdown.
#include "tests/support/imports/AllocationCounter.h"
#include "tests/support/pixels/Canvas.h"
#include "tests/support/host/CompassDrawn.h"
#include "tests/support/windows/CreationHook.h"
#include "tests/support/imports/DiskFaults.h"
#include "tests/support/imports/GdiRecorder.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleRemains.h"
#include "tests/support/windows/OptionsDialogDriver.h"
#include "tests/support/windows/ScreenScale.h"
#include "tests/support/host/TestHost.h"
#include "windows/Resource.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

namespace {

const char TARGET_LOST[] = "\n(<> Tandrel: Target disappeared!\n";
const char SAVE_FAILED[] = "Couldn't write config file.";
const char TILDE[] = "\n~\n";
const char EQUALS[] = "\n=\n";
const char AT_5_5[] = "\n@ % %\n";
const char AT_10_10[] = "\n@ * *\n";
const char AT_10_12[] = "\n@ * ,\n";

typedef std::vector<std::string> Lines;

class ReentryTest : public testing::Test {
protected:
    AllocationCounter allocations;
    GdiRecorder gdi;
    TestHost host;
    size_t blocksAtStart = 0;
    // The block the open list window keeps the order of its rows in.
    static const size_t ROW_ORDER_BLOCKS = 1;

    void SetUp() override
    {
        host.setup.moduleLoaded = [this](HMODULE module) {
            allocations.Install(module);
            gdi.Install(module);
        };
        host.Start();
        blocksAtStart = allocations.Blocks();
    }

    void TearDown() override
    {
        host.Stop();
        EXPECT_EQ(0u, allocations.Blocks()) << "heap blocks left after Shutdown";
        EXPECT_EQ(0u, allocations.Overruns()) << "heap blocks written past their end";
    }

    ListWindowDriver List() { return ListWindowDriver(host.GameWindow()); }

    // The list open on dreams with the dream "Mill" at (3, 4) picked as the target.
    void PickMill()
    {
        host.Activate(true);
        host.SendDream("Mill", 3, 4);
        host.PumpMessages();
        List().SelectRow("Mill");
    }

    // The next text the module sends that equals this one runs the action inside the call.
    void OnText(const std::string& text, std::function<void()> action)
    {
        host.duringClientText = [=](const std::string& sent) {
            if (sent == text) {
                host.duringClientText = nullptr;
                action();
            }
        };
    }

    // The camera's line of the compass as a paint draws it; empty when nothing is drawn.
    std::string CameraLineDrawn() { return ::CameraLineDrawn(host, gdi); }

    // The texts sent since the given count.
    Lines TextsSince(size_t count) const
    {
        return Lines(host.clientTexts.begin() + count, host.clientTexts.end());
    }

    // The player on (10, 10), the list open on "Tower" at (10, 20), and a flight one step on,
    // the camera on (10, 12).
    void FlyTowardTower()
    {
        host.SendPosition(10, 10);
        host.Activate(true);
        host.SendDream("Tower", 10, 20);
        host.PumpMessages();
        List().SelectRow("Tower");
        List().ClickFly();
    }

    // The tile the client's camera stands on after the last complete camera command.
    std::string ClientCamera() const
    {
        return std::to_string(host.stream.LastMoveX()) + ", " + std::to_string(host.stream.LastMoveY());
    }

    // The thread's own active window and focus, whichever program the display has in front: the
    // module's dialogs then take them from the game window as they are made.
    void GiveTheGameWindowTheFocus()
    {
        SetActiveWindow(host.GameWindow());
        SetFocus(host.GameWindow());
        host.PumpMessages();
    }

    // Opens a dialog with the host playing the action inside the game window's first activation
    // or focus message during the opening. Another program on the display may hold the focus
    // just then, so that the game window hears nothing: the opening is then undone and tried
    // again. False when the action never ran.
    bool OpenWithTheHostActingInside(std::function<void()> open, std::function<void()> inside,
                                     std::function<void()> undo)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            GiveTheGameWindowTheFocus();
            bool acted = false;
            host.duringGameWindowMessage = [&](UINT message) {
                if (!acted && (message == WM_NCACTIVATE || message == WM_ACTIVATE || message == WM_KILLFOCUS)) {
                    acted = true;
                    inside();
                }
            };
            open();
            host.duringGameWindowMessage = nullptr;
            if (acted)
                return true;
            undo();
        }
        return false;
    }

    static bool ProcessHeapsWhole()
    {
        HANDLE heaps[64];
        DWORD count = GetProcessHeaps(64, heaps);
        for (DWORD i = 0; i < count && i < 64; ++i)
            if (!HeapValidate(heaps[i], 0, nullptr))
                return false;
        return true;
    }

    int WindowsTitled(const char* title)
    {
        int count = 0;
        for (HWND window : ModuleWindowsLeft(host.GameWindow())) {
            char caption[64] = "";
            GetWindowTextA(window, caption, sizeof caption);
            count += std::string(caption) == title;
        }
        return count;
    }
};

// The ways a flight ends with the camera's way home: the user's Stop, the close box, the host's
// Activate(false), and the loss of the target's record.
struct FlightEnding {
    const char* name;
    std::function<void(TestHost&)> end;
    bool noticeFollows;
};

const FlightEnding FLIGHT_ENDINGS[] = {
    {"Stop", [](TestHost& host) { ListWindowDriver(host.GameWindow()).ClickFly(); }, false},
    {"the close box", [](TestHost& host) { ListWindowDriver(host.GameWindow()).Close(); }, false},
    {"Activate(false)", [](TestHost& host) { host.Activate(false); }, false},
    {"the target's loss", [](TestHost& host) { host.SendDreamRemove(10, 20); }, true},
};

struct NestedReport {
    const char* name;
    std::function<void(TestHost&)> send;
};

}

// The notice is the last thing a removal of the target does; whatever the host reports from
// inside it finds the record gone from its slot and its row, and the record is freed once.
TEST_F(ReentryTest, ReportsInsideTheTargetLostNoticeFindTheTargetsRecordAlreadyGone)
{
    const NestedReport nested[] = {
        {"the same removal", [](TestHost& host) { host.SendDreamRemove(3, 4); }},
        {"a map reset", [](TestHost& host) { host.SendServerLine("]cc"); }},
        {"a delta object on the tile", [](TestHost& host) { host.SendDeltaObject(9, 3, 4); }},
    };
    for (const NestedReport& report : nested) {
        SCOPED_TRACE(report.name);
        PickMill();
        size_t sent = host.clientTexts.size();
        OnText(TARGET_LOST, [&] { report.send(host); });
        host.SendDreamRemove(3, 4);
        host.PumpMessages();
        EXPECT_EQ(Lines{TARGET_LOST}, TextsSince(sent));
        EXPECT_TRUE(List().Rows().empty());
        EXPECT_FALSE(List().FlyEnabled());
        host.SendServerLine("]cc");
        EXPECT_EQ(blocksAtStart + ROW_ORDER_BLOCKS, allocations.Blocks()) << "records left after the map reset";
        host.Activate(false);
    }
}

// A dream reported again on the target's tile replaces it; a report of the same tile from
// inside the notice comes later still and replaces the new record in turn, row and all.
TEST_F(ReentryTest, ADreamReportedInsideAReplacementsNoticeReplacesTheNewRecord)
{
    PickMill();
    OnText(TARGET_LOST, [&] { host.SendDream("Nested", 3, 4); });
    host.SendDream("New", 3, 4);
    host.PumpMessages();
    EXPECT_EQ((std::vector<ListRow>{{"Nested", "3, 4"}}), List().Rows());
    EXPECT_EQ(blocksAtStart + ROW_ORDER_BLOCKS + 1, allocations.Blocks()) << "records held for one dream";
}

// Wherever in a flight step the player's position is reported, the flight ends there: the step
// being sent goes out whole, and the camera's way back to the player follows it.
TEST_F(ReentryTest, APositionReportInsideAFlightStepEndsTheFlightOnThePlayer)
{
    const Lines stepThenHome = {EQUALS, TILDE, AT_10_12, EQUALS, TILDE, AT_5_5, EQUALS};
    for (int cut = 0; cut < 4; ++cut) {
        SCOPED_TRACE("report during line " + std::to_string(cut) + " of the step");
        host.SendPosition(10, 10);
        host.Activate(true);
        host.SendDream("Tower", 10, 20);
        host.PumpMessages();
        List().SelectRow("Tower");
        size_t sent = host.clientTexts.size();
        int lineOfStep = 0;
        host.duringClientText = [&](const std::string&) {
            if (lineOfStep++ == cut) {
                host.duringClientText = nullptr;
                host.SendPosition(5, 5);
            }
        };
        List().ClickFly();
        EXPECT_EQ(stepThenHome, TextsSince(sent));
        EXPECT_EQ("Fly", List().FlyText());
        EXPECT_EQ("You:    5 , 5", CameraLineDrawn());
        size_t afterStop = host.clientTexts.size();
        List().Tick(3);
        EXPECT_EQ(afterStop, host.clientTexts.size()) << "a tick after the flight ended sent lines";
        host.Activate(false);
        host.duringClientText = nullptr;
    }
}

// The host has been told the module is off once the list window is gone, so it may switch it
// on again from inside the box of a failed save at Shutdown; a module that is shutting down
// opens nothing, and nothing of it outlives Shutdown.
TEST_F(ReentryTest, SwitchesInsideShutdownsFailedSaveBoxOpenNothing)
{
    DiskFaults faults(host.Module(), host.Folder());
    host.Activate(true);
    host.SendDream("Mill", 3, 4);
    faults.Inject(REPLACE_REFUSED);
    host.duringMessageBox = [&](const MessageBoxCall&) {
        host.Activate(true);
        host.Beckon();
        host.SendDream("Late", 5, 6);
    };
    host.Shutdown();
    faults.Lift();
    ASSERT_EQ(1u, host.messageBoxes.size());
    EXPECT_EQ(SAVE_FAILED, host.messageBoxes[0].text);
    std::vector<HWND> left = ModuleWindowsLeft(host.GameWindow());
    EXPECT_TRUE(left.empty()) << "windows left after Shutdown: " << DescribeWindows(left);
    EXPECT_EQ(0u, allocations.Blocks()) << "heap blocks left after Shutdown";
}

// The host may answer HostSetActive by switching the module on again at once: whichever way
// the window closed, exactly the new window is left open, and the module's own switch closes it.
TEST_F(ReentryTest, TheHostSwitchesTheModuleOnAgainFromInsideHostSetActive)
{
    const struct {
        const char* name;
        std::function<void(TestHost&)> close;
    } closings[] = {
        {"Activate(false)", [](TestHost& host) { host.Activate(false); }},
        {"the close box", [](TestHost& host) { ListWindowDriver(host.GameWindow()).Close(); }},
    };
    for (const auto& closing : closings) {
        SCOPED_TRACE(closing.name);
        host.Activate(true);
        HWND first = List().Window();
        host.duringSetActive = [&](unsigned) {
            host.duringSetActive = nullptr;
            host.Activate(true);
        };
        closing.close(host);
        EXPECT_FALSE(IsWindow(first));
        ASSERT_EQ(1u, ModuleWindowsLeft(host.GameWindow()).size()) << "list windows open";
        EXPECT_TRUE(List().Exists());
        host.Activate(false);
        EXPECT_TRUE(ModuleWindowsLeft(host.GameWindow()).empty()) << "the new window outlived Activate(false)";
    }
}

// At Shutdown the host learns from inside the list window's destruction that the module is
// off; switching it on there opens nothing that outlives Shutdown.
TEST_F(ReentryTest, SwitchingOnInsideShutdownsHostSetActiveOpensNothing)
{
    host.Activate(true);
    host.duringSetActive = [&](unsigned) {
        host.Activate(true);
        host.Beckon();
    };
    host.Shutdown();
    std::vector<HWND> left = ModuleWindowsLeft(host.GameWindow());
    EXPECT_TRUE(left.empty()) << "windows left after Shutdown: " << DescribeWindows(left);
}

// The warning about an old host is shown once the module has started: what the host
// dispatches inside the box reaches a module with its grids, settings and pens in place.
TEST(ReentryAtStartTest, EventsInsideTheOldHostWarningReachAStartedModule)
{
    AllocationCounter allocations;
    TestHost host;
    host.setup.version = 1312;
    host.setup.moduleLoaded = [&](HMODULE module) { allocations.Install(module); };
    host.duringMessageBox = [&](const MessageBoxCall&) {
        host.SendDream("Early", 1, 2);
        host.Activate(true);
    };
    host.Start();
    ASSERT_EQ(1u, host.messageBoxes.size());
    ListWindowDriver list(host.GameWindow());
    ASSERT_TRUE(list.Exists());
    EXPECT_EQ((std::vector<ListRow>{{"Early", "1, 2"}}), list.Rows());
    RECT place;
    GetWindowRect(list.Window(), &place);
    EXPECT_EQ(DefaultListRect().left, place.left);
    EXPECT_EQ(DefaultListRect().bottom, place.bottom);
    EXPECT_EQ(AcrossTheScreen(105), list.ColumnWidth(0));
    host.Stop();
    EXPECT_EQ(0u, allocations.Blocks()) << "heap blocks left after Shutdown";
}

// While the box of a failed save from OK is up, the dialog takes no second OK: one save, one
// box, and the dialog closes once.
TEST_F(ReentryTest, TheOptionsDialogTakesOneOkAtATime)
{
    DiskFaults faults(host.Module(), host.Folder());
    host.Beckon();
    faults.Inject(REPLACE_REFUSED);
    host.duringMessageBox = [&](const MessageBoxCall&) {
        OptionsDialogDriver(host.GameWindow()).ClickOk();
    };
    OptionsDialogDriver(host.GameWindow()).ClickOk();
    host.PumpMessages();
    faults.Lift();
    EXPECT_EQ(1u, host.messageBoxes.size()) << "saves that showed the box";
    EXPECT_EQ(0, OptionsDialogDriver::CountOpen(host.GameWindow()));
    host.Beckon();
    EXPECT_EQ(1, OptionsDialogDriver::CountOpen(host.GameWindow())) << "Beckon opens the dialog again";
}

// Inside the box of a failed save from OK the user cancels that dialog, the host opens another,
// the user edits it, and the host shuts the module down: Shutdown lets the new dialog go while
// the first one's OK is still under way, so it stays until that OK ends. An OK clicked in it then
// takes nothing: no pens are made after Shutdown, no save is tried and no box tells of one, and
// the file keeps what the first OK took, as the next start shows.
TEST_F(ReentryTest, AnOkInAnOptionsDialogThatShutdownLetGoTakesAndSavesNothing)
{
    DiskFaults faults(host.Module(), host.Folder());
    host.Beckon();
    OptionsDialogDriver first(host.GameWindow());
    ASSERT_TRUE(first.Exists());
    first.SetField(IDC_FLY_DELAY, "250");
    faults.Inject(REPLACE_REFUSED);
    std::string savedByShutdown;
    bool clickedAfterShutdown = false;
    host.duringMessageBox = [&](const MessageBoxCall&) {
        host.duringMessageBox = nullptr;
        faults.Lift();
        first.ClickCancel();
        host.Beckon();
        HWND opened = nullptr;
        for (HWND window : ModuleWindowsLeft(host.GameWindow()))
            if (window != first.Window() && IsWindowVisible(window))
                opened = window;
        ASSERT_TRUE(opened) << "Beckon opened no second dialog";
        SetDlgItemTextA(opened, IDC_FLY_DELAY, "999");
        SetDlgItemTextA(opened, IDC_COMPASS_RED, "77");
        host.Shutdown();
        ASSERT_TRUE(host.ShutDown());
        ASSERT_TRUE(IsWindow(opened)) << "the dialog went while the first OK was under way";
        savedByShutdown = ReadFileBytes(host.ConfigPath());
        SendMessageA(opened, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(opened, IDOK)));
        clickedAfterShutdown = true;
    };
    first.ClickOk();
    faults.Lift();
    ASSERT_TRUE(clickedAfterShutdown);
    EXPECT_EQ(1u, host.messageBoxes.size()) << "boxes of failed saves, the first OK's only";
    EXPECT_TRUE(gdi.live.empty()) << gdi.live.size() << " GDI objects made after Shutdown";
    ASSERT_EQ(72u, savedByShutdown.size()) << "Shutdown saved no whole file";
    EXPECT_EQ(savedByShutdown, ReadFileBytes(host.ConfigPath())) << "the OK after Shutdown saved";
    EXPECT_TRUE(ModuleWindowsLeft(host.GameWindow()).empty());

    host.Restart();
    host.Beckon();
    OptionsDialogDriver reopened(host.GameWindow());
    EXPECT_EQ("250", reopened.Field(IDC_FLY_DELAY));
    EXPECT_EQ("0", reopened.Field(IDC_COMPASS_RED));
}

// A modal box runs the host's loop: events the host posted and the fly timer's ticks reach
// the module while the box of a failed save from OK is up.
TEST_F(ReentryTest, TheHostsLoopRunsInsideTheFailedSaveBox)
{
    DiskFaults faults(host.Module(), host.Folder());
    host.Activate(true);
    host.SendDream("Mill", 3, 4);
    host.PumpMessages();
    List().SelectRow("Mill");
    host.Beckon();
    faults.Inject(REPLACE_REFUSED);
    host.modalMessageBoxes = true;
    host.duringMessageBox = [&](const MessageBoxCall&) {
        host.PostHostAction([&] { host.SendDreamRemove(3, 4); });
        host.PostHostAction([&] { host.SendDream("Posted", 7, 8); });
        host.PostHostAction([&] { host.AnswerMessageBox(); });
    };
    size_t sent = host.clientTexts.size();
    OptionsDialogDriver(host.GameWindow()).ClickOk();
    faults.Lift();
    EXPECT_EQ(Lines{TARGET_LOST}, TextsSince(sent));
    host.PumpMessages();
    EXPECT_EQ((std::vector<ListRow>{{"Posted", "7, 8"}}), List().Rows());
    EXPECT_EQ(0, OptionsDialogDriver::CountOpen(host.GameWindow()));
}

// The module's dialogs make the game window inactive and take its focus while they are made and
// shown. A host that switches the module off and on again there, or calls Beckon twice, leaves
// one window of the kind, the one the module keeps in step, and nothing after Shutdown.
TEST_F(ReentryTest, TheHostSwitchingInsideADialogsCreationLeavesOneWindowKeptInStep)
{
    const struct {
        const char* name;
        const char* title;
        std::function<void()> open;
        std::function<void()> inside;
        std::function<void()> close;
    } cases[] = {
        {"the list window", "Tandrel", [&] { host.Activate(true); },
         [&] { host.Activate(false); host.Activate(true); }, [&] { host.Activate(false); }},
        {"the options dialog", "Tandrel Options", [&] { host.Beckon(); },
         [&] { host.Beckon(); host.Beckon(); }, [&] { host.Beckon(); }},
    };
    for (const auto& dialog : cases) {
        SCOPED_TRACE(dialog.name);
        ASSERT_TRUE(OpenWithTheHostActingInside(dialog.open, dialog.inside, dialog.close))
            << "the game window was never made inactive while the dialog was made";
        EXPECT_EQ(1, WindowsTitled(dialog.title));
        dialog.close();
        EXPECT_EQ(0, WindowsTitled(dialog.title)) << "a window outlived its switch";
        EXPECT_TRUE(ProcessHeapsWhole());
    }

    ASSERT_TRUE(OpenWithTheHostActingInside([&] { host.Activate(true); },
                                            [&] { host.Activate(false); host.Activate(true); },
                                            [&] { host.Activate(false); }));
    host.SendDream("Mill", 3, 4);
    host.PumpMessages();
    EXPECT_EQ((std::vector<ListRow>{{"Mill", "3, 4"}}), List().Rows());
    host.SendDreamRemove(3, 4);
    EXPECT_TRUE(List().Rows().empty()) << "a removed dream's row stayed";
    host.Shutdown();
    std::vector<HWND> left = ModuleWindowsLeft(host.GameWindow());
    EXPECT_TRUE(left.empty()) << "windows left after Shutdown: " << DescribeWindows(left);
}

// A host that switches the module off as the game loses the focus does so while a dialog the
// user brings to the front is still taking it: inside the dialog manager's own activation. The
// dialog is hidden at once and goes once the host's loop runs again; one that Shutdown let go
// there is left to the system, hidden and without the module's dialog procedure. The process's
// heaps stay whole.
TEST_F(ReentryTest, ADialogClosedWhileItIsActivatedIsHiddenAtOnceAndGoesAfterTheActivation)
{
    const struct {
        const char* name;
        const char* title;
        std::function<void()> open;
        std::function<void()> inside;
        bool leftToTheSystem;
    } cases[] = {
        {"the list window switched off", "Tandrel", [&] { host.Activate(true); }, [&] { host.Activate(false); }, false},
        {"the options dialog beckoned", "Tandrel Options", [&] { host.Beckon(); }, [&] { host.Beckon(); }, false},
        {"the list window at Shutdown", "Tandrel", [&] { host.OnLoad(); host.Activate(true); }, [&] { host.Shutdown(); }, true},
    };
    for (const auto& dialog : cases) {
        SCOPED_TRACE(dialog.name);
        for (int round = 0; round < 3; ++round) {
            dialog.open();
            host.PumpMessages();
            HWND opened = FindWindowA(nullptr, dialog.title);
            ASSERT_TRUE(opened);
            GiveTheGameWindowTheFocus();
            bool acted = false;
            bool destroyedInside = false;
            host.duringGameWindowMessage = [&](UINT message) {
                if (!acted && message == WM_KILLFOCUS) {
                    acted = true;
                    dialog.inside();
                    destroyedInside = !IsWindow(opened);
                }
            };
            SetActiveWindow(opened);
            host.duringGameWindowMessage = nullptr;
            ASSERT_TRUE(acted) << "the game window kept the focus";
            EXPECT_FALSE(destroyedInside) << "the dialog was destroyed inside its own activation";
            EXPECT_FALSE(IsWindowVisible(opened)) << "the closed dialog still shows";
            host.PumpMessages();
            if (dialog.leftToTheSystem) {
                EXPECT_EQ(0, GetWindowLongPtrA(opened, DWLP_DLGPROC)) << "the module still answers the dialog";
                DestroyWindow(opened);
            }
            EXPECT_FALSE(IsWindow(opened)) << "the dialog outlived its activation";
            EXPECT_TRUE(ProcessHeapsWhole());
        }
    }
}

// The host may call Shutdown from inside the first line of the camera's way home. The move is
// still sent whole, with the notice where one is owed, before Shutdown returns; after that
// nothing reaches the host (the test host fails any call then).
TEST_F(ReentryTest, AShutdownInsideTheWayHomeLeavesTheMoveWholeAndTheHostUncalledAfter)
{
    for (const FlightEnding& ending : FLIGHT_ENDINGS) {
        SCOPED_TRACE(ending.name);
        FlyTowardTower();
        size_t sent = host.clientTexts.size();
        size_t activeCalls = host.activeCalls.size();
        OnText(TILDE, [&] { host.Shutdown(); });
        ending.end(host);
        ASSERT_TRUE(host.ShutDown());
        Lines expected = {TILDE, AT_10_10, EQUALS};
        if (ending.noticeFollows)
            expected.push_back(TARGET_LOST);
        EXPECT_EQ(expected, TextsSince(sent));
        EXPECT_FALSE(host.stream.InsideCommand());
        EXPECT_EQ(activeCalls + 1, host.activeCalls.size()) << "HostSetActive calls at Shutdown";
        std::vector<HWND> left = ModuleWindowsLeft(host.GameWindow());
        EXPECT_TRUE(left.empty()) << "windows left after Shutdown: " << DescribeWindows(left);
        host.Restart();
        blocksAtStart = allocations.Blocks();
    }
}

// A host that keeps dispatching after Shutdown: the events are dropped, and nothing is allocated
// or created for them.
TEST_F(ReentryTest, EventsAfterShutdownAreDroppedWithoutAllocating)
{
    host.Activate(true);
    host.SendDream("Mill", 3, 4);
    host.Shutdown();
    host.SendDream("Late", 5, 6);
    host.SendDeltaObject(7, 5, 6);
    host.SendPosition(1, 1);
    host.Resize(800, 600);
    host.SendDrawing(true);
    host.SendServerLine("]cc");
    Canvas canvas(640, 480);
    gdi.calls.clear();
    host.Paint(canvas.Dc());
    host.Activate(true);
    host.Beckon();
    EXPECT_EQ(0u, allocations.Blocks()) << "heap blocks taken after Shutdown";
    EXPECT_TRUE(gdi.live.empty()) << gdi.live.size() << " GDI objects made after Shutdown";
    EXPECT_TRUE(gdi.calls.empty()) << "a paint after Shutdown drew";
    EXPECT_TRUE(ModuleWindowsLeft(host.GameWindow()).empty());
}

// A position report while not flying sends no camera move of its own; arriving inside the lines
// of the way home, which would put the client's camera back on the old tile, it is followed by
// the move to the player's new tile. The client's camera ends where the compass says it is.
TEST_F(ReentryTest, APositionReportInsideTheWayHomeLeavesTheClientsCameraOnThePlayer)
{
    for (const FlightEnding& ending : FLIGHT_ENDINGS) {
        for (int line = 0; line < 3; ++line) {
            SCOPED_TRACE(std::string(ending.name) + ", report during line " + std::to_string(line));
            FlyTowardTower();
            int lineOfMove = 0;
            int movesBeforeReport = 0;
            host.duringClientText = [&](const std::string&) {
                if (lineOfMove++ == line) {
                    host.duringClientText = nullptr;
                    movesBeforeReport = host.stream.Moves();
                    host.SendPosition(5, 5);
                }
            };
            ending.end(host);
            host.PumpMessages();
            EXPECT_FALSE(host.stream.InsideCommand());
            // The client's camera follows the player's report, and then every complete move.
            std::string clientCamera = host.stream.Moves() > movesBeforeReport ? ClientCamera() : "5, 5";
            EXPECT_EQ("5, 5", clientCamera);
            if (List().Exists() && !ending.noticeFollows) {
                EXPECT_EQ("You:    5 , 5", CameraLineDrawn());
            }
            host.Activate(false);
            host.SendServerLine("]cc");
        }
    }
}

// Inside the first line of a flight's first step, with the camera still on the player, the user
// stops, picks a dream on the camera's own tile and flies again: that is a new flight, already
// at its target, and the old step's lines take the camera nowhere it stays.
TEST_F(ReentryTest, AFlightStoppedAndStartedAgainInsideALineIsANewFlight)
{
    host.SendPosition(10, 10);
    host.Activate(true);
    host.SendDream("Tower", 10, 20);
    host.SendDream("Home", 10, 10);
    host.PumpMessages();
    List().SelectRow("Tower");
    OnText(EQUALS, [&] {
        List().ClickFly();
        List().SelectRow("Home");
        List().ClickFly();
    });
    size_t sent = host.clientTexts.size();
    List().ClickFly();
    EXPECT_EQ((Lines{EQUALS, TILDE, AT_10_12, EQUALS, TILDE, AT_10_10, EQUALS}), TextsSince(sent));
    EXPECT_EQ("You:    10 , 10", CameraLineDrawn());
    EXPECT_EQ("10, 10", ClientCamera());
    EXPECT_EQ("Stop", List().FlyText());
    size_t afterRestart = host.clientTexts.size();
    List().Tick(2);
    EXPECT_EQ(afterRestart, host.clientTexts.size()) << "the new flight left its target";
}

// An OnLoad the host calls from inside Shutdown's calls out does nothing: nothing opens, and
// every record is freed. A second Shutdown does nothing either. Once Shutdown has returned,
// OnLoad starts the module afresh.
TEST_F(ReentryTest, OnLoadInsideShutdownDoesNothingAndAfterItStartsAfresh)
{
    DiskFaults faults(host.Module(), host.Folder());
    host.Activate(true);
    host.SendDream("Mill", 3, 4);
    host.SendDeltaObject(9, 3, 4);
    host.duringSetActive = [&](unsigned) {
        host.OnLoad();
        host.Activate(true);
        host.Beckon();
        host.SendDream("Late", 5, 6);
    };
    host.Shutdown();
    host.duringSetActive = nullptr;
    std::vector<HWND> left = ModuleWindowsLeft(host.GameWindow());
    EXPECT_TRUE(left.empty()) << "windows left after Shutdown: " << DescribeWindows(left);
    EXPECT_EQ(0u, allocations.Blocks()) << "records left after Shutdown";

    faults.Inject(REPLACE_REFUSED);
    reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(host.Module(), "Shutdown")))();
    faults.Lift();
    EXPECT_TRUE(host.messageBoxes.empty()) << "a second Shutdown saved again";

    host.OnLoad();
    host.Activate(true);
    host.SendDream("Again", 1, 2);
    host.PumpMessages();
    EXPECT_EQ((std::vector<ListRow>{{"Again", "1, 2"}}), List().Rows());
}

// The player walks onto the tile the client's camera shows, and the host reports it while the
// lines of the Stop bring the camera home: the client's camera, taken home by those lines, comes
// back to the player, where the compass says it is.
TEST_F(ReentryTest, APlayerReportedOnTheCamerasTileDuringTheWayHomeGetsTheCameraBack)
{
    FlyTowardTower();
    ASSERT_EQ("10, 12", ClientCamera());
    OnText(TILDE, [&] { host.SendPosition(10, 12); });
    List().ClickFly();
    EXPECT_FALSE(host.stream.InsideCommand());
    EXPECT_EQ("10, 12", ClientCamera());
    EXPECT_EQ("You:    10 , 12", CameraLineDrawn());
    size_t afterStop = host.clientTexts.size();
    List().Tick(2);
    EXPECT_EQ(afterStop, host.clientTexts.size()) << "a tick after the Stop sent lines";
}

// Fly clicked again from inside the lines that end a flight starts a new flight from the
// player's tile; the compass and the next tick follow it.
TEST_F(ReentryTest, FlyClickedInsideTheLinesThatEndAFlightStartsFromThePlayer)
{
    FlyTowardTower();
    OnText(TILDE, [&] { List().ClickFly(); });
    size_t sent = host.clientTexts.size();
    List().ClickFly();
    EXPECT_EQ((Lines{TILDE, AT_10_10, EQUALS, EQUALS, TILDE, AT_10_12, EQUALS}), TextsSince(sent));
    EXPECT_EQ("Stop", List().FlyText());
    EXPECT_EQ("You:    10 , 12", CameraLineDrawn());
    EXPECT_EQ("10, 12", ClientCamera());
    List().Tick();
    EXPECT_EQ("You:    10 , 14", CameraLineDrawn());
    EXPECT_EQ("10, 14", ClientCamera());
}

namespace {

}

// The host asks for the same dialog again while the system is still making the first one, before
// its initialisation has run: the dialog that finds the other one open closes itself, and one
// stays, the one the module keeps.
TEST_F(ReentryTest, ADialogAskedForAgainInsideItsOwnMakingIsMadeOnce)
{
    const struct {
        const char* title;
        std::function<void()> open;
        std::function<void()> close;
    } cases[] = {
        {"Tandrel", [&] { host.Activate(true); }, [&] { host.Activate(false); }},
        {"Tandrel Options", [&] { host.Beckon(); }, [&] { host.Beckon(); }},
    };
    for (const auto& dialog : cases) {
        SCOPED_TRACE(dialog.title);
        bool asked = false;
        {
            CreationHook hook([&](const char* caption) {
                if (!asked && std::string(caption) == dialog.title) {
                    asked = true;
                    dialog.open();
                }
            });
            dialog.open();
        }
        ASSERT_TRUE(asked);
        EXPECT_EQ(1, WindowsTitled(dialog.title));
        dialog.close();
        EXPECT_EQ(0, WindowsTitled(dialog.title)) << "a dialog the module does not keep was left open";
        EXPECT_TRUE(ProcessHeapsWhole());
    }
}

// The list window asked for again while the system is still making it: the window that stays is
// the one kept in step with the grids, so a landmark reported afterwards shows its row there in
// its sorted place, and a removal takes its row away.
TEST_F(ReentryTest, AListWindowAskedForAgainInsideItsOwnMakingListsWhatIsReportedAfter)
{
    host.SendDream("Mill", 3, 4);
    bool asked = false;
    {
        CreationHook hook([&](const char* caption) {
            if (!asked && std::string(caption) == "Tandrel") {
                asked = true;
                host.Activate(true);
            }
        });
        host.Activate(true);
    }
    ASSERT_TRUE(asked);
    host.PumpMessages();
    ASSERT_EQ(1, WindowsTitled("Tandrel"));
    EXPECT_EQ((std::vector<ListRow>{{"Mill", "3, 4"}}), List().Rows());

    host.SendDream("Barn", 10, 20);
    host.PumpMessages();
    EXPECT_EQ((std::vector<ListRow>{{"Barn", "10, 20"}, {"Mill", "3, 4"}}), List().Rows());
    host.SendDreamRemove(3, 4);
    EXPECT_EQ((std::vector<ListRow>{{"Barn", "10, 20"}}), List().Rows());
}
