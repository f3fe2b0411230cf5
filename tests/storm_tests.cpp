// Seeded storms: thousands of random host events and user actions against the loaded module,
// with what a user and the host can see checked after every step against a model of what was
// reported: the list, the compass drawn on a canvas, the camera lines, the options dialog, the
// message boxes, the settings file, the fly timer and the GDI objects. The test answers the
// module's timers and delivers every tick itself, so a seed plays the same way each time.
// Storms run against a sound host, one whose disk fails saves at random, hosts that get their
// side of the contract wrong, and a re-entrant host that answers the module's calls out and
// message boxes with events and user actions of its own. After the last step the module must
// give back every heap block and GDI object it took and leave no window or timer behind. A
// failing run prints its seed; replay it alone, printing every step with --trace, with
//   storm_tests.exe --seed=N --steps=M [--host=NAME] [--trace]
#include "tests/support/KnownSettings.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Canvas.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/GdiRecorder.h"
#include "tests/support/KeptRowOrder.h"
#include "tests/support/ListWindowDriver.h"
#include "tests/support/ModuleRemains.h"
#include "tests/support/OptionsDialogDriver.h"
#include "tests/support/TestHost.h"
#include "tests/support/TimerRecorder.h"
#include "standin/library/StandInEvents.h"
#include "navigation/CameraFly.h"
#include "windows/Resource.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <random>

namespace {

unsigned commandLineSeed;
int commandLineSteps;
bool seedGiven;
std::string commandLineHost = "sound";
// Prints every step as it is played, for a replay that ends in a crash rather than a failure.
bool traceSteps;

const char TARGET_LOST[] = "\n(<> Tandrel: Target disappeared!\n";
const char SAVE_FAILED[] = "Couldn't write config file.";
const char OLD_HOST[] = "Warning: Tandrel is intended for proxy versions 1313 and above only.";

// The host a storm runs against, and what the model expects from it.
struct StormHost {
    const char* name;
    void (*prepare)(HostSetup& setup);
    bool diskFaults;        // saves meet faults on disk at random
    bool decodes;           // events that carry numbers reach the module
    bool sendsText;         // what the module injects reaches the client's stream
    bool reportsActive;     // HostSetActive reaches the host
    bool tellsFolder;       // the module can find "config.cfg"; otherwise every save fails
    bool warnsAtStart;      // the host's version is not known to be 1313 or later
    bool ownedByGameWindow; // the module knows the game window
    bool reentrant = false; // calls out and message boxes carry nested events and user actions
};

void SoundHost(HostSetup&) {}

const StormHost STORM_HOSTS[] = {
    {"sound", SoundHost, false, true, true, true, true, false, true},
    {"disk-faults", SoundHost, true, true, true, true, true, false, true},
    {"no-library", [](HostSetup& setup) { setup.supportLibrary = false; },
     false, false, false, false, false, true, false},
    {"no-function-table", [](HostSetup& setup) { setup.supportLibraryPath = "info-only\\QuorvaneModule.dll"; },
     false, false, false, false, false, true, true},
    {"no-host-record", [](HostSetup& setup) { setup.supportLibraryPath = "exports-only\\QuorvaneModule.dll"; },
     false, true, true, true, true, false, false},
    {"no-set-active", [](HostSetup& setup) { setup.emptySlots = {3}; }, false, true, true, false, true, false, true},
    {"no-module-folder", [](HostSetup& setup) { setup.emptySlots = {4}; }, false, true, true, true, false, false, true},
    {"no-decoder", [](HostSetup& setup) { setup.emptySlots = {8}; }, false, false, true, true, true, false, true},
    {"no-client-stream", [](HostSetup& setup) { setup.emptySlots = {9}; }, false, true, false, true, true, false, true},
    {"no-version", [](HostSetup& setup) { setup.emptySlots = {11}; }, false, true, true, true, true, true, true},
    {"no-game-window", [](HostSetup& setup) { setup.gameWindow = false; }, false, true, true, true, true, false, false},
    // Its disk fails saves too, so that the boxes of failed saves come up to carry actions.
    {"reentrant", SoundHost, true, true, true, true, true, false, true, true},
};

// How often the re-entrant host answers a call out or a box with an action of its own.
const int NESTED_IN_TEXT_PERCENT = 35;
const int NESTED_IN_SET_ACTIVE_PERCENT = 50;
const int NESTED_IN_BOX_PERCENT = 70;

const StormHost* HostNamed(const std::string& name)
{
    for (const StormHost& host : STORM_HOSTS)
        if (name == host.name)
            return &host;
    return nullptr;
}

enum Kind { DREAM = 0, OBJECT = 1 };

unsigned Fold(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') ? byte + 32 : byte;
}

// The order the list must keep, written out independently of the module's code.
int ReferenceNameOrder(const std::string& a, const std::string& b)
{
    for (size_t i = 0;; ++i) {
        unsigned x = i < a.size() ? Fold(a[i]) : 0;
        unsigned y = i < b.size() ? Fold(b[i]) : 0;
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

struct Tile {
    int x;
    int y;
    bool operator<(const Tile& other) const { return y != other.y ? y < other.y : x < other.x; }
    bool operator==(const Tile& other) const { return x == other.x && y == other.y; }
    bool OnMap() const { return x >= 0 && x < 200 && y >= 0 && y < 200; }
};

// The settings file's fields in file order: the list window's rectangle, the two column
// widths, the fly delay and the ten colours.
const int FIELD_COUNT = 17;
const int FLY_DELAY_FIELD = 6;
const int FIRST_COLOUR_FIELD = 7;
typedef std::array<DWORD, FIELD_COUNT> SettingsFields;
const SettingsFields DEFAULT_FIELDS = {125, 125, 350, 550, 105, 75, 100, 0x0000CB00, 0x00004B00, 0x00FFD800,
                                       0x00947D00, 0x000000FF, 0, 0x0000FF00, 0, 0x0000FF00, 0};


std::string FileBytes(const SettingsFields& fields)
{
    std::string bytes = "TAND";
    for (DWORD field : fields)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>(field >> shift);
    return bytes;
}

// What an options field reads as: decimal digits that fit in 32 bits, anything else 0.
DWORD FieldValue(const std::string& text)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    unsigned long long value = std::stoull(text);
    return value > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(value);
}

// Two base-95 digits from ' ', for the coordinate's 16 bits taken as a signed number.
std::string CoordinateDigits(int coordinate)
{
    int value = static_cast<short>(coordinate);
    return {static_cast<char>(value / 95 + 32), static_cast<char>(value % 95 + 32)};
}

std::string PositionLine(Tile tile)
{
    return "\n@" + CoordinateDigits(tile.x) + CoordinateDigits(tile.y) + "\n";
}

bool IsPositionLine(const std::string& text)
{
    return text.size() == 7 && text[0] == '\n' && text[1] == '@' && text[6] == '\n';
}

// The tile of a position line, for the tiles whose digits are printable.
bool DecodePositionLine(const std::string& line, Tile& tile)
{
    int digits[4];
    for (int i = 0; i < 4; ++i) {
        digits[i] = static_cast<unsigned char>(line[2 + i]) - 32;
        if (digits[i] < 0 || digits[i] > 94)
            return false;
    }
    tile = {digits[0] * 95 + digits[1], digits[2] * 95 + digits[3]};
    return true;
}

// A text for a failure message, its control bytes escaped.
std::string Shown(const std::string& text)
{
    std::string shown = "\"";
    for (unsigned char byte : text) {
        char escaped[8];
        if (byte == '\n')
            snprintf(escaped, sizeof escaped, "\\n");
        else if (byte == '"' || byte == '\\')
            snprintf(escaped, sizeof escaped, "\\%c", byte);
        else
            snprintf(escaped, sizeof escaped, (byte < 32 || byte > 126) ? "\\x%02X" : "%c", byte);
        shown += escaped;
    }
    return shown + "\"";
}

// The tile a flight step moves the camera to, written out from the flight's rules rather than
// the module's code: toward the target in the staggered plane (rows 16 units apart, tiles 62
// apart along a row, odd rows 31 to the left), the direction scaled to |ux| + |uy| = 1 and
// grown by the single-precision 1.05 until the candidate leaves the camera's tile. Tiles are
// 16-bit numbers taken as signed; the result is kept as its 16 bits.
Tile ReferenceFlyStep(Tile camera, Tile goal)
{
    auto planeX = [](int x, int y) { return (y % 2 != 0) ? 62 * x + 31 : 62 * (x + 1); };
    int cx = static_cast<short>(camera.x);
    int cy = static_cast<short>(camera.y);
    int gx = static_cast<short>(goal.x);
    int gy = static_cast<short>(goal.y);
    int fromX = planeX(cx, cy);
    int fromY = 16 * (cy + 1);
    int dx = planeX(gx, gy) - fromX;
    int dy = 16 * (gy + 1) - fromY;
    double n = std::abs(dx) + std::abs(dy);
    double ux = dx / n;
    double uy = dy / n;
    int nx = cx;
    int ny = cy;
    for (int tries = 0; tries < 10; ++tries) {
        int px = fromX + static_cast<int>(62 * ux);
        int py = fromY + static_cast<int>(32 * uy);
        ny = (py - 16) / 16;
        nx = (ny % 2 != 0) ? (px - 31) / 62 : (px - 62) / 62;
        if (static_cast<short>(nx) != cx || static_cast<short>(ny) != cy)
            break;
        ux *= static_cast<double>(1.05f);
        uy *= static_cast<double>(1.05f);
    }
    return {static_cast<unsigned short>(nx), static_cast<unsigned short>(ny)};
}

// A call out the module owes the host for the action being played, in the order it makes them:
// the lines of camera moves, the target-lost notice, and HostSetActive, which the list window's
// tear-down makes only if no new list window was opened meanwhile.
struct CallOut {
    enum What { LINE, NOTICE, SET_ACTIVE };
    What what;
    std::string text;
    int move;       // the camera move a line belongs to; 0 for the others
    bool endsMove;
    bool isStep;    // a flight step rather than a return to the player
    Tile camera;    // where the move leaves the camera once all its lines went out
};

std::string Describe(const std::deque<CallOut>& plan)
{
    if (plan.empty())
        return "nothing more";
    const CallOut& next = plan.front();
    return next.what == CallOut::SET_ACTIVE ? std::string("HostSetActive") : Shown(next.text);
}

// What the module must show, kept by the rules a user can read off the module's behaviour.
struct Model {
    std::map<Tile, std::string> dreams;
    std::map<Tile, unsigned> objects;
    bool listOpen = false;
    int mode = DREAM;
    bool hasTarget = false;
    Kind targetKind = DREAM;
    Tile target = {0, 0};
    bool flyEnabled = false;
    bool flying = false;
    bool compassActive = false;
    bool drawingOn = false;
    Tile player = {0, 0};
    Tile camera = {0, 0};
    bool cameraKnown = true;
    bool optionsOpen = false;
    SettingsFields settings = DEFAULT_FIELDS;
    std::string file;                 // what "config.cfg" must hold; empty while there is none
    // What the current step must have brought about.
    int expectedNotices = 0;
    int expectedStops = 0;
    int expectedBoxes = 0;
    int expectedActiveCalls = 0;
    bool expectMovement = false;
    // With a re-entrant host: the call outs the action being played still owes, in order.
    bool plansCallOuts = false;
    std::deque<CallOut> plan;
    int movesPlanned = 0;

    bool IsTarget(Kind kind, Tile tile) const { return hasTarget && targetKind == kind && target == tile; }

    // The lines of a flight step (equals, tilde, position, equals) or of a return to the player
    // (tilde, position, equals).
    void PlanMove(bool isStep, Tile tile)
    {
        if (!plansCallOuts)
            return;
        int move = ++movesPlanned;
        if (isStep)
            plan.push_back({CallOut::LINE, "\n=\n", move, false, isStep, tile});
        plan.push_back({CallOut::LINE, "\n~\n", move, false, isStep, tile});
        plan.push_back({CallOut::LINE, PositionLine(tile), move, false, isStep, tile});
        plan.push_back({CallOut::LINE, "\n=\n", move, true, isStep, tile});
    }

    void Plan(CallOut::What what, const std::string& text = std::string())
    {
        if (plansCallOuts)
            plan.push_back({what, text, 0, false, false, {0, 0}});
    }

    // The camera comes back to the player's tile once the return's lines are out.
    void StopFlight()
    {
        flying = false;
        ++expectedStops;
        PlanMove(false, player);
    }

    void RemoveRecord(Kind kind, Tile tile)
    {
        if (IsTarget(kind, tile)) {
            hasTarget = false;
            if (listOpen)
                flyEnabled = false;
            if (flying)
                StopFlight();
            ++expectedNotices;
            Plan(CallOut::NOTICE, TARGET_LOST);
        }
        if (kind == DREAM)
            dreams.erase(tile);
        else
            objects.erase(tile);
    }

    bool HoldsRecord(Kind kind, Tile tile) const
    {
        return kind == DREAM ? dreams.count(tile) != 0 : objects.count(tile) != 0;
    }

    std::vector<ListRow> Rows() const
    {
        std::vector<ListRow> rows;
        if (mode == DREAM)
            for (const auto& dream : dreams)
                rows.push_back({dream.second, std::to_string(dream.first.x) + ", " + std::to_string(dream.first.y)});
        else
            for (const auto& object : objects)
                rows.push_back({std::to_string(static_cast<int>(object.second)),
                                std::to_string(object.first.x) + ", " + std::to_string(object.first.y)});
        return rows;
    }
};

std::string StoredName(const std::string& reported)
{
    std::string name = reported.substr(0, std::min<size_t>(reported.find('\0'), 49));
    std::replace(name.begin(), name.end(), '|', ' ');
    return name;
}

// What a paint must leave as it found it on the host's device context.
struct ContextState {
    HGDIOBJ pen, brush, font;
    COLORREF textColour;
    UINT textAlign;
    int backgroundMode;
    bool operator==(const ContextState& o) const
    {
        return pen == o.pen && brush == o.brush && font == o.font && textColour == o.textColour &&
               textAlign == o.textAlign && backgroundMode == o.backgroundMode;
    }
};

ContextState StateOf(HDC dc)
{
    return {GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH), GetCurrentObject(dc, OBJ_FONT),
            GetTextColor(dc), GetTextAlign(dc), GetBkMode(dc)};
}

// The host's context as a game may leave it: objects and attributes of its own, none of them
// what the compass sets.
class HostCanvas {
public:
    HostCanvas() : canvas(640, 480)
    {
        pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
        brush = CreateSolidBrush(RGB(4, 5, 6));
        font = CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New");
        HDC dc = canvas.Dc();
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        SelectObject(dc, font);
        SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
        SetBkMode(dc, OPAQUE);
        SetTextColor(dc, RGB(7, 8, 9));
        before = StateOf(dc);
    }
    ~HostCanvas()
    {
        HDC dc = canvas.Dc();
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(pen);
        DeleteObject(brush);
        DeleteObject(font);
    }
    HDC Dc() const { return canvas.Dc(); }
    ContextState before;

private:
    Canvas canvas;
    HPEN pen;
    HBRUSH brush;
    HFONT font;
};

// What a storm got to see, for its figures and to show that its checks had work to do.
struct StormCounts {
    int faultsInjected = 0;
    int faultsOfKind[DISK_FAULT_KINDS] = {};
    int compassesDrawn = 0;
    int targetsLost = 0;
    int flightSteps = 0;
    int returnsToPlayer = 0;
    int saves = 0;
    int failedSaves = 0;
    size_t mostRows = 0;
    int nestedActions = 0;
    int movesGivenUp = 0;
};

class Storm {
public:
    // The module has started over a settings file with these fields.
    Storm(unsigned seed, TestHost& host, const StormHost& kind, GdiRecorder& gdi, AllocationCounter& allocations,
          TimerRecorder& timers, const SettingsFields& earlier)
        : random(seed), host(host), kind(kind), gdi(gdi), allocations(allocations), timers(timers),
          owner(kind.ownedByGameWindow ? host.GameWindow() : nullptr),
          faults(host.Module(), host.Folder())
    {
        if (kind.tellsFolder)
            model.settings = earlier;
        model.file = FileBytes(earlier);
        model.plansCallOuts = kind.reentrant;
    }

    // The host answers the module's calls out and message boxes; the boxes run its loop.
    void AnswerCallOuts()
    {
        host.duringClientText = [this](const std::string& text) { DuringClientText(text); };
        host.duringSetActive = [this](unsigned) { DuringSetActive(); };
        host.duringMessageBox = [this](const MessageBoxCall&) { DuringMessageBox(); };
        host.modalMessageBoxes = true;
    }

    void StopAnswering()
    {
        host.duringClientText = nullptr;
        host.duringSetActive = nullptr;
        host.duringMessageBox = nullptr;
        host.modalMessageBoxes = false;
    }

    void Run(int steps)
    {
        for (step = 0; step < steps && !testing::Test::HasFatalFailure(); ++step) {
            BeginStep();
            PlayOneStep();
            FinishOuterCall();
            lastAction += nestedLog;
            if (traceSteps)
                printf("step %d: %s\n", step, lastAction.c_str());
            host.PumpMessages();
            CheckInvariants();
            if (testing::Test::HasFailure())
                return;
        }
    }

    // Closes what is open and resets the map, so the module holds no more than at start-up.
    // The host answers no call out with actions of its own from here on.
    void Settle()
    {
        nestingAllowed = false;
        BeginStep();
        lastAction = "settle";
        if (model.optionsOpen) {
            host.Beckon();
            model.optionsOpen = false;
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

    void ShutDown()
    {
        nestingAllowed = false;
        BeginStep();
        lastAction = "shutdown";
        bool fault = MayInjectFault();
        Saved(fault);
        host.Shutdown();
        faults.Lift();
        FinishOuterCall();
        CheckCameraLines();
        CheckBoxes();
        CheckFile();
    }

    int step = 0;
    std::string lastAction;

private:
    int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }
    bool Chance(int percent) { return Pick(100) < percent; }

    // Mostly tiles on the grid, sometimes just off it or negative as 16-bit numbers.
    unsigned Coordinate()
    {
        int roll = Pick(100);
        if (roll < 88)
            return Pick(12);
        if (roll < 94)
            return Pick(200);
        const unsigned offGrid[] = {200, 201, 255, 0x7FFF, 0x8000, 0xFFFF, 0xFFFE};
        return offGrid[Pick(7)];
    }

    // Short names, names of every length around the 49 characters a record keeps, empty names.
    std::string Name()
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

    ListWindowDriver List() { return ListWindowDriver(owner); }

    void AddDream()
    {
        Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
        if (Chance(3)) {
            unsigned char area[DREAM_NAME_AREA_SIZE];
            std::memset(area, 'n', sizeof area);
            lastAction = "dream with no terminator at " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
            AddModelDream(tile, std::string(49, 'n'));
            host.SendDreamPayload(area, tile.x, tile.y);
            return;
        }
        std::string name = Name();
        lastAction = "dream \"" + name + "\" at " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        if (!name.empty())
            AddModelDream(tile, StoredName(name));
        host.SendDream(name.c_str(), tile.x, tile.y);
    }

    void AddModelDream(Tile tile, const std::string& name)
    {
        if (!kind.decodes || !tile.OnMap())
            return;
        if (model.dreams.count(tile))
            model.RemoveRecord(DREAM, tile);
        model.dreams[tile] = name;
    }

    void RemoveDream()
    {
        Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
        lastAction = "remove dream at " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        if (kind.decodes && model.dreams.count(tile))
            model.RemoveRecord(DREAM, tile);
        host.SendDreamRemove(tile.x, tile.y);
    }

    void DeltaObject()
    {
        Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
        const unsigned ids[] = {0, 0, 1, 2, 3, 77, 0x7FFFFF, 0xFF800000, 0xFFFFFFFF};
        unsigned id = ids[Pick(9)];
        lastAction = "delta object " + std::to_string(id) + " at " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        if (kind.decodes && tile.OnMap()) {
            if (model.objects.count(tile))
                model.RemoveRecord(OBJECT, tile);
            if (id != 0)
                model.objects[tile] = id;
        }
        host.SendDeltaObject(id, tile.x, tile.y);
    }

    void Position()
    {
        Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
        lastAction = "position " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        bool secondCode = Chance(50);
        if (kind.decodes) {
            model.player = tile;
            // During a flight the camera follows once the lines of its return are out.
            if (model.flying) {
                model.StopFlight();
            } else {
                model.camera = tile;
                model.cameraKnown = true;
            }
        }
        host.SendPosition(tile.x, tile.y, secondCode);
    }

    // The server's reports that matter most land on the target's own tile: a removal, the same
    // landmark reported again, or a landmark of the other kind, which leaves the target alone.
    void HitTarget()
    {
        if (!model.hasTarget) {
            ListAction();
            return;
        }
        Tile tile = model.target;
        std::string at = " on the target's tile " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        bool dream = (model.targetKind == DREAM) != Chance(25);
        int roll = Pick(100);
        if (roll < 40) {
            lastAction = (dream ? "remove dream" : "remove delta object") + at;
            if (kind.decodes && model.HoldsRecord(dream ? DREAM : OBJECT, tile))
                model.RemoveRecord(dream ? DREAM : OBJECT, tile);
            if (dream)
                host.SendDreamRemove(tile.x, tile.y);
            else
                host.SendDeltaObject(0, tile.x, tile.y);
        } else if (dream) {
            std::string name = model.dreams.count(tile) ? model.dreams[tile] : "again";
            lastAction = "dream \"" + name + "\"" + at;
            AddModelDream(tile, name);
            host.SendDream(name.c_str(), tile.x, tile.y);
        } else {
            unsigned id = model.objects.count(tile) ? model.objects[tile] : 42;
            lastAction = "delta object " + std::to_string(id) + at;
            if (kind.decodes) {
                if (model.objects.count(tile))
                    model.RemoveRecord(OBJECT, tile);
                model.objects[tile] = id;
            }
            host.SendDeltaObject(id, tile.x, tile.y);
        }
    }

    void ResetModelMap()
    {
        model.flying = false;
        model.dreams.clear();
        model.objects.clear();
        model.hasTarget = false;
    }

    void ServerLine()
    {
        const char* lines[] = {"]cc", "]cc more", "]ccc", "]cC", "]c", "]", "", "x]cc", "]Cc", " ]cc", "]c\xE3", "hello"};
        const char* line = lines[Pick(12)];
        lastAction = std::string("server line \"") + line + "\"";
        if (std::strncmp(line, "]cc", 3) == 0)
            ResetModelMap();
        host.SendServerLine(line);
    }

    // Codes the module does not know, and codes it knows with no payload at all.
    void UnknownEvent()
    {
        if (Chance(30)) {
            const unsigned codes[] = {HM_PAINT, HM_SERVER_LINE, HM_POSITION_A, HM_POSITION_B, HM_DELTA_OBJECT,
                                      HM_DREAM_ADD, HM_DREAM_REMOVE};
            unsigned code = codes[Pick(7)];
            lastAction = "event " + std::to_string(code) + " without a payload";
            host.MessagePump(code, nullptr);
            return;
        }
        unsigned char payload[2060] = {};
        const unsigned codes[] = {0, 4, 6, 1041, 1043, 1061, 1108, 1110, 1121, 1140, 1142, 1145, 1155, 1157, 0xFFFFFFFF};
        unsigned code = codes[Pick(15)];
        lastAction = "unknown event " + std::to_string(code);
        host.MessagePump(code, payload);
    }

    // Only the low byte of Activate's argument says on or off.
    void Switch()
    {
        const unsigned onArguments[] = {1, 1, 0x80, 0x101, 0xFFFFFFFF};
        const unsigned offArguments[] = {0, 0, 0x100, 0xFFFFFF00};
        if (Chance(50)) {
            unsigned argument = onArguments[Pick(5)];
            lastAction = "activate " + std::to_string(argument);
            model.compassActive = true;
            if (!model.listOpen) {
                model.listOpen = true;
                model.flyEnabled = false;
            }
            host.ActivateRaw(argument);
        } else {
            unsigned argument = offArguments[Pick(4)];
            lastAction = "deactivate " + std::to_string(argument);
            model.compassActive = false;
            CloseModelList();
            ClosingList([&] { host.ActivateRaw(argument); });
        }
    }

    // The list window forgets its target and ends a flight before the host hears it is off.
    void CloseModelList()
    {
        if (!model.listOpen)
            return;
        model.listOpen = false;
        model.hasTarget = false;
        if (model.flying)
            model.StopFlight();
        if (!kind.reportsActive)
            return;
        if (model.plansCallOuts)
            model.Plan(CallOut::SET_ACTIVE);
        else
            ++model.expectedActiveCalls;
    }

    // While a list window is torn down it is still among the thread's windows, hidden; once a
    // nested action opened a new one the test could not tell which of the two it drives, and a
    // user cannot reach the hidden one, so nested actions leave the list alone meanwhile and
    // report a position instead.
    void ClosingList(const std::function<void()>& close)
    {
        bool wasClosing = closingList;
        closingList = true;
        close();
        closingList = wasClosing;
    }

    void Resize()
    {
        const int sizes[][2] = {{640, 480}, {320, 240}, {800, 600}, {200, 150}, {0, 0}, {1, 1}, {1000, 700}};
        int pick = Pick(7);
        lastAction = "resize to " + std::to_string(sizes[pick][0]) + " by " + std::to_string(sizes[pick][1]);
        host.Resize(sizes[pick][0], sizes[pick][1]);
    }

    void ListAction()
    {
        if (!model.listOpen) {
            Switch();
            return;
        }
        if (closingList) {
            Position();
            return;
        }
        ListWindowDriver list = List();
        int roll = Pick(100);
        if (roll < 15) {
            // Mostly the other mode; the one already shown must change nothing.
            int mode = Chance(70) ? 1 - model.mode : model.mode;
            lastAction = "choose mode " + std::to_string(mode);
            if (mode != model.mode) {
                model.mode = mode;
                if (mode == OBJECT)
                    model.hasTarget = false;
            }
            list.ChooseMode(mode);
        } else if (roll < 45) {
            SelectRow(list);
        } else if (roll < 55) {
            int row = list.SelectedRow();
            if (row < 0)
                return;
            lastAction = "deselect row " + std::to_string(row);
            Tile tile = RowTile(list, row);
            if (model.IsTarget(model.mode == DREAM ? DREAM : OBJECT, tile)) {
                model.hasTarget = false;
                if (!model.flying)
                    model.flyEnabled = false;
            }
            list.DeselectRow(row);
        } else if (roll < 70) {
            ClickFly(list);
        } else if (roll < 95) {
            Ticks(list);
        } else {
            lastAction = "close box";
            CloseModelList();
            ClosingList([&] { list.Close(); });
        }
    }

    void SelectRow(ListWindowDriver& list)
    {
        int count = list.RowCount();
        if (count == 0)
            return;
        int row = Pick(count);
        lastAction = "select row " + std::to_string(row);
        Tile tile = RowTile(list, row);
        model.hasTarget = true;
        model.targetKind = model.mode == DREAM ? DREAM : OBJECT;
        model.target = tile;
        model.flyEnabled = true;
        list.SelectRow(row);
    }

    void ClickFly(ListWindowDriver& list)
    {
        if (!list.FlyEnabled())
            return;
        lastAction = model.flying ? "click stop" : "click fly";
        if (model.flying) {
            model.StopFlight();
        } else {
            model.expectMovement = CameraAwayFromTarget();
            model.flying = model.hasTarget;
            PlanFlightStep();
        }
        list.ClickFly();
    }

    void Ticks(ListWindowDriver& list)
    {
        // A nested action is one host call; the first tick may already end the flight.
        int ticks = nesting ? 1 : 1 + Pick(4);
        lastAction = std::to_string(ticks) + " ticks";
        if (!kind.reentrant) {
            model.expectMovement = model.flying && CameraAwayFromTarget();
            list.Tick(ticks);
            return;
        }
        // One tick at a time, each with the call outs it owes, in the window the ticks began
        // in: the calls inside a tick may close it or open another.
        for (int tick = 0; tick < ticks && model.listOpen && List().Window() == list.Window(); ++tick) {
            PlanFlightStep();
            list.Tick();
            if (!nesting)
                FinishOuterCall();
        }
    }

    // The re-entrant host's storm keeps flights going, where the module calls out the most:
    // it opens the list, picks a target, flies and lets the timer tick.
    void FlightAction()
    {
        if (!model.listOpen) {
            Switch();
            return;
        }
        ListWindowDriver list = List();
        if (!model.hasTarget || Chance(10))
            SelectRow(list);
        else if (!model.flying || Chance(5))
            ClickFly(list);
        else
            Ticks(list);
    }

    bool CameraAwayFromTarget() const
    {
        return model.hasTarget && model.cameraKnown && !(model.camera == model.target);
    }

    // A running flight with a target away from the camera steps toward it.
    void PlanFlightStep()
    {
        if (!model.plansCallOuts || !model.flying || !model.hasTarget || model.camera == model.target)
            return;
        model.PlanMove(true, ReferenceFlyStep(model.camera, model.target));
    }

    Tile RowTile(const ListWindowDriver& list, int row)
    {
        std::string coords = list.Rows()[row].coords;
        Tile tile;
        sscanf(coords.c_str(), "%d, %d", &tile.x, &tile.y);
        return tile;
    }

    void Beckon()
    {
        lastAction = model.optionsOpen ? "beckon to close" : "beckon to open";
        host.Beckon();
        model.optionsOpen = !model.optionsOpen;
        if (model.optionsOpen) {
            ++optionsOpened;
            CheckOptionsShowSettings();
        }
    }

    // Opens the dialog, or works it: OK after typing, Cancel, its close box, Beckon again.
    void OptionsAction()
    {
        if (!model.optionsOpen) {
            Beckon();
            return;
        }
        OptionsDialogDriver options(owner);
        ASSERT_TRUE(options.Exists());
        int roll = Pick(100);
        if (roll < 15) {
            Beckon();
            return;
        }
        if (roll < 35) {
            lastAction = "options cancel";
            model.optionsOpen = false;
            options.ClickCancel();
        } else if (roll < 45) {
            lastAction = "options close box";
            model.optionsOpen = false;
            // The dialog manager answers the close box with a Cancel that it posts; the host's
            // loop delivers it, also inside a call out.
            SendMessageA(options.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
            host.PumpMessages();
        } else {
            ConfirmOptions(options);
        }
    }

    // The fields are taken and saved before the box of a failed save; the dialog closes after
    // it, unless a call from inside the box closed it already. While the box is up the dialog
    // takes no second OK.
    void ConfirmOptions(OptionsDialogDriver& options)
    {
        SettingsFields typed = model.settings;
        TypeIntoOptions(options, typed);
        if (confirming) {
            lastAction = "options OK while the last OK is still saving";
            options.ClickOk();
            return;
        }
        bool fault = MayInjectFault();
        lastAction = "options OK" + (fault ? std::string(" with ") + faultName : std::string());
        model.settings = typed;
        for (int colour = 0; colour < 10; ++colour)
            model.settings[FIRST_COLOUR_FIELD + colour] &= 0x00FFFFFF;
        bool boxShown = Saved(fault);
        // The host's own boxes are answered from the box's hook; one shown from inside a nested
        // action has no hook to answer it, so the answer waits for it.
        if (boxShown && nesting)
            host.AnswerMessageBox();
        int dialog = optionsOpened;
        confirming = true;
        options.ClickOk();
        confirming = false;
        faults.Lift();
        if (model.optionsOpen && optionsOpened == dialog)
            model.optionsOpen = false;
    }

    // The user types a few fields; the fields read as OK will read them.
    void TypeIntoOptions(OptionsDialogDriver& options, SettingsFields& fields)
    {
        const char* delays[] = {"0", "1", "15", "100", "4294967295", "4294967296", "", "0010"};
        const char* components[] = {"0", "7", "128", "255", "256", "300", "", "99999", "4294967295"};
        for (int edits = Pick(5); edits > 0; --edits) {
            if (Chance(20)) {
                std::string text = delays[Pick(8)];
                options.SetField(IDC_FLY_DELAY, text);
                fields[FLY_DELAY_FIELD] = FieldValue(text);
                continue;
            }
            int colour = Pick(10);
            int component = Pick(3);
            std::string text = components[Pick(9)];
            options.SetField(COLOUR_EDITS[colour][component], text);
            DWORD& field = fields[FIRST_COLOUR_FIELD + colour];
            int shift = 8 * component;
            field = (field & ~(0xFFu << shift)) | (FieldValue(text) & 0xFF) << shift;
        }
    }

    // A save that meets a fault, or a host that tells no folder, leaves the file as it was and
    // shows the box once; any other save writes the settings in force. True when the box comes.
    bool Saved(bool fault)
    {
        ++counts.saves;
        if (fault || !kind.tellsFolder) {
            ++model.expectedBoxes;
            ++counts.failedSaves;
            return true;
        }
        model.file = FileBytes(model.settings);
        return false;
    }

    bool MayInjectFault()
    {
        if (!kind.diskFaults || !Chance(50))
            return false;
        DiskFault fault = static_cast<DiskFault>(Pick(DISK_FAULT_KINDS));
        faultName = DiskFaultName(fault);
        faults.Inject(fault);
        ++counts.faultsInjected;
        ++counts.faultsOfKind[fault];
        return true;
    }

    // The options dialog costs the most time of all; storms that fault the disk need its saves.
    void PlayOneStep()
    {
        if (kind.reentrant && Chance(30)) {
            FlightAction();
            return;
        }
        if (Chance(kind.diskFaults ? 10 : 3)) {
            OptionsAction();
            return;
        }
        int roll = Pick(100);
        if (roll < 6)
            HitTarget();
        else if (roll < 24)
            AddDream();
        else if (roll < 31)
            RemoveDream();
        else if (roll < 46)
            DeltaObject();
        else if (roll < 51)
            Position();
        else if (roll < 54)
            ServerLine();
        else if (roll < 56)
            UnknownEvent();
        else if (roll < 60)
            Switch();
        else if (roll < 63)
            Resize();
        else if (roll < 65)
            Drawing();
        else
            ListAction();
    }

    void Drawing()
    {
        bool on = Chance(70);
        lastAction = on ? "drawing on" : "drawing off";
        model.drawingOn = on;
        host.SendDrawing(on);
    }

    // One action from inside a call out or a message box: host events, the switches, and the
    // user's actions on the module's windows, a paint checked as every step's is.
    void PlayNestedAction()
    {
        int roll = Pick(100);
        if (roll < 12)
            HitTarget();
        else if (roll < 22)
            AddDream();
        else if (roll < 28)
            RemoveDream();
        else if (roll < 35)
            DeltaObject();
        else if (roll < 45)
            Position();
        else if (roll < 49)
            ServerLine();
        else if (roll < 52)
            Drawing();
        else if (roll < 55)
            Resize();
        else if (roll < 62) {
            lastAction = "paint";
            CheckPaint();
        } else if (roll < 70)
            Switch();
        else if (roll < 78)
            OptionsAction();
        else
            ListAction();
    }

    // A nested action's own call outs are made one after the other, with no action inside them,
    // so they are checked in full when it returns.
    void RunNested(const std::string& where)
    {
        std::string outerAction = lastAction;
        std::deque<CallOut> outerPlan;
        std::swap(outerPlan, model.plan);
        size_t textsBefore = host.clientTexts.size();
        nesting = true;
        PlayNestedAction();
        nesting = false;
        ++counts.nestedActions;
        nestedLog += "; inside " + where + ": " + lastAction;
        lastAction = outerAction;
        CheckNestedCallOuts(textsBefore);
        std::swap(outerPlan, model.plan);
    }

    void CheckNestedCallOuts(size_t textsBefore)
    {
        const std::vector<std::string>& texts = host.clientTexts;
        size_t at = textsBefore;
        for (const CallOut& callOut : model.plan) {
            if (callOut.what == CallOut::SET_ACTIVE) {
                if (!model.listOpen)
                    ++model.expectedActiveCalls;
                continue;
            }
            if (at == texts.size() || texts[at] != callOut.text) {
                ADD_FAILURE() << "a nested action sent " << (at == texts.size() ? "nothing more" : Shown(texts[at]))
                              << " where the model expects " << Shown(callOut.text);
                callOutsBroken = true;
                break;
            }
            ++at;
            Sent(callOut);
            if (callOut.endsMove)
                FinishMove(callOut);
        }
        if (!callOutsBroken && at != texts.size()) {
            ADD_FAILURE() << "a nested action sent " << Shown(texts[at]) << " beyond what the model expects";
            callOutsBroken = true;
        }
        textsAccounted = texts.size();
        model.plan.clear();
    }

    void Sent(const CallOut& callOut)
    {
        if (callOut.what == CallOut::NOTICE)
            ++counts.targetsLost;
    }

    void FinishMove(const CallOut& callOut)
    {
        model.camera = callOut.camera;
        model.cameraKnown = true;
        if (callOut.isStep)
            ++counts.flightSteps;
        else
            ++counts.returnsToPlayer;
    }

    // What a camera move is sent for; after a line that leaves any of it changed, the module
    // gives the rest of the move up.
    struct FlightState {
        bool flying;
        Tile camera;
        Tile player;
        bool operator==(const FlightState& o) const { return flying == o.flying && camera == o.camera && player == o.player; }
    };

    FlightState CurrentFlight() const { return {model.flying, model.camera, model.player}; }

    // Mostly one action, sometimes a few: the host's loop may have several messages waiting.
    int NestedActionCount() { return Chance(25) ? 2 + Pick(2) : 1; }

    void MayNest(const std::string& where, int percent)
    {
        if (!nestingAllowed || callOutsBroken || !Chance(percent))
            return;
        for (int actions = NestedActionCount(); actions > 0 && !callOutsBroken; --actions)
            RunNested(where);
    }

    // Each text of the outer action must be the next one the model expects.
    void DuringClientText(const std::string& text)
    {
        if (nesting || callOutsBroken)
            return;
        if (model.plan.empty() || model.plan.front().what == CallOut::SET_ACTIVE || model.plan.front().text != text) {
            ADD_FAILURE() << "the module sent " << Shown(text) << " where the model expects " << Describe(model.plan);
            callOutsBroken = true;
            return;
        }
        CallOut callOut = model.plan.front();
        model.plan.pop_front();
        ++textsAccounted;
        Sent(callOut);
        FlightState sentFor = CurrentFlight();
        MayNest("the text " + Shown(text), NESTED_IN_TEXT_PERCENT);
        if (callOut.move == 0)
            return;
        if (!(CurrentFlight() == sentFor)) {
            while (!model.plan.empty() && model.plan.front().move == callOut.move)
                model.plan.pop_front();
            ++counts.movesGivenUp;
        } else if (callOut.endsMove) {
            FinishMove(callOut);
        }
    }

    void DuringSetActive()
    {
        if (nesting || callOutsBroken)
            return;
        if (model.plan.empty() || model.plan.front().what != CallOut::SET_ACTIVE) {
            ADD_FAILURE() << "the module called HostSetActive where the model expects " << Describe(model.plan);
            callOutsBroken = true;
            return;
        }
        if (model.listOpen) {
            ADD_FAILURE() << "the module told the host it is off while a new list window is open";
            callOutsBroken = true;
            return;
        }
        model.plan.pop_front();
        ++model.expectedActiveCalls;
        MayNest("HostSetActive", NESTED_IN_SET_ACTIVE_PERCENT);
    }

    // The save that failed is over when its box comes up: saves from inside the box meet only
    // faults of their own. The actions run from the box's loop, as the host's messages do, all
    // from one posted message: the loops that the test host's exports run after each call would
    // otherwise play the next one in the middle of the one before.
    void DuringMessageBox()
    {
        if (nesting)
            return;
        faults.Lift();
        int actions = nestingAllowed && !callOutsBroken && Chance(NESTED_IN_BOX_PERCENT) ? NestedActionCount() : 0;
        host.PostHostAction([this, actions] {
            for (int action = 0; action < actions && !callOutsBroken; ++action)
                RunNested("the box of a failed save");
            host.AnswerMessageBox();
        });
    }

    // After the host call of an outer action: what is left of its plan must be owed no more.
    // HostSetActive is owed only while no list window is open.
    void FinishOuterCall()
    {
        while (!model.plan.empty() && !callOutsBroken) {
            CallOut callOut = model.plan.front();
            model.plan.pop_front();
            if (callOut.what != CallOut::SET_ACTIVE) {
                ADD_FAILURE() << "the module did not send " << Shown(callOut.text);
                callOutsBroken = true;
            } else if (!model.listOpen) {
                ADD_FAILURE() << "the module did not tell the host that it is off";
                callOutsBroken = true;
            }
        }
        model.plan.clear();
    }

    void BeginStep()
    {
        textsSeen = host.clientTexts.size();
        boxesSeen = host.messageBoxes.size();
        activeCallsSeen = host.activeCalls.size();
        flyingBefore = model.flying;
        model.expectedNotices = 0;
        model.expectedStops = 0;
        model.expectedBoxes = 0;
        model.expectedActiveCalls = 0;
        model.expectMovement = false;
        gdi.calls.clear();
        nestedLog.clear();
    }

    // With a re-entrant host the camera moves of an action and of the actions nested in it come
    // interleaved, so the stream cannot be read back as whole moves afterwards. Instead the model
    // says, before each host call, which call outs the module owes (the lines of each move with
    // the flight step's tile worked out by ReferenceFlyStep, the notices, HostSetActive), and
    // each text is checked against it as it comes: exactly, in order. A move whose lines let the
    // host change the flight, the camera or the player is owed no further; a nested action's
    // own call outs are checked in full when it returns. Every text sent must have been owed.
    void CheckCameraLines()
    {
        if (!kind.reentrant) {
            CheckTexts();
            return;
        }
        EXPECT_EQ(textsAccounted, host.clientTexts.size()) << "texts the model does not account for";
    }

    // The client's stream holds flight steps (equals, tilde, position, equals lines), returns
    // to the player (tilde, position, equals lines) and target-lost notices, nothing else.
    void CheckTexts()
    {
        const std::vector<std::string>& texts = host.clientTexts;
        if (!kind.sendsText) {
            EXPECT_EQ(textsSeen, texts.size()) << "text reached a host that takes none";
            if (model.flying || flyingBefore)
                model.cameraKnown = false;
            if (model.expectedStops > 0 && !model.flying) {
                model.camera = model.player;
                model.cameraKnown = true;
            }
            return;
        }
        int notices = 0;
        int stops = 0;
        int steps = 0;
        for (size_t i = textsSeen; i < texts.size();) {
            if (texts[i] == TARGET_LOST) {
                ++notices;
                ++i;
                continue;
            }
            bool isStep = texts[i] == "\n=\n";
            if (isStep)
                ++i;
            ASSERT_LT(i + 2, texts.size()) << "a camera move cut short";
            ASSERT_EQ("\n~\n", texts[i]) << "text " << i << " is no camera line or notice";
            ASSERT_TRUE(IsPositionLine(texts[i + 1])) << "unexpected client text of " << texts[i + 1].size() << " bytes";
            ASSERT_EQ("\n=\n", texts[i + 2]) << "a camera move without its closing equals line";
            const std::string& line = texts[i + 1];
            i += 3;
            if (!isStep) {
                ++stops;
                EXPECT_EQ(PositionLine(model.player), line) << "the camera went back elsewhere than the player's tile";
                model.camera = model.player;
                model.cameraKnown = true;
                continue;
            }
            ++steps;
            Tile next;
            bool decoded = DecodePositionLine(line, next);
            if (model.cameraKnown && model.camera.OnMap()) {
                Tile from = model.camera;
                ASSERT_TRUE(decoded && next.OnMap()) << "a flight step left the map";
                EXPECT_FALSE(next == from) << "a flight step that stays on its tile";
                EXPECT_TRUE(std::abs(next.x - from.x) <= 2 && std::abs(next.y - from.y) <= 2)
                    << "a flight step from " << from.x << ", " << from.y << " to " << next.x << ", " << next.y;
            }
            model.camera = next;
            model.cameraKnown = decoded && next.OnMap();
        }
        counts.targetsLost += notices;
        counts.returnsToPlayer += stops;
        counts.flightSteps += steps;
        EXPECT_EQ(model.expectedNotices, notices) << "target-lost notices";
        EXPECT_EQ(model.expectedStops, stops) << "returns of the camera to the player";
        if (!flyingBefore && !model.flying && model.expectedStops == 0) {
            EXPECT_EQ(0, steps) << "flight steps while no flight runs";
        }
        if (model.expectMovement) {
            EXPECT_LT(0, steps) << "the flight did not move toward its target";
        }
    }

    void CheckList()
    {
        ListWindowDriver list = List();
        ASSERT_EQ(model.listOpen, list.Exists());
        if (!model.listOpen)
            return;
        EXPECT_EQ(model.mode, list.ModeShown());
        std::vector<ListRow> rows = list.Rows();
        ExpectRowOrderKept(host.Module(), list.List());
        counts.mostRows = std::max(counts.mostRows, rows.size());
        for (size_t i = 1; i < rows.size(); ++i) {
            bool ordered = model.mode == DREAM
                               ? ReferenceNameOrder(rows[i - 1].text, rows[i].text) <= 0
                               : static_cast<unsigned>(std::stol(rows[i - 1].text)) <= static_cast<unsigned>(std::stol(rows[i].text));
            EXPECT_TRUE(ordered) << "rows " << i - 1 << " and " << i << " out of order: " << rows[i - 1] << " " << rows[i];
        }
        std::vector<ListRow> expected = model.Rows();
        auto byCoords = [](const ListRow& a, const ListRow& b) { return a.coords != b.coords ? a.coords < b.coords : a.text < b.text; };
        std::sort(rows.begin(), rows.end(), byCoords);
        std::sort(expected.begin(), expected.end(), byCoords);
        EXPECT_EQ(expected, rows) << "the rows differ from what was reported and not removed";
        EXPECT_EQ(model.flyEnabled, list.FlyEnabled()) << "Fly button enabled state";
        EXPECT_EQ(model.flying ? "Stop" : "Fly", list.FlyText());
    }

    // With a target, the compass on and drawing allowed, the compass names the target's tile,
    // which still holds a record of its kind, and the camera's; otherwise nothing is drawn.
    // Either way the host's context is put back and the module keeps its six objects.
    void CheckPaint()
    {
        size_t callsBefore = gdi.calls.size();
        host.Paint(canvas.Dc());
        EXPECT_TRUE(canvas.before == StateOf(canvas.Dc())) << "the paint did not put the host's context back";
        std::vector<std::string> texts;
        int drawingCalls = 0;
        for (size_t i = callsBefore; i < gdi.calls.size(); ++i) {
            const GdiCall& call = gdi.calls[i];
            if (call.function == "ExtTextOutA")
                texts.push_back(call.text);
            drawingCalls += call.function == "ExtTextOutA" || call.function == "Ellipse" || call.function == "SelectObject";
        }
        bool drawn = model.compassActive && model.drawingOn && model.hasTarget;
        if (!drawn) {
            EXPECT_EQ(0, drawingCalls) << "drew with " << (model.hasTarget ? "the compass off" : "no target");
        } else {
            ++counts.compassesDrawn;
            EXPECT_TRUE(model.HoldsRecord(model.targetKind, model.target)) << "the model's target has no record";
            ASSERT_EQ(6u, texts.size()) << "compass texts";
            std::string them = "Them: " + std::to_string(model.target.x) + " , " + std::to_string(model.target.y);
            EXPECT_EQ(them, texts[4]);
            EXPECT_EQ(them, texts[5]);
            if (model.cameraKnown) {
                std::string you = "You:    " + std::to_string(static_cast<unsigned short>(model.camera.x)) + " , " +
                                  std::to_string(static_cast<unsigned short>(model.camera.y));
                EXPECT_EQ(you, texts[2]);
            }
        }
        EXPECT_EQ(6u, gdi.live.size()) << "the module's pens, brush and fonts";
        EXPECT_TRUE(gdi.strayDeletions.empty()) << "deleted an object it did not own";
    }

    // The fly timer runs exactly while a flight runs, on the list window, at the delay in force.
    void CheckFlyTimer()
    {
        std::vector<RecordedTimer> running = timers.Running();
        if (!model.flying) {
            EXPECT_TRUE(running.empty()) << running.size() << " timers running with no flight";
            return;
        }
        ASSERT_EQ(1u, running.size()) << "timers running during a flight";
        EXPECT_EQ(List().Window(), running[0].window);
        EXPECT_EQ(FLY_TIMER_ID, running[0].id);
        EXPECT_EQ(model.settings[FLY_DELAY_FIELD], running[0].period) << "the fly timer's period";
    }

    void CheckOptionsShowSettings()
    {
        OptionsDialogDriver options(owner);
        ASSERT_TRUE(options.Exists());
        EXPECT_EQ(std::to_string(model.settings[FLY_DELAY_FIELD]), options.Field(IDC_FLY_DELAY));
        for (int colour = 0; colour < 10; ++colour)
            for (int component = 0; component < 3; ++component)
                EXPECT_EQ(std::to_string(model.settings[FIRST_COLOUR_FIELD + colour] >> (8 * component) & 0xFF),
                          options.Field(COLOUR_EDITS[colour][component]))
                    << "colour " << colour << " component " << component;
    }

    void CheckBoxes()
    {
        ASSERT_EQ(boxesSeen + model.expectedBoxes, host.messageBoxes.size()) << "message boxes";
        for (size_t i = boxesSeen; i < host.messageBoxes.size(); ++i) {
            const MessageBoxCall& box = host.messageBoxes[i];
            EXPECT_EQ(SAVE_FAILED, box.text);
            EXPECT_EQ("Oops!", box.caption);
            EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), box.style);
            EXPECT_EQ(owner, box.owner);
        }
    }

    void CheckFile()
    {
        EXPECT_EQ(model.file, ReadFileBytes(host.ConfigPath())) << "\"config.cfg\" differs from the last good save";
    }

    void CheckInvariants()
    {
        CheckCameraLines();
        CheckList();
        EXPECT_EQ(model.optionsOpen ? 1 : 0, OptionsDialogDriver::CountOpen(owner)) << "options dialogs open";
        CheckFlyTimer();
        CheckPaint();
        CheckBoxes();
        ASSERT_EQ(activeCallsSeen + model.expectedActiveCalls, host.activeCalls.size()) << "HostSetActive calls";
        for (size_t i = activeCallsSeen; i < host.activeCalls.size(); ++i) {
            EXPECT_EQ(host.Module(), host.activeCalls[i].module);
            EXPECT_EQ(0u, host.activeCalls[i].flag);
        }
        CheckFile();
        EXPECT_EQ(0u, allocations.Overruns()) << "heap blocks written past their end";
    }

    std::mt19937 random;
    TestHost& host;
    const StormHost& kind;
    GdiRecorder& gdi;
    AllocationCounter& allocations;
    TimerRecorder& timers;
    HWND owner;
    HostCanvas canvas;
    Model model;
    DiskFaults faults;
    std::string faultName;
    size_t textsSeen = 0;
    size_t boxesSeen = 0;
    size_t activeCallsSeen = 0;
    bool flyingBefore = false;
    // The re-entrant host's state: a nested action is running; an OK is saving; a list window
    // is being torn down; options dialogs opened so far; nested actions still to be played.
    bool nesting = false;
    bool confirming = false;
    bool closingList = false;
    int optionsOpened = 0;
    bool nestingAllowed = true;
    bool callOutsBroken = false;
    size_t textsAccounted = 0;
    std::string nestedLog;

public:
    StormCounts counts;
};

// A player's settings from an earlier run, with colours that use all four bytes.
SettingsFields EarlierSettings(unsigned seed)
{
    std::mt19937 random(seed);
    SettingsFields fields = DEFAULT_FIELDS;
    const DWORD delays[] = {0, 1, 20, 100, 250, 0xFFFFFFFF};
    fields[FLY_DELAY_FIELD] = delays[random() % 6];
    for (int colour = FIRST_COLOUR_FIELD; colour < FIELD_COUNT; ++colour)
        fields[colour] = static_cast<DWORD>(random());
    return fields;
}

// Plays the storm in a fresh host, then settles the module and shuts it down: it must hold no
// more heap blocks than after OnLoad and exactly its six GDI objects, and after Shutdown none
// of its objects, windows or timers.
void RunStorm(const StormHost& kind, unsigned seed, int steps)
{
    GdiRecorder gdi;
    AllocationCounter allocations;
    TimerRecorder timers;
    TestHost host;
    kind.prepare(host.setup);
    host.setup.moduleLoaded = [&](HMODULE module) {
        gdi.Install(module);
        allocations.Install(module);
        timers.Install(module);
    };
    SettingsFields earlier = EarlierSettings(seed);
    WriteFileBytes(host.ConfigPath(), FileBytes(earlier));
    host.Start();
    ASSERT_EQ(kind.warnsAtStart ? 1u : 0u, host.messageBoxes.size()) << "boxes at start-up";
    if (kind.warnsAtStart) {
        EXPECT_EQ(OLD_HOST, host.messageBoxes[0].text);
    }
    host.messageBoxes.clear();
    size_t blocksAtStart = allocations.Blocks();
    size_t bytesAtStart = allocations.Bytes();

    Storm storm(seed, host, kind, gdi, allocations, timers, earlier);
    if (kind.reentrant)
        storm.AnswerCallOuts();
    storm.Run(steps);
    if (!testing::Test::HasFailure()) {
        storm.Settle();
        EXPECT_EQ(blocksAtStart, allocations.Blocks()) << "heap blocks held after the storm settled";
        EXPECT_EQ(bytesAtStart, allocations.Bytes()) << "heap bytes held after the storm settled";
    }
    size_t blocksSettled = allocations.Blocks();
    size_t gdiSettled = gdi.live.size();
    if (!testing::Test::HasFailure()) {
        storm.ShutDown();
        EXPECT_TRUE(gdi.live.empty()) << gdi.live.size() << " GDI objects left after Shutdown";
        EXPECT_EQ(0u, allocations.Blocks()) << "heap blocks left after Shutdown";
        EXPECT_EQ(0u, allocations.Overruns()) << "heap blocks written past their end";
        std::vector<HWND> left = ModuleWindowsLeft(host.GameWindow());
        EXPECT_TRUE(left.empty()) << "windows left after Shutdown: " << DescribeWindows(left);
        EXPECT_TRUE(timers.Running().empty()) << "timers left after Shutdown";
    }
    // A failure while settling or shutting down replays with the same number of steps.
    if (testing::Test::HasFailure())
        ADD_FAILURE() << "storm failed at step " << storm.step << " (" << storm.lastAction
                      << "); replay with: storm_tests.exe --seed=" << seed
                      << " --steps=" << std::min(storm.step + 1, steps) << " --host=" << kind.name;
    storm.StopAnswering();
    host.Stop();
    const StormCounts& counts = storm.counts;
    printf("storm %s seed %u: %d steps; %d compasses drawn, most rows %zu, %d targets lost, %d flight steps, "
           "%d returns to the player, %d saves of which %d failed, %d disk faults; module heap blocks: %zu (%zu bytes) "
           "after OnLoad, %zu at most, %zu allocated in all, %zu after settling; GDI objects: %zu settled, %zu after "
           "Shutdown\n",
           kind.name, seed, storm.step, counts.compassesDrawn, counts.mostRows, counts.targetsLost, counts.flightSteps,
           counts.returnsToPlayer, counts.saves, counts.failedSaves, counts.faultsInjected, blocksAtStart,
           bytesAtStart, allocations.PeakBlocks(), allocations.Allocations(), blocksSettled, gdiSettled,
           gdi.live.size());
    if (kind.reentrant)
        printf("    %d nested actions, %d camera moves given up after a nested action moved the flight; double frees %zu, "
               "stray frees %zu\n",
               counts.nestedActions, counts.movesGivenUp, allocations.DoubleFrees(), allocations.StrayFrees());
    for (int fault = 0; fault < DISK_FAULT_KINDS; ++fault)
        if (counts.faultsOfKind[fault] > 0)
            printf("    %d saves met %s\n", counts.faultsOfKind[fault], DiskFaultName(static_cast<DiskFault>(fault)));
}

const int SOUND_STEPS = 800;
const int FAULT_STEPS = 500;
const int MISTAKE_STEPS = 150;
const int REENTRANT_STEPS = 600;

struct FixedStorm {
    const char* host;
    unsigned seed;
    int steps;
};

std::ostream& operator<<(std::ostream& out, const FixedStorm& storm)
{
    return out << storm.host << " seed " << storm.seed;
}

}

class StormTest : public testing::TestWithParam<FixedStorm> {};

TEST_P(StormTest, WhatTheUserAndTheHostSeeFollowsWhatWasReported)
{
    if (seedGiven)
        GTEST_SKIP() << "a replay runs only the seed from the command line";
    RunStorm(*HostNamed(GetParam().host), GetParam().seed, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(SoundHost, StormTest,
                         testing::Values(FixedStorm{"sound", 1, SOUND_STEPS}, FixedStorm{"sound", 2, SOUND_STEPS},
                                         FixedStorm{"sound", 20261222, SOUND_STEPS}));

INSTANTIATE_TEST_SUITE_P(FaultsOnDisk, StormTest,
                         testing::Values(FixedStorm{"disk-faults", 4, FAULT_STEPS}, FixedStorm{"disk-faults", 5, FAULT_STEPS}));

// A host that comes back into the module from inside its calls out and message boxes.
INSTANTIATE_TEST_SUITE_P(ReentrantHost, StormTest,
                         testing::Values(FixedStorm{"reentrant", 15, REENTRANT_STEPS},
                                         FixedStorm{"reentrant", 16, REENTRANT_STEPS},
                                         FixedStorm{"reentrant", 17, REENTRANT_STEPS}));

// Each host mistake in turn; the module must neither crash nor call through what is missing.
INSTANTIATE_TEST_SUITE_P(HostMistakes, StormTest,
                         testing::Values(FixedStorm{"no-library", 6, MISTAKE_STEPS}, FixedStorm{"no-function-table", 7, MISTAKE_STEPS},
                                         FixedStorm{"no-host-record", 8, MISTAKE_STEPS}, FixedStorm{"no-set-active", 9, MISTAKE_STEPS},
                                         FixedStorm{"no-module-folder", 10, MISTAKE_STEPS}, FixedStorm{"no-decoder", 11, MISTAKE_STEPS},
                                         FixedStorm{"no-client-stream", 12, MISTAKE_STEPS}, FixedStorm{"no-version", 13, MISTAKE_STEPS},
                                         FixedStorm{"no-game-window", 14, MISTAKE_STEPS}));

TEST(StormReplay, TheSeedFromTheCommandLine)
{
    if (!seedGiven)
        GTEST_SKIP() << "no --seed given";
    const StormHost* kind = HostNamed(commandLineHost);
    ASSERT_TRUE(kind) << "no storm host is named " << commandLineHost;
    RunStorm(*kind, commandLineSeed, commandLineSteps);
}

int main(int argc, char** argv)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    testing::InitGoogleTest(&argc, argv);
    commandLineSteps = 5000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seed=", 7) == 0) {
            commandLineSeed = static_cast<unsigned>(std::stoul(argv[i] + 7));
            seedGiven = true;
        } else if (std::strncmp(argv[i], "--steps=", 8) == 0) {
            commandLineSteps = std::stoi(argv[i] + 8);
        } else if (std::strncmp(argv[i], "--host=", 7) == 0) {
            commandLineHost = argv[i] + 7;
        } else if (std::strcmp(argv[i], "--trace") == 0) {
            traceSteps = true;
        }
    }
    return RUN_ALL_TESTS();
}
