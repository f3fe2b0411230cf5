// Windows may refuse any resource the module asks for. One scenario that reaches every call site
// (a start with a settings file, both grids filled, the list in both modes, a target and a
// flight, paints at two sizes, the options confirmed and saved, a map reset, the shut-down with
// a save the disk refuses, and the unload) runs again and again: first with the Nth resource
// call refused, for N = 1, 2, 3, ... until a run makes fewer than N calls, then with every call
// from the Nth on refused, a resource that stays gone. Every run must end sound: no crash, the
// module's heap blocks, GDI objects, handles and windows all given back, "config.cfg" either the
// old file or a complete new one and no "config.tmp" left, and the save box shown exactly when
// a save failed.
#include "tests/support/imports/AllocationCounter.h"
#include "tests/support/pixels/Canvas.h"
#include "tests/support/imports/FaultInjection.h"
#include "tests/support/imports/GdiRecorder.h"
#include "tests/support/host/HandleUse.h"
#include "tests/support/host/KnownSettings.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleRemains.h"
#include "tests/support/windows/OptionsDialogDriver.h"
#include "tests/support/windows/ScreenScale.h"
#include "tests/support/host/TestHost.h"
#include "windows/Resource.h"
#include <gtest/gtest.h>
#include <csignal>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char SAVE_BOX[] = "Couldn't write config file.";

// The file the scenario starts with: the defaults with a window place, column widths and a fly
// delay of the user's own, so that a file written from defaults shows.
std::string OldFile()
{
    std::string bytes = DEFAULTS;
    const DWORD fields[] = {100, 120, 360, 560, 110, 80, 250};
    std::memcpy(&bytes[4], fields, sizeof fields);
    return bytes;
}

DWORD FieldAt(const std::string& file, size_t field)
{
    DWORD value = 0;
    std::memcpy(&value, file.data() + 4 + 4 * field, 4);
    return value;
}

// The steps that save, each once in a run: the options' confirmation, and the shut-down's,
// which the disk refuses.
const char* const SAVING_STEPS[] = {"good save", "shut-down"};

// Confirms the options dialog if it opened; true when it was there to confirm.
bool ConfirmOptions(TestHost& host, const char* flyDelay, const char* red)
{
    host.Beckon();
    OptionsDialogDriver options(host.GameWindow());
    if (!options.Exists())
        return false;
    options.SetField(IDC_FLY_DELAY, flyDelay);
    options.SetField(IDC_COMPASS_RED, red);
    options.ClickOk();
    host.PumpMessages();
    if (OptionsDialogDriver(host.GameWindow()).Exists())
        host.Beckon();
    return true;
}

// What a run saw on its way, checked once it is over.
struct Seen {
    std::set<std::string> savesTried;
    std::map<std::string, std::string> filesAfter;   // config.cfg after each saving step
    std::vector<std::string> modeEntries;
};

std::vector<std::string> ModeEntries(const ListWindowDriver& list)
{
    std::vector<std::string> entries;
    LRESULT count = SendMessageA(list.Mode(), CB_GETCOUNT, 0, 0);
    for (LRESULT entry = 0; entry < count; ++entry) {
        char text[32] = "";
        SendMessageA(list.Mode(), CB_GETLBTEXT, entry, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

void Scenario(TestHost& host, FaultInjection& faults, Seen& seen)
{
    std::set<std::string>& savesTried = seen.savesTried;
    faults.Step("load");
    host.Start();

    faults.Step("fill");
    host.SendPosition(20, 20);
    host.SendDrawing(true);
    host.SendDream("Alpha", 25, 22);
    host.SendDream("beta", 18, 30);
    host.SendDeltaObject(7, 21, 24);
    host.SendDeltaObject(3, 40, 41);

    faults.Step("list");
    host.Activate(true);
    host.SendDream("Gamma", 30, 30);
    ListWindowDriver list(host.GameWindow());
    if (list.Exists()) {
        seen.modeEntries = ModeEntries(list);
        list.ChooseMode(1);
        host.SendDeltaObject(9, 22, 22);
        list.ChooseMode(0);
        host.PumpMessages();
    }

    faults.Step("flight");
    if (list.Exists() && list.RowCount() > 0) {
        list.SelectRow(0);
        list.ClickFly();
        list.Tick(3);
    }

    faults.Step("paint");
    {
        Canvas small(640, 480);
        host.Paint(small.Dc());
        host.Resize(800, 600);
        Canvas large(800, 600);
        host.Paint(large.Dc());
    }

    // With the flight still going, which the new delay re-times; the delay's text is long
    // enough not to fit the dialog's buffer for a number.
    faults.Step("good save");
    if (ConfirmOptions(host, "000000000000000000000000000000000000050", "12"))
        savesTried.insert("good save");
    seen.filesAfter["good save"] = ReadFileBytes(host.ConfigPath());
    if (list.Exists() && list.FlyText() == "Stop")
        list.ClickFly();

    faults.Step("map reset");
    host.SendServerLine("]cc");
    host.Activate(false);

    // The shut-down's save is refused by the disk itself.
    faults.Step("shut-down");
    SetFileAttributesA(host.ConfigPath().c_str(), FILE_ATTRIBUTE_READONLY);
    host.Shutdown();
    SetFileAttributesA(host.ConfigPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    savesTried.insert("shut-down");
    seen.filesAfter["shut-down"] = ReadFileBytes(host.ConfigPath());
    faults.Step("unload");
    host.Stop();
}

// Where a run stopped when it crashed, printed before the process goes.
std::string running;

LONG CALLBACK TellTheRun(EXCEPTION_POINTERS* exception)
{
    DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_ILLEGAL_INSTRUCTION ||
        code == EXCEPTION_STACK_OVERFLOW || code == EXCEPTION_INT_DIVIDE_BY_ZERO)
        fprintf(stderr, "crash (exception %08lx) in %s, step %s\n", static_cast<unsigned long>(code),
                running.c_str(), FaultInjection::active ? FaultInjection::active->CurrentStep().c_str() : "?");
    return EXCEPTION_CONTINUE_SEARCH;
}

// An abort in the module's language runtime ends the process with exit code 3.
void TellTheAbortedRun(int)
{
    fprintf(stderr, "abort in %s, step %s\n", running.c_str(),
            FaultInjection::active ? FaultInjection::active->CurrentStep().c_str() : "?");
}

class FailureInjection : public testing::Test {
protected:
    AllocationCounter allocations;
    GdiRecorder gdi;
    FaultInjection faults;
    std::set<std::pair<std::string, unsigned>> sitesReached;
    unsigned runs = 0;
    unsigned unsoundRuns = 0;
    void* crashWatch = nullptr;

    void SetUp() override
    {
        crashWatch = AddVectoredExceptionHandler(1, TellTheRun);
        signal(SIGABRT, TellTheAbortedRun);
    }

    void TearDown() override
    {
        signal(SIGABRT, SIG_DFL);
        RemoveVectoredExceptionHandler(crashWatch);
    }

    // One run of the scenario; the number of calls it refused.
    unsigned Run(FaultInjection::Mode mode, unsigned n, bool checked = true)
    {
        char name[64];
        snprintf(name, sizeof name, "%s N=%u", mode == FaultInjection::FAIL_NTH ? "refuse the Nth call"
                                               : mode == FaultInjection::FAIL_FROM_NTH ? "refuse from the Nth call on"
                                               : "no refusal", n);
        running = name;
        ++runs;
        int failuresBefore = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();

        TestHost host;
        WriteFileBytes(host.ConfigPath(), OldFile());
        host.setup.moduleLoaded = [this](HMODULE module) {
            gdi.Install(module);
            allocations.Install(module);
            faults.Install(module);
        };
        gdi.calls.clear();
        gdi.creations.clear();
        std::vector<HANDLE> handles = OpenHandles();
        faults.Arm(mode, n);
        Seen seen;
        Scenario(host, faults, seen);
        faults.Disarm();
        std::string refused = faults.FirstRefusal().empty() ? std::string("nothing refused")
                                                             : "first refused: " + faults.FirstRefusal();
        SCOPED_TRACE(running + ", " + refused);
        if (!checked) {
            // What the checks call may take something the process keeps on its first use: the
            // test framework's trace keeps a watcher thread for this thread.
            ReadFileBytes(host.ConfigPath());
            FileExists(host.Folder() + "config.tmp");
            ModuleWindowsLeft(host.GameWindow());
            return 0;
        }

        ExpectGivenBack(host, handles);
        ExpectTheFilesSound(host, seen);
        ExpectTheSaveBoxes(seen.savesTried);
        ExpectTheModesInPlace(seen.modeEntries);
        for (const auto& site : faults.Sites())
            sitesReached.insert(site.first);
        if (testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failuresBefore)
            ++unsoundRuns;
        return faults.Refusals();
    }

    void ExpectGivenBack(TestHost& host, const std::vector<HANDLE>& handles)
    {
        EXPECT_EQ(0u, allocations.Blocks()) << "heap blocks the module kept, " << allocations.Bytes() << " bytes";
        EXPECT_EQ(0u, allocations.Overruns()) << "heap blocks written past their end";
        EXPECT_EQ(0u, gdi.live.size()) << "GDI objects the module kept";
        EXPECT_EQ(0u, gdi.strayDeletions.size()) << "deletions of objects the module did not own";
        EXPECT_EQ(handles, OpenHandles()) << "handles opened and not closed";
        std::vector<HWND> left = ModuleWindowsLeft(host.GameWindow());
        EXPECT_TRUE(left.empty()) << "windows left: " << DescribeWindows(left);
    }

    // The defaults' place and widths as a list window opened on them keeps them, in file order.
    static std::string DefaultPlaceAtTheScreensScale()
    {
        const RECT place = DefaultListRect();
        const LONG fields[6] = {place.left, place.top, place.right, place.bottom, AcrossTheScreen(105),
                                AcrossTheScreen(75)};
        return std::string(reinterpret_cast<const char*>(fields), sizeof fields);
    }

    // After every save the old file as it was, or a whole new one; a new one keeps the window's
    // place and the column widths, which nothing in the scenario changes, and holds a fly delay
    // the user typed, unless the old file could not be read and the defaults took their place.
    void ExpectTheFilesSound(TestHost& host, const Seen& seen)
    {
        std::string old = OldFile();
        bool loadRefused = faults.RefusalsOf("CreateFileA", "load") || faults.RefusalsOf("ReadFile", "load");
        for (const auto& saved : seen.filesAfter) {
            const std::string& file = saved.second;
            if (file == old)
                continue;
            SCOPED_TRACE("config.cfg after " + saved.first);
            ASSERT_EQ(72u, file.size()) << "a torn config.cfg";
            EXPECT_EQ(0, std::memcmp(file.data(), "TAND", 4));
            bool placeKept = file.substr(4, 24) == old.substr(4, 24);
            bool placeDefault = file.substr(4, 24) == DEFAULTS.substr(4, 24) ||
                                file.substr(4, 24) == DefaultPlaceAtTheScreensScale();
            DWORD flyDelay = FieldAt(file, 6);
            EXPECT_TRUE(flyDelay == 250 || flyDelay == 50 || (loadRefused && flyDelay == 100))
                << "fly delay saved as " << flyDelay;
            EXPECT_TRUE(placeKept || (loadRefused && placeDefault))
                << "window place and column widths saved as " << FieldAt(file, 0) << " " << FieldAt(file, 1) << " "
                << FieldAt(file, 2) << " " << FieldAt(file, 3) << ", " << FieldAt(file, 4) << " " << FieldAt(file, 5);
        }
        bool removalRefused = faults.RefusalsOf("DeleteFileA") > 0;
        EXPECT_TRUE(!FileExists(host.Folder() + "config.tmp") || removalRefused) << "config.tmp left";
    }

    // An entry the mode box could not take leaves the others where their modes are: choosing
    // "Delta Objects" never lists dreams.
    void ExpectTheModesInPlace(const std::vector<std::string>& entries)
    {
        const char* const names[] = {"Dreams", "Delta Objects"};
        for (size_t entry = 0; entry < entries.size() && entry < 2; ++entry)
            EXPECT_EQ(names[entry], entries[entry]) << "mode box entry " << entry;
    }

    // A save that did not put its file in place tells the user, and one that did says nothing.
    void ExpectTheSaveBoxes(const std::set<std::string>& savesTried)
    {
        for (const char* step : SAVING_STEPS) {
            unsigned boxes = faults.BoxesTried(SAVE_BOX, step);
            if (!savesTried.count(step)) {
                EXPECT_EQ(0u, boxes) << "a save box in " << step << ", which saved nothing";
                continue;
            }
            bool saved = faults.MovesDone(step) > 0;
            EXPECT_EQ(saved ? 0u : 1u, boxes) << "save boxes in " << step << (saved ? ", which saved" : ", which failed");
        }
    }

    // The calls of a run without refusals, learnt in a run that is not checked: what the
    // process takes once (the support library, the common controls, fonts) is taken before any
    // baseline.
    void LearnTheCalls()
    {
        Run(FaultInjection::NO_FAULTS, 0, false);
        runs = 0;
        calls = faults.Sequence();
    }

    // Refuses each call in turn, and then the call past the last, which refuses nothing.
    void Sweep(FaultInjection::Mode mode)
    {
        for (unsigned n = 1; n <= calls.size() + 1; ++n)
            Run(mode, n);
        EXPECT_EQ(0u, faults.Refusals()) << "the last run refused a call: the scenario made more calls than before";
    }

    std::vector<FaultInjection::Site> calls;
};

}

TEST_F(FailureInjection, EveryRunEndsSoundWhetherOneCallIsRefusedOrEveryCallFromThereOn)
{
    LearnTheCalls();
    Sweep(FaultInjection::FAIL_NTH);
    unsigned singleRuns = runs;
    unsigned singleUnsound = unsoundRuns;
    Sweep(FaultInjection::FAIL_FROM_NTH);
    printf("%zu resource calls from %zu call sites in the scenario; %u runs with one call refused (%u unsound), "
           "%u with every call from the Nth on refused (%u unsound)\n",
           calls.size(), sitesReached.size(), singleRuns, singleUnsound, runs - singleRuns, unsoundRuns - singleUnsound);
    for (const auto& site : sitesReached)
        printf("  %s at +0x%x\n", site.first.c_str(), site.second);
}

namespace {

// A started module whose resource calls a test refuses one by one.
class RefusedMemory : public testing::Test {
protected:
    FaultInjection faults;
    TestHost host;

    void SetUp() override
    {
        host.setup.moduleLoaded = [this](HMODULE module) { faults.Install(module); };
        host.Start();
    }
    void TearDown() override { host.Stop(); }
};

class RefusedFieldMemory : public RefusedMemory {
protected:
    OptionsDialogDriver Open()
    {
        host.Beckon();
        OptionsDialogDriver dialog(host.GameWindow());
        EXPECT_TRUE(dialog.Exists());
        return dialog;
    }
};

}

// A field's text too long for a number's buffer is read into a block of its own; when the
// memory for it is refused, that field keeps the value it had, the fly delay as any colour, and
// the fields beside it are taken.
TEST_F(RefusedFieldMemory, AFieldWhoseLongTextFindsNoMemoryKeepsItsValue)
{
    const struct {
        int edit;
        int beside;
    } cases[] = {
        {IDC_FLY_DELAY, IDC_COMPASS_RED},
        {IDC_COMPASS_RED, IDC_COMPASS_GREEN},
        {IDC_NEEDLE_GREEN, IDC_NEEDLE_BLUE},
        {IDC_TARGET_COORDS_SHADOW_BLUE, IDC_TARGET_COORDS_SHADOW_RED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("edit " + std::to_string(c.edit));
        OptionsDialogDriver before = Open();
        before.SetField(c.edit, "17");
        before.ClickOk();

        OptionsDialogDriver dialog = Open();
        dialog.SetField(c.edit, "000000000000000000000000000000000000042");
        dialog.SetField(c.beside, "9");
        faults.Arm(FaultInjection::FAIL_NTH, 1);
        dialog.ClickOk();
        faults.Disarm();
        EXPECT_EQ(0u, faults.FirstRefusal().rfind("malloc", 0)) << "refused: " << faults.FirstRefusal();

        OptionsDialogDriver reopened = Open();
        EXPECT_EQ("17", reopened.Field(c.edit));
        EXPECT_EQ("9", reopened.Field(c.beside));
        reopened.ClickCancel();
    }
}

namespace {

class RefusedRowOrder : public RefusedMemory {
protected:
    // Opens the list window with the first allocation its opening makes refused.
    void OpenWithoutMemoryForTheOrder()
    {
        faults.Arm(FaultInjection::NO_FAULTS, 0);
        host.Activate(true);
        host.Activate(false);
        host.PumpMessages();
        const std::vector<FaultInjection::Site>& calls = faults.Sequence();
        unsigned first = 0;
        while (first < calls.size() && calls[first].first != "malloc")
            ++first;
        ASSERT_LT(first, calls.size()) << "the list window's opening allocated nothing";
        faults.Arm(FaultInjection::FAIL_NTH, first + 1);
        host.Activate(true);
        faults.Disarm();
        ASSERT_EQ(0u, faults.FirstRefusal().rfind("malloc", 0)) << "refused: " << faults.FirstRefusal();
    }
};

}

// The list keeps the order of its rows in memory of its own; refused it, each row takes the
// place the list view's own rows give it, and the list is in order all the same.
TEST_F(RefusedRowOrder, AListWhoseRowOrderFindsNoMemoryIsInOrderAllTheSame)
{
    host.SendDream("delta", 5, 5);
    host.SendDream("Alpha", 9, 1);
    host.SendDream("charlie", 2, 7);
    host.SendDream("alpha", 1, 1);
    OpenWithoutMemoryForTheOrder();
    ListWindowDriver list(host.GameWindow());
    ASSERT_TRUE(list.Exists());
    EXPECT_EQ((std::vector<ListRow>{{"alpha", "1, 1"}, {"Alpha", "9, 1"}, {"charlie", "2, 7"}, {"delta", "5, 5"}}),
              list.Rows());

    host.SendDream("bravo", 3, 3);
    host.SendDream("Delta", 0, 0);
    host.PumpMessages();
    EXPECT_EQ((std::vector<ListRow>{{"alpha", "1, 1"},
                                    {"Alpha", "9, 1"},
                                    {"bravo", "3, 3"},
                                    {"charlie", "2, 7"},
                                    {"Delta", "0, 0"},
                                    {"delta", "5, 5"}}),
              list.Rows());
}
