// The storm: one seeded run of host events and user actions against the loaded module, and the
// model it keeps of what the user and the host must see. Its parts are defined in the files that
// head each group of declarations below.
#pragma once
#include "tests/storm/HostCanvas.h"
#include "tests/storm/Model.h"
#include "tests/storm/OwedCalls.h"
#include "tests/storm/SocketHost.h"
#include "tests/storm/StepRecord.h"
#include "tests/storm/StormCounts.h"
#include "tests/storm/StormHosts.h"
#include "tests/support/host/KnownSettings.h"
#include "tests/support/imports/AllocationCounter.h"
#include "tests/support/windows/DialogLives.h"
#include "tests/support/imports/DiskFaults.h"
#include "tests/support/imports/GdiRecorder.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleRemains.h"
#include "tests/support/windows/OptionsDialogDriver.h"
#include "tests/support/windows/ScreenScale.h"
#include "tests/support/windows/SystemLoops.h"
#include "tests/support/host/TestHost.h"
#include "tests/support/windows/ThreadWindows.h"
#include "tests/support/imports/TimerRecorder.h"
#include "standin/host/FillLandmarks.h"
#include "standin/library/StandInEvents.h"
#include "navigation/CameraFly.h"
#include "windows/Resource.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

namespace storm {

class Storm {
public:
    Storm(unsigned seed, TestHost& host, const StormHost& kind, GdiRecorder& gdi, AllocationCounter& allocations,
          TimerRecorder& timers, const SettingsFields& earlier);
    void AnswerCallOuts();
    void StopAnswering();
    void Run(int steps);
    void FillMap();
    void OpenOnFullMap();
    void Settle();
    void ShutDown();

    int step = 0;
    std::string lastAction;
    const OwedCalls& Owed() const { return model.owed; }

private:
    int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }
    bool Chance(int percent) { return Pick(100) < percent; }
    bool Full() const { return kind.fullMap; }
    ListWindowDriver List() { return ListWindowDriver(owner); }

    // The events a module takes only while it runs: before, during and after a Shutdown it drops
    // them all.
    bool Takes() const { return kind.decodes && model.Running(); }

    // While a dialog is being made or closed it is hidden: the user cannot reach it, and the
    // storm's drivers could not tell it from the one that may follow. Nested user actions leave
    // it alone meanwhile and play a host event instead.
    struct Busy {
        Busy(std::string& what, const char* doing) : what(what), before(what) { what = doing; }
        ~Busy() { what = before; }
        std::string& what;
        std::string before;
    };

    // Mostly one action, sometimes a few: the host's loop may have several messages waiting.
    int NestedActionCount() { return Chance(inDialogMaking ? 50 : 25) ? 2 + Pick(2) : 1; }

    // One action of a table (in Actions.cpp, ListActions.cpp, OptionsActions.cpp): its share of
    // the table's draw, and what it plays.
    template <typename Play>
    struct Weighted {
        int weight;
        Play play;
    };
    typedef Weighted<void (*)(Storm& storm)> WeightedAction;
    typedef Weighted<void (Storm::*)(ListWindowDriver& list)> WeightedListAction;
    typedef Weighted<void (Storm::*)(OptionsDialogDriver& options)> WeightedOptionsAction;
    // One draw below the table's total weight picks the first action whose weight, added to
    // those before it, reaches past the draw.
    template <typename Entry, size_t N>
    const Entry& Drawn(const Entry (&table)[N])
    {
        int total = 0;
        for (const Entry& entry : table)
            total += entry.weight;
        int roll = Pick(total);
        int bound = 0;
        for (const Entry& entry : table) {
            bound += entry.weight;
            if (roll < bound)
                return entry;
        }
        return table[N - 1];
    }

    // Storm.cpp
    unsigned Coordinate();
    std::string Name();

    // HostEvents.cpp
    void AddDream();
    void AddModelDream(Tile tile, const std::string& name);
    void RemoveDream();
    void DeltaObject();
    void Position();
    void HitTarget();
    void ResetModelMap();
    void ServerLine();
    void UnknownEvent();
    void Switch();
    void SwitchOn(unsigned argument);
    void SwitchOff(unsigned argument);
    void Resize();
    void Drawing();

    // DialogsGoing.cpp
    void ExpectGone(HWND dialog, ModuleDialog which, const std::string& what, bool byShutdown = false);
    bool Going(ModuleDialog which) const;
    void CheckGoingDialogs();
    void TearDownModelList();
    void CloseModelList();
    void CloseModelOptions();
    void DialogInitialising(HWND dialog, ModuleDialog which);
    void DialogDestroying(HWND dialog, ModuleDialog which);

    // ListActions.cpp
    static const WeightedListAction LIST_ACTIONS[];
    static const WeightedListAction FULL_LIST_ACTIONS[];
    void ListAction();
    void ChooseListMode(ListWindowDriver& list);
    void DeselectListRow(ListWindowDriver& list);
    void ClickListCloseBox(ListWindowDriver& list);
    void SelectRow(ListWindowDriver& list);
    void ClickFly(ListWindowDriver& list);
    void Ticks(ListWindowDriver& list);
    void FlightAction();
    bool CameraAwayFromTarget() const;
    void PlanFlightStep();
    Tile RowTile(const ListWindowDriver& list, int row);

    // OptionsActions.cpp
    static const WeightedOptionsAction OPTIONS_ACTIONS[];
    void Beckon();
    void OptionsAction();
    void BeckonOverOptions(OptionsDialogDriver& options);
    void CancelOptions(OptionsDialogDriver& options);
    void ClickOptionsCloseBox(OptionsDialogDriver& options);
    void ConfirmOptions(OptionsDialogDriver& options);
    void TypeIntoOptions(OptionsDialogDriver& options, SettingsFields& fields);
    bool Saved(bool fault);
    bool MayInjectFault();

    // Lifecycle.cpp
    void CallExport(const char* name);
    void ShutdownAction();
    void FinishShutdown();
    void OnLoadAction();
    void StartAgain();
    void UnloadAction(const std::string& where);
    void CheckUnloadedImage();
    void ReloadAction();

    // SocketActions.cpp
    bool SocketStep();
    void LoopAction();
    void LetGoOfTheMouse();
    void TakeUsersClick(HWND dialog, int rowBefore, Tile tileBefore);
    bool SocketNestedAction();

    // Actions.cpp
    static const WeightedAction STEP_ACTIONS[];
    static const WeightedAction NESTED_ACTIONS[];
    void PlayOneStep();
    void NestedOnLoad();
    void PlayNestedAction();

    // HostAnswers.cpp
    void RunNested(const std::string& where);
    bool MayNest(const std::string& where, int percent);
    void DuringClientText(const std::string& text);
    void DuringSetActive();
    void SlowSend(const std::string& where);
    void DuringMessageBox();
    void DuringGameWindowMessage(UINT message);
    void Account();
    void Sent(const OwedCommand& command);
    void FinishOuterCall();
    void BeginStep();

    // Checks.cpp
    void CheckCameraLines();
    void CheckTexts();
    void CheckList();
    ListRow Reported(const ListRow& read) const;
    void CheckWholeList(const ListWindowDriver& list);
    void CheckPaint();
    void CheckFlyTimer();
    void CheckOptionsShowSettings();
    void CheckBoxes();
    void CheckFile();
    void CheckShutDown();
    void CheckInvariants();

    std::mt19937 random;
    // Picks the rows a long list is sampled at, apart from the storm's own choices.
    std::mt19937 sampling;
    TestHost& host;
    const StormHost& kind;
    GdiRecorder& gdi;
    AllocationCounter& allocations;
    TimerRecorder& timers;
    HWND owner;
    HostCanvas canvas;
    Model model;
    std::unique_ptr<DiskFaults> faults;
    DialogLives dialogs;
    std::string faultName;
    size_t textsSeen = 0;
    size_t boxesSeen = 0;
    size_t activeCallsSeen = 0;
    bool flyingBefore = false;
    // The re-entrant host's state: a nested action is running; the dialog whose OK is saving;
    // the nested actions run from the box of a failed save; which of the module's windows is
    // being made or closed, and by what.
    bool nesting = false;
    std::string nestedIn;
    bool inDialogMaking = false;
    HWND confirmingDialog = nullptr;
    bool inSaveBox = false;
    std::string listChanging;
    std::string optionsChanging;
    // The dialog whose OK closes it once its box is answered; the dialogs closed whose windows
    // are still to go, with what closed them and whether a Shutdown came since.
    HWND closesAfterBox = nullptr;
    struct GoingDialog {
        HWND dialog;
        ModuleDialog which;
        std::string what;
        bool byShutdown;
    };
    std::vector<GoingDialog> goingDialogs;
    // The socket host: its notices are being taken inside one of the system's loops; it unloads
    // the module once the send inside which it shut it down has returned.
    bool enteringLoop = false;
    bool inLoop = false;
    bool unloadOwed = false;
    bool nestingAllowed = true;
    bool callOutsBroken = false;
    // What the model has taken of the module's calls out, and where the client's camera is.
    size_t textsAccounted = 0;
    size_t activeAccounted = 0;
    Tile clientCamera = {0, 0};
    bool clientCameraKnown = false;
    bool clientCameraInStep = true;
    std::string nestedLog;
    int stepsSinceWholeRead = WHOLE_LIST_EVERY;

public:
    StormCounts counts;
};

}  // namespace storm
