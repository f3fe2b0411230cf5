// The module inside the common kind of host: one that handles its sockets with window messages,
// so that every loop on its thread dispatches its notices, and it acts on them wherever it is.
// Its send waits for a full client socket with its loop running (the fly timer ticks inside
// one text), and the user drags, sizes, opens the system menu, right-clicks a row or drops the
// mode box while a notice comes, in which the host switches the module off, or shuts it down
// and unloads it at once. Whatever it does, nothing owed reaches the client or the host late or
// not at all, a switch-off ends a flight at once, and nothing of an unloaded module runs again.
#include "tests/support/host/CompassDrawn.h"
#include "tests/support/windows/CreationHook.h"
#include "tests/support/imports/GdiRecorder.h"
#include "tests/support/imports/ImportHooks.h"
#include "tests/support/host/KnownSettings.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleRemains.h"
#include "tests/support/windows/OptionsDialogDriver.h"
#include "tests/support/windows/SystemLoops.h"
#include "tests/support/host/TestHost.h"
#include "tests/support/windows/ThreadWindows.h"
#include "navigation/CameraFly.h"
#include "windows/Resource.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

const char TARGET_LOST[] = "\n(<> Tandrel: Target disappeared!\n";
const char EQUALS[] = "\n=\n";

// The fly timer ticks as fast as the system's timers go, so that a send that waits for sixty
// ticks takes well under a second.
const unsigned FAST_FLY_DELAY = 10;
const size_t FLY_DELAY_OFFSET = 28;

std::string SettingsWithFlyDelay(unsigned delay)
{
    std::string bytes = DEFAULTS;
    std::memcpy(&bytes[FLY_DELAY_OFFSET], &delay, sizeof delay);
    return bytes;
}

std::string Tile(int x, int y)
{
    return std::to_string(x) + ", " + std::to_string(y);
}

// Faults raised inside the image of a module the host has unloaded, first chance: Wine goes on
// after some of them (a timer's procedure, for one), which Windows would not survive.
const TestHost* unloadingHost;
int faultsInUnloadedImage;

bool InUnloadedImage(const void* address)
{
    const BYTE* at = static_cast<const BYTE*>(address);
    return at >= unloadingHost->UnloadedImageStart() && at < unloadingHost->UnloadedImageEnd();
}

LONG CALLBACK NoteFaultInUnloadedImage(EXCEPTION_POINTERS* exception)
{
    const EXCEPTION_RECORD* record = exception->ExceptionRecord;
    if (!unloadingHost || unloadingHost->Running() || !unloadingHost->UnloadedImageStart())
        return EXCEPTION_CONTINUE_SEARCH;
    bool executedThere = InUnloadedImage(record->ExceptionAddress);
    bool readThere = record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2 &&
                     InUnloadedImage(reinterpret_cast<const void*>(record->ExceptionInformation[1]));
    if (executedThere || readThere)
        ++faultsInUnloadedImage;
    return EXCEPTION_CONTINUE_SEARCH;
}

// A fault nobody handles ends the run at once with a line saying where it was, rather than
// waiting for a debugger: Wine starts one for an unhandled fault.
char casePlaying[200];

void NotePlaying(const std::string& name)
{
    snprintf(casePlaying, sizeof casePlaying, "%s", name.c_str());
}

LONG WINAPI EndTheRunAtAnUnhandledFault(EXCEPTION_POINTERS* exception)
{
    char line[300];
    snprintf(line, sizeof line, "socket host: unhandled fault %08lx at %p while playing %s\n",
             exception->ExceptionRecord->ExceptionCode, exception->ExceptionRecord->ExceptionAddress, casePlaying);
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(strlen(line)), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM windows)
{
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(child);
    return TRUE;
}

// Every window of the thread, each top-level one with all its descendants.
std::vector<HWND> AllThreadWindows()
{
    std::vector<HWND> windows = ThreadWindowsWhere([](HWND) { return true; });
    size_t topLevel = windows.size();
    for (size_t i = 0; i < topLevel; ++i)
        EnumChildWindows(windows[i], CollectChild, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The end of a loaded module's image.
const BYTE* ImageEnd(HMODULE module)
{
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    return base + reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew)->OptionalHeader.SizeOfImage;
}

// The windows whose window procedure or dialog procedure lies in the given image.
std::vector<HWND> WindowsRunningCodeIn(const BYTE* start, const BYTE* end)
{
    std::vector<HWND> running;
    for (HWND window : AllThreadWindows()) {
        const BYTE* procedure = reinterpret_cast<const BYTE*>(GetWindowLongPtrA(window, GWLP_WNDPROC));
        const BYTE* dialogProcedure =
            ClassOf(window) == "#32770" ? reinterpret_cast<const BYTE*>(GetWindowLongPtrA(window, DWLP_DLGPROC)) : nullptr;
        if ((procedure >= start && procedure < end) || (dialogProcedure >= start && dialogProcedure < end))
            running.push_back(window);
    }
    return running;
}

std::vector<HWND> VisibleModuleWindows(HWND gameWindow)
{
    std::vector<HWND> visible;
    for (HWND window : ModuleWindowsLeft(gameWindow))
        if (IsWindowVisible(window))
            visible.push_back(window);
    return visible;
}

bool ProcessHeapsWhole()
{
    HANDLE heaps[64];
    DWORD count = GetProcessHeaps(64, heaps);
    for (DWORD i = 0; i < count && i < 64; ++i)
        if (!HeapValidate(heaps[i], 0, nullptr))
            return false;
    return true;
}

// The host's loop for a time, as it serves its sockets. With a module unloaded, the timer
// messages that would run code of its freed image (the fly timer or any other timer of its
// dialogs, a timer procedure in the image) are counted and not dispatched; the controls' own
// timers are the system's.
int TimerMessagesFor(const std::set<HWND>& dialogs, bool unloaded, DWORD milliseconds)
{
    int timers = 0;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        bool intoTheImage = unloaded && message.message == WM_TIMER &&
                            (message.wParam == FLY_TIMER_ID || dialogs.count(message.hwnd) ||
                             InUnloadedImage(reinterpret_cast<const void*>(message.lParam)));
        if (intoTheImage) {
            ++timers;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return timers;
}

// The host's loop for a time, everything dispatched.
void ServeFor(DWORD milliseconds)
{
    TimerMessagesFor({}, false, milliseconds);
}

// The host's loop until the window is gone, for at most the given time: a dialog whose
// destruction waits goes by a message or a short timer of its own.
void ServeUntilGone(HWND window, DWORD milliseconds)
{
    DWORD start = GetTickCount();
    while (IsWindow(window) && GetTickCount() - start < milliseconds)
        ServeFor(10);
}

// The module's SetTimer, refused while `refuseTimers` is set.
typedef UINT_PTR(WINAPI* SetTimerFunction)(HWND, UINT_PTR, UINT, TIMERPROC);
SetTimerFunction nextSetTimer;
bool refuseTimers;

UINT_PTR WINAPI SetTimerUnlessRefused(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure)
{
    if (refuseTimers)
        return 0;
    return nextSetTimer(window, id, period, procedure);
}

// Follows the list view's own mouse messages: a destruction of the list view while it is still
// inside its button-down (its click tracking) is noted.
class ButtonDownWatch {
public:
    explicit ButtonDownWatch(HWND list) : list(list)
    {
        watching = this;
        original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Watch)));
    }
    ~ButtonDownWatch()
    {
        if (IsWindow(list))
            SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        watching = nullptr;
    }

    int buttonDowns = 0;
    bool destroyedInsideButtonDown = false;

private:
    static LRESULT CALLBACK Watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        ButtonDownWatch* watch = watching;
        WNDPROC next = watch->original;
        if (message == WM_DESTROY && watch->insideButtonDown > 0)
            watch->destroyedInsideButtonDown = true;
        if (message != WM_RBUTTONDOWN && message != WM_LBUTTONDOWN)
            return CallWindowProcA(next, window, message, wParam, lParam);
        ++watch->buttonDowns;
        ++watch->insideButtonDown;
        LRESULT result = CallWindowProcA(next, window, message, wParam, lParam);
        --watch->insideButtonDown;
        return result;
    }

    static ButtonDownWatch* watching;
    HWND list;
    WNDPROC original = nullptr;
    int insideButtonDown = 0;
};

ButtonDownWatch* ButtonDownWatch::watching;

// The player on (0, 0), the list open on "Far" at (150, 0), picked as the target.
void PickFarOf(TestHost& host)
{
    host.SendPosition(0, 0);
    host.Activate(true);
    host.SendDream("Far", 150, 0);
    host.PumpMessages();
    ListWindowDriver(host.GameWindow()).SelectRow("Far");
}

// The dialogs the loops run on.
enum class Dialog { LIST, OPTIONS };

struct LoopCase {
    SystemLoop loop;
    Dialog dialog;
};

// Every loop a user can start on each window: the options dialog has no sizing border, and
// only the list window has a list view and a mode box.
const LoopCase LOOP_CASES[] = {
    {SystemLoop::MOVE, Dialog::LIST},
    {SystemLoop::SIZE, Dialog::LIST},
    {SystemLoop::SYSTEM_MENU, Dialog::LIST},
    {SystemLoop::LIST_CLICK_TRACKING, Dialog::LIST},
    {SystemLoop::MODE_DROP_DOWN, Dialog::LIST},
    {SystemLoop::MOVE, Dialog::OPTIONS},
    {SystemLoop::SYSTEM_MENU, Dialog::OPTIONS},
};

// The case's name, noted as the one playing.
std::string NowPlaying(const LoopCase& loopCase)
{
    std::string name = std::string(SystemLoopName(loopCase.loop)) + " of the " +
                       (loopCase.dialog == Dialog::LIST ? "list window" : "options dialog");
    NotePlaying(name);
    return name;
}

class SocketHostTest : public testing::Test {
protected:
    GdiRecorder gdi;
    TestHost host;
    PVOID faultWatch = nullptr;

    void SetUp() override
    {
        WriteFileBytes(host.ConfigPath(), SettingsWithFlyDelay(FAST_FLY_DELAY));
        host.setup.moduleLoaded = [this](HMODULE module) {
            gdi.Install(module);
            HookImport(module, "user32.dll", "SetTimer", ImportLayer::REFUSAL, SetTimerUnlessRefused, &nextSetTimer);
        };
        refuseTimers = false;
        NotePlaying(testing::UnitTest::GetInstance()->current_test_info()->name());
        host.Start();
        unloadingHost = &host;
        faultsInUnloadedImage = 0;
        faultWatch = AddVectoredExceptionHandler(1, NoteFaultInUnloadedImage);
        SetUnhandledExceptionFilter(EndTheRunAtAnUnhandledFault);
    }

    void TearDown() override
    {
        RemoveVectoredExceptionHandler(faultWatch);
        unloadingHost = nullptr;
        refuseTimers = false;
        host.Stop();
        EXPECT_TRUE(ProcessHeapsWhole());
    }

    // The list window shown; a list window that an unloaded module left hidden is not it.
    HWND ListWindow()
    {
        std::vector<HWND> shown = ThreadWindowsWhere([this](HWND candidate) {
            return GetWindow(candidate, GW_OWNER) == host.GameWindow() && WindowCaption(candidate) == "Tandrel" &&
                   IsWindowVisible(candidate);
        });
        return shown.empty() ? nullptr : shown.front();
    }

    ListWindowDriver List() { return ListWindowDriver(host.GameWindow()); }

    HWND DialogWindow(Dialog dialog)
    {
        return dialog == Dialog::LIST ? ListWindow() : OptionsDialogDriver(host.GameWindow()).Window();
    }

    void PickFar() { PickFarOf(host); }

    // The camera's line of the compass as a paint draws it; empty when nothing is drawn.
    std::string CameraLineDrawn() { return ::CameraLineDrawn(host, gdi); }

    std::string ClientCamera() const { return Tile(host.stream.LastMoveX(), host.stream.LastMoveY()); }

    // The compass's "You:" and the client's camera after the last complete move agree.
    void ExpectTheClientWhereTheCompassSays()
    {
        EXPECT_FALSE(host.stream.InsideCommand());
        EXPECT_EQ(CameraLineDrawn(), "You:    " + std::to_string(host.stream.LastMoveX()) + " , " +
                                         std::to_string(host.stream.LastMoveY()));
    }

    int Count(const std::string& text, size_t since) const
    {
        int count = 0;
        for (size_t i = since; i < host.clientTexts.size(); ++i)
            count += host.clientTexts[i] == text;
        return count;
    }

    int SwitchOffs(size_t since) const
    {
        int count = 0;
        for (size_t i = since; i < host.activeCalls.size(); ++i)
            count += host.activeCalls[i].flag == 0;
        return count;
    }

    // Whether the first `count` texts end inside a flight step, whose lines (a lone equals line,
    // then the camera command) go out one host call each and are never cut.
    bool StepInFlightAfter(size_t count) const
    {
        ClientStreamCheck earlier;
        int movesBeforeLast = 0;
        for (size_t i = 0; i < count; ++i) {
            movesBeforeLast = earlier.Moves();
            earlier.Take(host.clientTexts[i]);
        }
        return earlier.InsideCommand() ||
               (count > 0 && host.clientTexts[count - 1] == EQUALS && earlier.Moves() == movesBeforeLast);
    }

    // The tiles of the camera commands that go anywhere but to `home`, the player's tile, in the
    // texts from `since` on, after the rest of a flight step that was being sent then.
    std::vector<std::string> MovesElsewhereSince(size_t since, const std::string& home) const
    {
        ClientStreamCheck later;
        bool restOfStep = StepInFlightAfter(since);
        std::vector<std::string> tiles;
        for (size_t i = since; i < host.clientTexts.size(); ++i) {
            int before = later.Moves();
            later.Take(host.clientTexts[i]);
            if (later.Moves() == before)
                continue;
            std::string tile = Tile(later.LastMoveX(), later.LastMoveY());
            if (!restOfStep && tile != home)
                tiles.push_back(tile);
            restOfStep = false;
        }
        return tiles;
    }

    // A module the host unloaded may leave a dialog hidden and inert for the game window to take
    // with it; the next case wants a game window whose dialogs are all of the loaded module.
    void DestroyWhatTheUnloadedModuleLeft()
    {
        if (host.Running())
            return;
        for (HWND window : ModuleWindowsLeft(host.GameWindow()))
            DestroyWindow(window);
    }

    // Opens the dialog the case runs on, with a flight on its way for the list window, and the
    // options dialog on top of the list window; null when it did not open.
    HWND OpenForTheLoop(Dialog dialog)
    {
        PickFar();
        List().ClickFly();
        if (dialog == Dialog::OPTIONS)
            host.Beckon();
        host.PumpMessages();
        return DialogWindow(dialog);
    }
};

// The ways a host keeps one client text waiting while the module goes on, and what it does in
// the meantime: the client's camera must end where the module's does, with every notice and
// switch-off owed.
struct LongSend {
    const char* name;
    // Plays the host's part; returns the tile the player and the module's camera end on, or an
    // empty string when the camera ends where the compass says.
    std::function<std::string(TestHost&)> play;
    int noticesOwed;
    int switchOffsOwed;
    // The notice or the switch-off owed is the last the host hears: after the camera's way home,
    // the notice, and then the switch-off.
    bool lastWordOwed;
};

}

// Fault 1: the host's loop runs inside one send while the fly timer ticks sixty-three times,
// and the user or the server ends the flight from inside a later text of the same drain; or
// every send waits for a tick; or the player walks a tile for every line of the way home.
TEST_F(SocketHostTest, NothingOwedIsDroppedHoweverLongTheHostStaysInsideOneSend)
{
    // Inside the first text of the flight the host's loop runs for 63 ticks; inside text `at`
    // of the same drain the ending comes.
    auto ticksThenEnding = [](int at, std::function<void(TestHost&)> ending) {
        return [at, ending](TestHost& host) {
            PickFarOf(host);
            int texts = 0;
            host.duringClientText = [&host, &texts, at, ending](const std::string&) {
                ++texts;
                host.pumpingSend = texts == 1 ? PumpingSend{5000, 63} : PumpingSend{};
                if (texts == at)
                    ending(host);
            };
            ListWindowDriver(host.GameWindow()).ClickFly();
            host.duringClientText = nullptr;
            host.pumpingSend = PumpingSend{};
            return Tile(0, 0);
        };
    };
    auto stop = [](TestHost& host) { ListWindowDriver(host.GameWindow()).ClickFly(); };
    auto lose = [](TestHost& host) { host.SendDreamRemove(150, 0); };
    auto closeBox = [](TestHost& host) { ListWindowDriver(host.GameWindow()).Close(); };
    auto switchOff = [](TestHost& host) { host.Activate(false); };

    // The player walks one tile east for every line the client takes, from the moment a report
    // of the player ended the flight; at report `offAt` (0: never) the host switches it off.
    auto walking = [](int offAt) {
        return [offAt](TestHost& host) {
            PickFarOf(host);
            ListWindowDriver(host.GameWindow()).ClickFly();
            host.PumpMessages();
            int reports = 0;
            host.duringClientText = [&host, &reports, offAt](const std::string&) {
                if (reports == 300)
                    return;
                ++reports;
                host.SendPosition(reports, 1);
                if (reports == offAt)
                    host.Activate(false);
            };
            host.SendPosition(0, 1);
            host.duringClientText = nullptr;
            return Tile(reports, 1);
        };
    };

    const LongSend cases[] = {
        {"Stop at the second text", ticksThenEnding(2, stop), 0, 0, false},
        {"Stop at the third text", ticksThenEnding(3, stop), 0, 0, false},
        {"the target lost at the second text", ticksThenEnding(2, lose), 1, 0, true},
        {"the close box at the second text", ticksThenEnding(2, closeBox), 0, 1, true},
        {"the close box at the third text", ticksThenEnding(3, closeBox), 0, 1, true},
        {"Activate(false) at the third text", ticksThenEnding(3, switchOff), 0, 1, true},
        {"every send waits for a tick",
         [](TestHost& host) {
             host.SendPosition(0, 0);
             host.Activate(true);
             host.SendDream("Near", 100, 0);
             host.PumpMessages();
             ListWindowDriver(host.GameWindow()).SelectRow("Near");
             int texts = 0;
             host.duringClientText = [&host, &texts](const std::string&) {
                 host.pumpingSend = ++texts < 120 ? PumpingSend{200, 1} : PumpingSend{};
             };
             ListWindowDriver(host.GameWindow()).ClickFly();
             host.duringClientText = nullptr;
             host.pumpingSend = PumpingSend{};
             return std::string();
         },
         0, 0, false},
        {"the player walks a tile a line", walking(0), 0, 0, false},
        {"the player walks, switched off at report 140", walking(140), 0, 1, false},
        {"the player walks, switched off at report 141", walking(141), 0, 1, false},
        {"the player walks, switched off at report 142", walking(142), 0, 1, false},
        {"the player walks, switched off at report 143", walking(143), 0, 1, false},
    };
    for (const LongSend& longSend : cases) {
        SCOPED_TRACE(longSend.name);
        NotePlaying(longSend.name);
        size_t texts = host.clientTexts.size();
        size_t activeCalls = host.activeCalls.size();
        size_t textsAtSwitchOff = 0;
        host.duringSetActive = [&](unsigned flag) {
            if (flag == 0)
                textsAtSwitchOff = host.clientTexts.size();
        };
        std::string home = longSend.play(host);
        host.duringSetActive = nullptr;
        EXPECT_FALSE(host.stream.InsideCommand());
        if (home.empty()) {
            ExpectTheClientWhereTheCompassSays();
        } else {
            EXPECT_EQ(home, ClientCamera()) << "the client's camera after the last complete move";
        }
        if (List().Exists() && !home.empty() && longSend.noticesOwed == 0) {
            EXPECT_EQ("Fly", List().FlyText());
            ExpectTheClientWhereTheCompassSays();
        }
        EXPECT_EQ(longSend.noticesOwed, Count(TARGET_LOST, texts)) << "target-lost notices";
        EXPECT_EQ(longSend.switchOffsOwed, SwitchOffs(activeCalls)) << "switch-offs";
        if (longSend.lastWordOwed && longSend.noticesOwed > 0) {
            EXPECT_EQ(TARGET_LOST, host.clientTexts.back()) << "the last text the client got";
        }
        if (longSend.lastWordOwed && longSend.switchOffsOwed > 0) {
            EXPECT_EQ(host.clientTexts.size(), textsAtSwitchOff) << "texts the client got by the switch-off";
        }
        host.Activate(false);
        host.SendServerLine("]cc");
        host.PumpMessages();
    }
}

// Fault 3: the host switches the module off from inside a slow send of a flight: no step of the
// flight reaches the client after Activate(false) has returned, only the rest of the step being
// sent and the way home, then the switch-off; the flight's timer is gone with it.
TEST_F(SocketHostTest, ASwitchOffInsideASlowSendEndsTheFlightAtOnce)
{
    PickFar();
    size_t activeCalls = host.activeCalls.size();
    size_t afterSwitchOff = 0;
    bool switchedOff = false;
    int texts = 0;
    host.duringClientText = [&](const std::string&) {
        host.pumpingSend = ++texts == 1 ? PumpingSend{500, 0} : PumpingSend{};
    };
    host.PostHostAction([&] {
        // A fifth of a second of ticks later, inside the same send, the host switches it off.
        ServeFor(200);
        host.Activate(false);
        afterSwitchOff = host.clientTexts.size();
        switchedOff = true;
        EXPECT_FALSE(ListWindow()) << "the list window is shown after Activate(false)";
    });
    List().ClickFly();
    host.duringClientText = nullptr;
    host.pumpingSend = PumpingSend{};
    ServeFor(200);
    ASSERT_TRUE(switchedOff);
    EXPECT_EQ(std::vector<std::string>(), MovesElsewhereSince(afterSwitchOff, Tile(0, 0)))
        << "camera commands away from the player begun after Activate(false) returned";
    EXPECT_EQ(Tile(0, 0), ClientCamera());
    EXPECT_FALSE(host.stream.InsideCommand());
    EXPECT_EQ(1, SwitchOffs(activeCalls)) << "switch-offs";
    size_t settled = host.clientTexts.size();
    ServeFor(200);
    EXPECT_EQ(settled, host.clientTexts.size()) << "the flight went on after the switch-off";
}

// Fault 2 and rule 3: from inside each of the system's loops on each dialog the host shuts the
// module down and frees it at once. The process goes on, the game window answers, nothing of the
// module is shown, no window runs the freed image's code, no timer fires into its windows, and
// no fault is raised in it. The host is told of the switch-off inside Shutdown. Before it frees
// the library the host looks for windows that would run the image's code, and leaves it loaded
// when there are, so that such a window fails this case rather than the whole run.
TEST_F(SocketHostTest, AnUnloadRightAfterShutdownInsideEachSystemLoopLeavesNothingRunning)
{
    for (const LoopCase& loopCase : LOOP_CASES) {
        SCOPED_TRACE(NowPlaying(loopCase));
        HWND dialog = OpenForTheLoop(loopCase.dialog);
        ASSERT_TRUE(dialog);
        std::vector<HWND> dialogs = ModuleWindowsLeft(host.GameWindow());
        std::set<HWND> moduleDialogs(dialogs.begin(), dialogs.end());
        size_t activeCalls = host.activeCalls.size();
        int switchOffsInsideShutdown = -1;
        std::string shownAfterShutdown;
        std::vector<HWND> runningModuleCode;
        std::string runningDescribed;
        bool inside = RunInsideSystemLoop(host, dialog, loopCase.loop, [&] {
            host.Shutdown();
            switchOffsInsideShutdown = SwitchOffs(activeCalls);
            shownAfterShutdown = DescribeWindows(VisibleModuleWindows(host.GameWindow()));
            const BYTE* base = reinterpret_cast<const BYTE*>(host.Module());
            runningModuleCode = WindowsRunningCodeIn(base, ImageEnd(host.Module()));
            for (HWND window : runningModuleCode)
                runningDescribed += " " + ClassOf(window) + " \"" + WindowCaption(window) + "\"" +
                                    (IsWindowVisible(window) ? " shown" : " hidden");
            if (runningModuleCode.empty())
                host.Unload();
        });
        ASSERT_TRUE(inside) << "the host's action never ran inside the loop";
        EXPECT_EQ(1, switchOffsInsideShutdown) << "switch-offs the host heard inside Shutdown";
        EXPECT_EQ("", shownAfterShutdown) << "windows shown when Shutdown returned";
        EXPECT_TRUE(runningModuleCode.empty()) << "windows that run the module's code after Shutdown:" << runningDescribed;
        EXPECT_FALSE(host.Running()) << "the host could not unload the module";
        LRESULT answer = 0;
        EXPECT_TRUE(SendMessageTimeoutA(host.GameWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 2000, reinterpret_cast<PDWORD_PTR>(&answer)))
            << "the game window no longer answers";
        bool served = false;
        host.PostHostAction([&] { served = true; });
        host.PumpMessages();
        EXPECT_TRUE(served) << "the host's loop no longer runs";
        std::vector<HWND> shown = VisibleModuleWindows(host.GameWindow());
        EXPECT_TRUE(shown.empty()) << "windows shown after the unload: " << DescribeWindows(shown);
        if (!host.Running()) {
            std::vector<HWND> running = WindowsRunningCodeIn(host.UnloadedImageStart(), host.UnloadedImageEnd());
            EXPECT_TRUE(running.empty()) << running.size() << " windows run the freed image's code";
            EXPECT_EQ(0, TimerMessagesFor(moduleDialogs, true, 150)) << "timer messages into the freed image";
            EXPECT_EQ(0, faultsInUnloadedImage) << "faults raised inside the freed image";
        }
        EXPECT_TRUE(ProcessHeapsWhole());
        host.Unload();
        DestroyWhatTheUnloadedModuleLeft();
        host.Reload();
    }
}

// Rule 2 inside the loops: Activate(false) and Beckon, called from inside each loop of their
// dialog, tell the host of the switch-off and hide the window before they return, and a flight
// ends there: the host's loop goes on inside the system's, and no flight step reaches the client
// after the call.
TEST_F(SocketHostTest, ASwitchInsideASystemLoopTakesEffectBeforeItReturns)
{
    for (const LoopCase& loopCase : LOOP_CASES) {
        SCOPED_TRACE(NowPlaying(loopCase));
        HWND dialog = OpenForTheLoop(loopCase.dialog);
        ASSERT_TRUE(dialog);
        size_t activeCalls = host.activeCalls.size();
        int switchOffsInsideTheCall = -1;
        bool shownAfterTheCall = true;
        size_t afterTheCall = 0;
        bool inside = RunInsideSystemLoop(host, dialog, loopCase.loop, [&] {
            if (loopCase.dialog == Dialog::LIST)
                host.Activate(false);
            else
                host.Beckon();
            switchOffsInsideTheCall = SwitchOffs(activeCalls);
            shownAfterTheCall = IsWindow(dialog) && IsWindowVisible(dialog);
            afterTheCall = host.clientTexts.size();
            ServeFor(100);
        });
        ASSERT_TRUE(inside) << "the host's action never ran inside the loop";
        EXPECT_FALSE(shownAfterTheCall) << "the dialog was still shown when the call returned";
        if (loopCase.dialog == Dialog::LIST) {
            EXPECT_EQ(1, switchOffsInsideTheCall) << "switch-offs the host heard inside Activate(false)";
            EXPECT_EQ(std::vector<std::string>(), MovesElsewhereSince(afterTheCall, Tile(0, 0)))
                << "camera commands away from the player begun after Activate(false) returned";
        }
        ServeUntilGone(dialog, 1000);
        EXPECT_FALSE(IsWindow(dialog)) << "the dialog outlived its loop";
        EXPECT_TRUE(ProcessHeapsWhole());
        host.Activate(false);
        if (OptionsDialogDriver(host.GameWindow()).Exists())
            host.Beckon();
        host.SendServerLine("]cc");
        host.PumpMessages();
    }
}

// Fault 4: the host switches the module off while the list view tracks a right-click on a row.
// The list window is not destroyed under the list view's own button-down; it is gone once the
// tracking has ended, and every heap is whole.
TEST_F(SocketHostTest, ASwitchOffInsideTheListViewsTrackingWaitsForItsButtonDown)
{
    PickFar();
    HWND window = ListWindow();
    ASSERT_TRUE(window);
    ButtonDownWatch watch(GetDlgItem(window, IDC_LIST));
    bool inside = RunInsideSystemLoop(host, window, SystemLoop::LIST_CLICK_TRACKING, [&] { host.Activate(false); });
    ASSERT_TRUE(inside) << "the host's action never ran inside the tracking";
    EXPECT_EQ(1, watch.buttonDowns);
    EXPECT_FALSE(watch.destroyedInsideButtonDown) << "the list window was destroyed inside the list view's button-down";
    ServeUntilGone(window, 1000);
    EXPECT_FALSE(IsWindow(window)) << "the list window outlived the tracking";
    EXPECT_TRUE(ProcessHeapsWhole());
}

// Fault 5: OK in the options dialog while flying, with the new fly timer refused: the flight
// ends cleanly, under "Fly", with the camera's way home.
TEST_F(SocketHostTest, OkWhileFlyingWithTheTimerRefusedEndsTheFlight)
{
    PickFar();
    List().ClickFly();
    List().Tick(2);
    host.Beckon();
    refuseTimers = true;
    OptionsDialogDriver(host.GameWindow()).ClickOk();
    refuseTimers = false;
    EXPECT_EQ("Fly", List().FlyText());
    EXPECT_EQ(Tile(0, 0), ClientCamera()) << "the client's camera after the OK";
    ExpectTheClientWhereTheCompassSays();
    size_t afterOk = host.clientTexts.size();
    ServeFor(100);
    EXPECT_EQ(afterOk, host.clientTexts.size()) << "the flight went on after the OK";
}

// Fault 6: a host with a window creation hook shuts the module down while a dialog is being
// made, before its initialisation: once Activate or Beckon has returned, no dialog of the
// module exists.
TEST_F(SocketHostTest, ADialogBeingMadeAtShutdownDoesNotOutliveTheCall)
{
    const struct {
        const char* caption;
        std::function<void()> open;
    } cases[] = {
        {"Tandrel", [&] { host.Activate(true); }},
        {"Tandrel Options", [&] { host.Beckon(); }},
    };
    for (const auto& dialog : cases) {
        SCOPED_TRACE(dialog.caption);
        bool shutDownInside = false;
        {
            CreationHook hook([&](const std::string& caption) {
                if (!shutDownInside && caption == dialog.caption) {
                    shutDownInside = true;
                    host.Shutdown();
                }
            });
            dialog.open();
        }
        ASSERT_TRUE(shutDownInside);
        std::vector<HWND> left = ModuleWindowsLeft(host.GameWindow());
        EXPECT_TRUE(left.empty()) << "dialogs left after Shutdown: " << DescribeWindows(left);
        EXPECT_TRUE(ProcessHeapsWhole());
        host.OnLoad();
    }
}

// The host unloads the module from inside each loop, loads it again and calls OnLoad: the
// module works as before, a dream reported shows in a new list window. This one frees the
// library whatever the module left behind.
TEST_F(SocketHostTest, TheModuleUnloadedInsideEachLoopWorksAgainAfterItsReload)
{
    for (const LoopCase& loopCase : LOOP_CASES) {
        SCOPED_TRACE(NowPlaying(loopCase));
        HWND dialog = OpenForTheLoop(loopCase.dialog);
        ASSERT_TRUE(dialog);
        bool inside = RunInsideSystemLoop(host, dialog, loopCase.loop, [&] { host.Unload(); });
        ASSERT_TRUE(inside) << "the host's action never ran inside the loop";
        ServeFor(100);
        EXPECT_EQ(0, faultsInUnloadedImage) << "faults raised inside the freed image";
        DestroyWhatTheUnloadedModuleLeft();
        host.Reload();
        host.Activate(true);
        host.SendDream("Again", 1, 2);
        host.PumpMessages();
        HWND list = ListWindow();
        ASSERT_TRUE(list) << "no list window after the reload";
        EXPECT_NE(dialog, list);
        ListWindowDriver shown(host.GameWindow());
        ASSERT_EQ(list, shown.Window()) << "the list window shown is not the one the driver finds";
        EXPECT_EQ((std::vector<ListRow>{{"Again", "1, 2"}}), shown.Rows());
        EXPECT_TRUE(ProcessHeapsWhole());
        host.Activate(false);
        host.SendDreamRemove(1, 2);
    }
}
