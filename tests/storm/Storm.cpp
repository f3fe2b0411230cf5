// The storm's course: its start, its steps one after another, its settling and Shutdown at the
// end, and the random tiles and names its actions draw.
#include "tests/storm/Storm.h"

namespace storm {

// The module has started over a settings file with these fields.
Storm::Storm(unsigned seed, TestHost& host, const StormHost& kind, GdiRecorder& gdi, AllocationCounter& allocations,
             TimerRecorder& timers, const SettingsFields& earlier)
    : random(seed), sampling(seed), host(host), kind(kind), gdi(gdi), allocations(allocations), timers(timers),
      owner(kind.ownedByGameWindow ? host.GameWindow() : nullptr),
      faults(new DiskFaults(host.Module(), host.Folder()))
{
    if (kind.tellsFolder)
        model.settings = earlier;
    model.file = FileBytes(earlier);
    model.fileFields = earlier;
    model.plansCallOuts = kind.reentrant;
    dialogs.initialising = [this](HWND dialog, ModuleDialog which) { DialogInitialising(dialog, which); };
    dialogs.destroying = [this](HWND dialog, ModuleDialog which) { DialogDestroying(dialog, which); };
}

// The host answers the module's calls out, its message boxes and the game window's own
// messages; the boxes run its loop, and the game window's paints reach the module.
void Storm::AnswerCallOuts()
{
    host.duringClientText = [this](const std::string& text) { DuringClientText(text); };
    host.duringSetActive = [this](unsigned) { DuringSetActive(); };
    host.duringMessageBox = [this](const MessageBoxCall&) { DuringMessageBox(); };
    host.duringGameWindowMessage = [this](UINT message) { DuringGameWindowMessage(message); };
    host.modalMessageBoxes = true;
    host.paintForwarding = true;
}

void Storm::StopAnswering()
{
    host.duringClientText = nullptr;
    host.duringSetActive = nullptr;
    host.duringMessageBox = nullptr;
    host.duringGameWindowMessage = nullptr;
    host.modalMessageBoxes = false;
    host.paintForwarding = false;
}

void Storm::Run(int steps)
{
    for (step = 0; step < steps && !testing::Test::HasFatalFailure(); ++step) {
        stepPlaying = step;
        BeginStep();
        lastAction = "nothing to act on";
        PlayOneStep();
        FinishOuterCall();
        host.PumpMessages();
        FinishOuterCall();
        if (unloadOwed) {
            std::string played = lastAction;
            UnloadAction("once the send it was shut down in had returned");
            lastAction = played + "; once the send had returned: " + lastAction;
        }
        lastAction += nestedLog;
        RememberAction(step, lastAction);
        // Flushed at once: a replay that crashes must still show its last steps.
        if (traceSteps) {
            printf("step %d: %s\n", step, lastAction.c_str());
            fflush(stdout);
        }
        CheckInvariants();
        if (testing::Test::HasFailure())
            return;
    }
}

// Reports a full map, one dream and one delta object on every tile, with the list closed or
// open; the host plays nothing from inside these reports.
void Storm::FillMap()
{
    bool allowed = nestingAllowed;
    nestingAllowed = false;
    for (int index = 0; index < MAP_SIDE * MAP_SIDE; ++index) {
        Tile tile = {index % MAP_SIDE, index / MAP_SIDE};
        std::string name = FillDreamName(index);
        AddModelDream(tile, name);
        host.SendDream(name.c_str(), tile.x, tile.y);
    }
    for (int index = 0; index < MAP_SIDE * MAP_SIDE; ++index) {
        Tile tile = {index % MAP_SIDE, index / MAP_SIDE};
        unsigned id = FillObjectId(index);
        if (model.Running()) {
            if (model.objects.count(tile))
                model.RemoveRecord(OBJECT, tile);
            model.objects[tile] = id;
        }
        host.SendDeltaObject(id, tile.x, tile.y);
    }
    FinishOuterCall();
    nestingAllowed = allowed;
}

// The full-map storm starts with the list open on a full map.
void Storm::OpenOnFullMap()
{
    BeginStep();
    lastAction = "open the list on the full map";
    FillMap();
    if (!model.listOpen)
        SwitchOn(1);
    FinishOuterCall();
    host.PumpMessages();
    CheckInvariants();
}

// Closes what is open and resets the map, so the module holds no more than at start-up.
// The host answers no call out with actions of its own from here on.
void Storm::Settle()
{
    nestingAllowed = false;
    BeginStep();
    lastAction = "settle";
    if (!host.Running())
        ReloadAction();
    else if (model.lifecycle == SHUT_DOWN)
        StartAgain();
    if (model.optionsOpen) {
        CloseModelOptions();
        host.Beckon();
    }
    model.compassActive = false;
    CloseModelList();
    host.Activate(false);
    FinishOuterCall();
    ResetModelMap();
    host.SendServerLine("]cc");
    host.PumpMessages();
    CheckInvariants();
}

void Storm::ShutDown()
{
    nestingAllowed = false;
    BeginStep();
    ShutdownAction();
    FinishOuterCall();
    CheckCameraLines();
    CheckBoxes();
    CheckFile();
}

// Mostly tiles on the grid, sometimes just off it or negative as 16-bit numbers; on a full
// map the tiles spread over all of it.
unsigned Storm::Coordinate()
{
    int roll = Pick(100);
    if (Full() && roll < 50)
        return Pick(MAP_SIDE);
    if (roll < 88)
        return Pick(12);
    if (roll < 94)
        return Pick(200);
    const unsigned offGrid[] = {200, 201, 255, 0x7FFF, 0x8000, 0xFFFF, 0xFFFE};
    return offGrid[Pick(7)];
}

// Short names, names of every length around the 49 characters a record keeps, empty names.
std::string Storm::Name()
{
    static const char* stems[] = {"alpha", "Alpha", "BETA", "beta|two", "_under", "zed", "\xE9t\xE9", "[x]", "a"};
    std::string name = stems[Pick(9)];
    int roll = Pick(100);
    if (roll < 8)
        return "";
    if (roll < 24) {
        size_t length = 47 + Pick(6);
        name += std::string(length - std::min(length, name.size()), static_cast<char>('a' + Pick(26)));
        if (Chance(30))
            name[Pick(static_cast<int>(name.size()))] = '|';
    } else if (roll < 60) {
        name += std::to_string(Pick(20));
    }
    return name;
}

}  // namespace storm
