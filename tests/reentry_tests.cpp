// The module inside a host that answers its calls out with calls of its own: events and user
// actions dispatched from inside HostSendToClient, HostSetActive and the modal loop of every
// message box the module shows. Whatever comes back in, the module must free each record once,
// keep its rows, flight and windows in step, and leave nothing behind after Shutdown.
#include "tests/support/AllocationCounter.h"
#include "tests/support/Canvas.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/GdiRecorder.h"
#include "tests/support/ListWindowDriver.h"
#include "tests/support/ModuleRemains.h"
#include "tests/support/OptionsDialogDriver.h"
#include "tests/support/TestHost.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

namespace {

const char TARGET_LOST[] = "\n(<> Tandrel: Target disappeared!\n";
const char SAVE_FAILED[] = "Couldn't write config file.";
const char TILDE[] = "\n~\n";
const char EQUALS[] = "\n=\n";
const char AT_5_5[] = "\n@ % %\n";
const char AT_10_12[] = "\n@ * ,\n";

typedef std::vector<std::string> Lines;

class ReentryTest : public testing::Test {
protected:
    AllocationCounter allocations;
    GdiRecorder gdi;
    TestHost host;
    size_t blocksAtStart = 0;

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
    std::string CameraLineDrawn()
    {
        Canvas canvas(640, 480);
        host.SendDrawing(true);
        gdi.calls.clear();
        host.Paint(canvas.Dc());
        for (const GdiCall& call : gdi.Calls("ExtTextOutA"))
            if (call.text.compare(0, 4, "You:") == 0)
                return call.text;
        return std::string();
    }

    // The texts sent since the given count.
    Lines TextsSince(size_t count) const
    {
        return Lines(host.clientTexts.begin() + count, host.clientTexts.end());
    }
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
        EXPECT_EQ(blocksAtStart, allocations.Blocks()) << "records left after the map reset";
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
    EXPECT_EQ(blocksAtStart + 1, allocations.Blocks()) << "records held for one dream";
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
    EXPECT_EQ(125, place.left);
    EXPECT_EQ(550, place.bottom);
    EXPECT_EQ(105, list.ColumnWidth(0));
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

