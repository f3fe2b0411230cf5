// A host that gets its side wrong: no support library, a library without the function table,
// empty slots in the table, no game window. The module must never call through what is
// missing, and go on working with what is there.
#include "tests/support/imports/ImportHooks.h"
#include "tests/support/host/KnownSettings.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/windows/OptionsDialogDriver.h"
#include "tests/support/host/SaveBox.h"
#include "tests/support/windows/ScreenScale.h"
#include "tests/support/host/TestHost.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {

const char WARNING[] = "Warning: Tandrel is intended for proxy versions 1313 and above only.";

// A whole session: landmarks, the list, a target, a flight, a close, the map reset, a save.
void PlayASession(TestHost& host, HWND owner)
{
    host.SendDream("Alpha", 1, 1);
    host.SendDeltaObject(9, 2, 2);
    host.SendPosition(3, 3);
    host.Activate(true);
    ListWindowDriver list(owner);
    ASSERT_TRUE(list.Exists());
    host.SendDream("Beta", 4, 4);
    if (list.RowCount() > 0) {
        list.SelectRow(0);
        list.ClickFly();
        list.Tick(2);
        host.SendDreamRemove(4, 4);
        host.SendDreamRemove(1, 1);
    }
    host.Resize(320, 240);
    host.SendServerLine("]cc");
    list.Close();
    host.Beckon();
    host.Beckon();
    host.Shutdown();
}

}

TEST(HostMistakes, WithoutTheSupportLibraryTheModuleWarnsAndIgnoresNumberedEvents)
{
    TestHost host;
    host.setup.supportLibrary = false;
    host.Start();
    ASSERT_EQ(1u, host.messageBoxes.size());
    EXPECT_EQ(WARNING, host.messageBoxes[0].text);
    EXPECT_EQ(nullptr, host.messageBoxes[0].owner);

    host.Activate(true);
    ListWindowDriver list(nullptr);
    ASSERT_TRUE(list.Exists());
    host.SendDream("Alpha", 1, 1);
    EXPECT_EQ(0, list.RowCount()) << "without a decoder no coordinate can be read";
    host.Activate(false);
    PlayASession(host, nullptr);
}

TEST(HostMistakes, ALibraryWithoutTheFunctionTableStillGivesTheGameWindow)
{
    TestHost host;
    host.setup.supportLibraryPath = "info-only\\QuorvaneModule.dll";
    host.Start();
    ASSERT_EQ(1u, host.messageBoxes.size()) << "a host that cannot tell its version is warned about";
    EXPECT_EQ(host.GameWindow(), host.messageBoxes[0].owner);
    PlayASession(host, host.GameWindow());
    EXPECT_TRUE(host.clientTexts.empty());
    EXPECT_TRUE(host.activeCalls.empty());
}

TEST(HostMistakes, ALibraryWithoutTheHostRecordLeavesTheModuleWithoutAGameWindow)
{
    TestHost host;
    host.setup.supportLibraryPath = "exports-only\\QuorvaneModule.dll";
    host.Start();
    EXPECT_TRUE(host.messageBoxes.empty()) << "the function table tells the version";
    PlayASession(host, nullptr);
    EXPECT_FALSE(host.clientTexts.empty()) << "the flight's camera lines reach the client";
    EXPECT_EQ(1u, host.activeCalls.size());
    EXPECT_TRUE(host.messageBoxes.empty()) << "the folder is told, so the save succeeds";
}

TEST(HostMistakes, EachEmptySlotIsSkipped)
{
    const unsigned slots[] = {3, 4, 8, 9, 11};
    for (unsigned slot : slots) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        TestHost host;
        host.setup.emptySlots = {slot};
        host.Start();
        EXPECT_EQ(slot == 11 ? 1u : 0u, host.messageBoxes.size());
        PlayASession(host, host.GameWindow());
        if (slot == 3) {
            EXPECT_TRUE(host.activeCalls.empty());
        }
        if (slot == 9) {
            EXPECT_TRUE(host.clientTexts.empty());
        }
    }
}

namespace {

// Makes a folder the process's current directory for as long as it lives.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& folder)
    {
        GetCurrentDirectoryA(MAX_PATH, previous);
        SetCurrentDirectoryA(folder.c_str());
    }
    ~CurrentDirectory() { SetCurrentDirectoryA(previous); }

private:
    char previous[MAX_PATH];
};

}

// A host that cannot tell the module its folder: the settings are neither read nor written,
// and each save says so. The host's folder is the current directory, so a module that fell
// back on the bare file name would find "config.cfg" there.
TEST(HostMistakes, WithoutTheModuleFolderNoSettingsAreReadAndEverySaveShowsTheBox)
{
    TestHost host;
    std::string file = DEFAULTS;
    file[20] = static_cast<char>(150);
    WriteFileBytes(host.ConfigPath(), file);
    CurrentDirectory inTheFolder(host.Folder());
    host.setup.emptySlots = {4};
    host.Start();
    EXPECT_TRUE(host.messageBoxes.empty()) << "loading stays silent";

    host.Activate(true);
    EXPECT_EQ(AcrossTheScreen(105), ListWindowDriver(host.GameWindow()).ColumnWidth(0))
        << "the default width, not the file's";
    host.Activate(false);
    host.Beckon();
    OptionsDialogDriver options(host.GameWindow());
    ASSERT_TRUE(options.Exists());
    options.ClickOk();
    host.PumpMessages();
    EXPECT_EQ(1u, host.messageBoxes.size()) << "the options dialog's save";
    host.Shutdown();

    ExpectTheSaveBoxes(host, 2);
    EXPECT_EQ(file, ReadFileBytes(host.ConfigPath()));
    EXPECT_EQ(std::vector<std::string>({"config.cfg"}), FilesIn(host.Folder()));
}

TEST(HostMistakes, WithoutADecoderTheListStaysEmpty)
{
    TestHost host;
    host.setup.emptySlots = {8};
    host.Start();
    host.Activate(true);
    ListWindowDriver list(host.GameWindow());
    host.SendDream("Alpha", 1, 1);
    host.SendDeltaObject(5, 1, 1);
    list.ChooseMode(1);
    host.SendDeltaObject(5, 1, 1);
    EXPECT_EQ(0, list.RowCount());
}

TEST(HostMistakes, WithoutAGameWindowTheWindowsHaveNoOwner)
{
    TestHost host;
    host.setup.gameWindow = false;
    host.Start();
    EXPECT_TRUE(host.messageBoxes.empty());
    PlayASession(host, nullptr);
}

namespace {

std::vector<HWND> invalidated;

BOOL WINAPI RecordInvalidateRect(HWND window, const RECT*, BOOL)
{
    invalidated.push_back(window);
    return TRUE;
}

}

// The list window repaints the game view on every selection; with no game window it must not
// repaint the whole screen in its place.
TEST(HostMistakes, RepaintsGoToTheGameWindowOrNowhere)
{
    for (bool gameWindow : {true, false}) {
        SCOPED_TRACE(gameWindow ? "with a game window" : "without a game window");
        TestHost host;
        host.setup.gameWindow = gameWindow;
        host.setup.moduleLoaded = [](HMODULE module) {
            HookImport(module, "user32.dll", "InvalidateRect", ImportLayer::STAND_IN, RecordInvalidateRect);
        };
        host.Start();
        invalidated.clear();
        PlayASession(host, gameWindow ? host.GameWindow() : nullptr);
        EXPECT_EQ(gameWindow, std::count(invalidated.begin(), invalidated.end(), host.GameWindow()) > 0);
        EXPECT_EQ(0, std::count(invalidated.begin(), invalidated.end(), nullptr)) << "the whole screen repainted";
    }
}

TEST(HostMistakes, ANullPayloadIsNotRead)
{
    TestHost host;
    host.Start();
    for (unsigned event : {1109u, 1119u, 1120u, 1141u, 1144u, 1156u})
        EXPECT_EQ(0, host.MessagePump(event, nullptr));
}
