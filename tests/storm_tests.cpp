// Seeded storms: thousands of random host events and user actions against the loaded module,
// with what a user and the host can see checked after every step against a model of what was
// reported: the list, the compass drawn on a canvas, the camera lines, the options dialog, the
// message boxes, the settings file, the fly timer and the GDI objects. The test answers the
// module's timers and delivers every tick itself, so a seed plays the same way each time.
// Storms run against a sound host, one whose disk fails saves at random, hosts that get their
// side of the contract wrong, and a re-entrant host that answers the module's calls out, its
// message boxes and the game window's own messages with events, user actions, Shutdown and
// OnLoad of its own, on small maps and on a full one; and a socket host, the re-entrant host
// whose notices come inside its slow sends and inside the system's loops on the module's
// windows, and which unloads the module when its connection drops and loads it again later.
// After the last step, and after every Shutdown on the way, the module must give back every
// heap block and GDI object it took and leave no window or timer behind, and after an unload no
// window may run code of the freed image. A failing run prints its seed; replay it alone, printing
// every step with --trace, with
//   storm_tests.exe --seed=N --steps=M [--host=NAME] [--trace]
#include "tests/support/host/KnownSettings.h"
#include "tests/support/imports/AllocationCounter.h"
#include "tests/support/pixels/Canvas.h"
#include "tests/support/windows/DialogLives.h"
#include "tests/support/imports/DiskFaults.h"
#include "tests/support/imports/GdiRecorder.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleRemains.h"
#include "tests/support/windows/OptionsDialogDriver.h"
#include "tests/support/windows/ScreenScale.h"
#include "tests/support/windows/SystemLoops.h"
#include "tests/support/host/StartingThreads.h"
#include "tests/support/host/TestHost.h"
#include "tests/support/windows/ThreadWindows.h"
#include "tests/support/imports/TimerRecorder.h"
#include "tests/storm/OwedCalls.h"
#include "tests/storm/SocketHost.h"
#include "standin/host/FillLandmarks.h"
#include "standin/library/StandInEvents.h"
#include "navigation/CameraFly.h"
#include "windows/Resource.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>

namespace {

// The step being played and the last actions, kept without the heap, for a crash: a storm that
// dies of an access violation says where it was, even when it was not tracing.
const int RECENT_ACTIONS = 8;
char recentActions[RECENT_ACTIONS][240];
int recentSteps[RECENT_ACTIONS];
int recentCount;
int stepPlaying = -1;

void RememberAction(int step, const std::string& action)
{
    int slot = recentCount++ % RECENT_ACTIONS;
    recentSteps[slot] = step;
    snprintf(recentActions[slot], sizeof recentActions[slot], "%s", action.c_str());
}

void SayOnStandardError(const char* text)
{
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

LONG CALLBACK ReportCrash(EXCEPTION_POINTERS* exception)
{
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION)
        return EXCEPTION_CONTINUE_SEARCH;
    static char line[400];
    snprintf(line, sizeof line, "storm: access violation at %p while playing step %d; the steps before it:\n",
             exception->ExceptionRecord->ExceptionAddress, stepPlaying);
    SayOnStandardError(line);
    for (int i = std::max(0, recentCount - RECENT_ACTIONS); i < recentCount; ++i) {
        snprintf(line, sizeof line, "  step %d: %s\n", recentSteps[i % RECENT_ACTIONS], recentActions[i % RECENT_ACTIONS]);
        SayOnStandardError(line);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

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
    bool reentrant = false; // calls out, message boxes and the game window's messages carry nested actions
    bool fullMap = false;   // the map is full, and the open list holds tens of thousands of rows
    // Its sockets speak through window messages: notices come inside its slow sends and inside
    // the system's loops on the module's windows, and it unloads the module when the game
    // connection drops.
    bool socket = false;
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
    // The same host on a full map: 40,000 dreams and 40,000 delta objects.
    {"full-map", SoundHost, true, true, true, true, true, false, true, true, true},
    // The re-entrant host whose sockets speak through window messages.
    {"socket", SoundHost, true, true, true, true, true, false, true, true, false, true},
};

// How often the re-entrant host answers a call out or a box with an action of its own.
const int NESTED_IN_TEXT_PERCENT = 35;
const int NESTED_IN_SET_ACTIVE_PERCENT = 50;
const int NESTED_IN_BOX_PERCENT = 70;
const int NESTED_IN_FOCUS_PERCENT = 30;  // the game window's activation and focus messages
const int NESTED_IN_PAINT_PERCENT = 10;  // the game window's WM_PAINT
// The socket host: how often a send is slow and takes notices, a step enters one of the system's
// loops on a module window, and a notice shuts the module down inside a loop (and unloads it
// there) or inside a send (and unloads it once the send has returned).
const int SLOW_SEND_PERCENT = 35;
const int LOOP_STEP_PERCENT = 12;
const int UNLOAD_IN_LOOP_PERCENT = 8;
const int SHUTDOWN_IN_SEND_PERCENT = 3;

// A full map: one dream and one delta object on every tile of the 200 by 200 map. The open list
// must keep at least this many rows.
const int MAP_SIDE = 200;
const size_t FULL_LIST_LEAST_ROWS = 30000;
// A list up to this many rows is read whole after every step; a longer one is read whole at its
// first check and every so many steps after (40,000 rows take seconds to read), and in between
// its row count and a sample of its rows are checked.
const size_t WHOLE_LIST_ROWS = 400;
const int WHOLE_LIST_EVERY = 1000;
const int SAMPLED_ROWS = 12;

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


// A list window that opens on the default place takes it, and the widths, at the screen's scale.
void OpenAtTheScreensScale(SettingsFields& fields)
{
    if (!std::equal(fields.begin(), fields.begin() + 4, DEFAULT_FIELDS.begin()))
        return;
    const RECT place = DefaultListRect();
    fields[0] = place.left;
    fields[1] = place.top;
    fields[2] = place.right;
    fields[3] = place.bottom;
    fields[4] = AcrossTheScreen(fields[4]);
    fields[5] = AcrossTheScreen(fields[5]);
}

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

enum Lifecycle { RUNNING, SHUTTING_DOWN, SHUT_DOWN };

// What the module must show, kept by the rules a user can read off the module's behaviour.
struct Model {
    Lifecycle lifecycle = RUNNING;
    std::map<Tile, std::string> dreams;
    std::map<Tile, unsigned> objects;
    // The windows follow the module's dialogs as the system makes and destroys them.
    bool listOpen = false;
    HWND listWindow = nullptr;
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
    HWND optionsWindow = nullptr;
    SettingsFields settings = DEFAULT_FIELDS;
    std::string file;                 // what "config.cfg" must hold; empty while there is none
    SettingsFields fileFields = DEFAULT_FIELDS;  // the fields of `file`, which OnLoad loads
    // What the current step must have brought about.
    int expectedNotices = 0;
    int expectedStops = 0;
    int expectedBoxes = 0;
    int expectedActiveCalls = 0;
    bool expectMovement = false;
    // With a re-entrant host: the call outs the module owes and has not made yet, and whether
    // the module is inside a call to the host of its own, where what it owes waits its turn.
    bool plansCallOuts = false;
    OwedCalls owed{TARGET_LOST};
    bool insideSend = false;

    bool Running() const { return lifecycle == RUNNING; }
    bool IsTarget(Kind kind, Tile tile) const { return hasTarget && targetKind == kind && target == tile; }

    // The lines of a flight step (equals, tilde, position, equals) or of a return to the player
    // (tilde, position, equals), one command the client takes whole.
    void PlanMove(bool isStep, Tile tile)
    {
        if (!plansCallOuts)
            return;
        OwedCommand command;
        if (isStep)
            command.lines.push_back("\n=\n");
        command.lines.push_back("\n~\n");
        // The host takes each line as a C string: a tile far off the map whose digits hold a
        // zero byte reaches the client cut there.
        std::string position = PositionLine(tile);
        command.lines.push_back(position.substr(0, position.find('\0')));
        command.lines.push_back("\n=\n");
        command.cameraX = tile.x;
        command.cameraY = tile.y;
        command.isStep = isStep;
        owed.Command(command, insideSend);
    }

    void PlanNotice()
    {
        if (plansCallOuts)
            owed.Notice(insideSend);
    }

    void PlanSwitchOff()
    {
        if (plansCallOuts)
            owed.SwitchOff(insideSend);
    }

    // What one action of the module owes at once goes out as one.
    void BeginTogether()
    {
        if (plansCallOuts)
            owed.BeginTogether(insideSend);
    }

    void EndTogether()
    {
        if (plansCallOuts)
            owed.EndTogether();
    }

    // The module puts the camera on the player's tile before the lines of the return go out.
    void StopFlight()
    {
        flying = false;
        ++expectedStops;
        PlanMove(false, player);
        if (plansCallOuts) {
            camera = player;
            cameraKnown = true;
        }
    }

    void RemoveRecord(Kind kind, Tile tile)
    {
        if (IsTarget(kind, tile)) {
            hasTarget = false;
            if (listOpen)
                flyEnabled = false;
            BeginTogether();
            if (flying)
                StopFlight();
            ++expectedNotices;
            PlanNotice();
            EndTogether();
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

    size_t RowCount() const { return mode == DREAM ? dreams.size() : objects.size(); }

    // The row a record of the shown kind on this tile must have; false when there is none.
    bool RowAt(Tile tile, ListRow& row) const
    {
        std::string coords = std::to_string(tile.x) + ", " + std::to_string(tile.y);
        if (mode == DREAM) {
            auto found = dreams.find(tile);
            if (found == dreams.end())
                return false;
            row = {found->second, coords};
        } else {
            auto found = objects.find(tile);
            if (found == objects.end())
                return false;
            row = {std::to_string(static_cast<int>(found->second)), coords};
        }
        return true;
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

    // Shutdown freed every record, after it had let the windows go.
    void ShutDown()
    {
        lifecycle = SHUT_DOWN;
        ForgetRecords();
    }

    void ForgetRecords()
    {
        dreams.clear();
        objects.clear();
        hasTarget = false;
        flying = false;
    }

    // OnLoad after a finished Shutdown starts afresh: empty grids, the settings the file holds,
    // the compass off and drawing not allowed. What lasts while the module stays loaded stays:
    // the list's mode, and the player's and the camera's tiles.
    void StartAfresh()
    {
        lifecycle = RUNNING;
        ForgetRecords();
        compassActive = false;
        drawingOn = false;
        settings = fileFields;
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

// Every heap of the process, validated: a write into a freed block shows at the step that made it
// rather than at some later allocation.
int BrokenHeaps()
{
    HANDLE heaps[64];
    DWORD count = std::min<DWORD>(GetProcessHeaps(64, heaps), 64);
    int broken = 0;
    for (DWORD i = 0; i < count; ++i)
        broken += !HeapValidate(heaps[i], 0, nullptr);
    return broken;
}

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
    size_t leastFullListRows = SIZE_MAX;
    int nestedActions = 0;
    int nestedInFocus = 0;
    int nestedInPaint = 0;
    int nestedInDialogMaking = 0;
    int returnsBehindACommand = 0;
    int listWindowsMade = 0;
    int optionsDialogsMade = 0;
    int secondDialogsRefused = 0;
    int destructionsWaited = 0;
    int inertDialogsLeft = 0;
    int slowSends = 0;
    std::map<std::string, int> loopsEntered;
    int loopsWithoutNotice = 0;
    int capturesTakenBack = 0;
    int unloads = 0;
    std::map<std::string, int> unloadsInside;
    int reloads = 0;
    int stepsUnloaded = 0;
    int shutdowns = 0;
    int nestedShutdowns = 0;
    std::map<std::string, int> shutdownsInside;  // by the kind of call they were nested in
    int restarts = 0;
    int actionsWhileShutDown = 0;
    size_t callsAfterShutdown = 0;
    int wholeListReads = 0;
};

std::string WindowMessageName(UINT message)
{
    switch (message) {
    case WM_ACTIVATE:
        return "WM_ACTIVATE";
    case WM_NCACTIVATE:
        return "WM_NCACTIVATE";
    case WM_SETFOCUS:
        return "WM_SETFOCUS";
    case WM_KILLFOCUS:
        return "WM_KILLFOCUS";
    case WM_PAINT:
        return "WM_PAINT";
    }
    return std::string();
}

Tile TileOf(const ListRow& row)
{
    Tile tile = {-1, -1};
    sscanf(row.coords.c_str(), "%d, %d", &tile.x, &tile.y);
    return tile;
}

ListRow AsTheListKeepsRow(const ListRow& row)
{
    return {AsTheListKeepsIt(row.text), row.coords};
}

bool RowsInOrder(int mode, const ListRow& first, const ListRow& second)
{
    return mode == DREAM ? ReferenceNameOrder(first.text, second.text) <= 0
                         : static_cast<unsigned>(std::stol(first.text)) <= static_cast<unsigned>(std::stol(second.text));
}

class Storm {
public:
    // The module has started over a settings file with these fields.
    Storm(unsigned seed, TestHost& host, const StormHost& kind, GdiRecorder& gdi, AllocationCounter& allocations,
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
    void AnswerCallOuts()
    {
        host.duringClientText = [this](const std::string& text) { DuringClientText(text); };
        host.duringSetActive = [this](unsigned) { DuringSetActive(); };
        host.duringMessageBox = [this](const MessageBoxCall&) { DuringMessageBox(); };
        host.duringGameWindowMessage = [this](UINT message) { DuringGameWindowMessage(message); };
        host.modalMessageBoxes = true;
        host.paintForwarding = true;
    }

    void StopAnswering()
    {
        host.duringClientText = nullptr;
        host.duringSetActive = nullptr;
        host.duringMessageBox = nullptr;
        host.duringGameWindowMessage = nullptr;
        host.modalMessageBoxes = false;
        host.paintForwarding = false;
    }

    void Run(int steps)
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
    void FillMap()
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
    void OpenOnFullMap()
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
    void Settle()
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

    void ShutDown()
    {
        nestingAllowed = false;
        BeginStep();
        ShutdownAction();
        FinishOuterCall();
        CheckCameraLines();
        CheckBoxes();
        CheckFile();
    }

    int step = 0;
    std::string lastAction;
    const OwedCalls& Owed() const { return model.owed; }

private:
    int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }
    bool Chance(int percent) { return Pick(100) < percent; }
    bool Full() const { return kind.fullMap; }

    // Mostly tiles on the grid, sometimes just off it or negative as 16-bit numbers; on a full
    // map the tiles spread over all of it.
    unsigned Coordinate()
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

    // The events a module takes only while it runs: before, during and after a Shutdown it drops
    // them all.
    bool Takes() const { return kind.decodes && model.Running(); }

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
        if (!Takes() || !tile.OnMap())
            return;
        if (model.dreams.count(tile))
            model.RemoveRecord(DREAM, tile);
        model.dreams[tile] = name;
    }

    void RemoveDream()
    {
        Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
        lastAction = "remove dream at " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        if (Takes() && model.dreams.count(tile))
            model.RemoveRecord(DREAM, tile);
        host.SendDreamRemove(tile.x, tile.y);
    }

    void DeltaObject()
    {
        Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
        const unsigned ids[] = {0, 0, 1, 2, 3, 77, 0x7FFFFF, 0xFF800000, 0xFFFFFFFF};
        unsigned id = ids[Pick(9)];
        lastAction = "delta object " + std::to_string(id) + " at " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        if (Takes() && tile.OnMap()) {
            if (model.objects.count(tile))
                model.RemoveRecord(OBJECT, tile);
            if (id != 0)
                model.objects[tile] = id;
        }
        host.SendDeltaObject(id, tile.x, tile.y);
    }

    // The client's camera follows the player as the host dispatches the report. A module that
    // takes the report during a flight brings the camera home; outside a flight, a camera move
    // that is still on its way to the client is followed by a move to the player.
    void Position()
    {
        Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
        lastAction = "position " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        bool secondCode = Chance(50);
        if (Takes()) {
            model.player = tile;
            if (model.flying) {
                model.StopFlight();
            } else {
                bool pending = model.plansCallOuts && model.insideSend && model.owed.CommandPending();
                model.camera = tile;
                model.cameraKnown = true;
                if (pending) {
                    model.PlanMove(false, tile);
                    ++counts.returnsBehindACommand;
                    lastAction += " (a move to the player follows the one on its way)";
                }
            }
        }
        if (kind.reentrant) {
            Account();
            clientCamera = tile;
            clientCameraInStep = Takes();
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
            if (Takes() && model.HoldsRecord(dream ? DREAM : OBJECT, tile))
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
            if (Takes()) {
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

    // On a full map only the host's own steps reset the map, and report it full again at once.
    void ServerLine()
    {
        const char* lines[] = {"]cc", "]cc more", "]ccc", "]cC", "]c", "]", "", "x]cc", "]Cc", " ]cc", "]c\xE3", "hello"};
        const char* line = lines[Pick(12)];
        bool resets = std::strncmp(line, "]cc", 3) == 0;
        if (resets && Full() && nesting)
            line = "]cC";
        resets = std::strncmp(line, "]cc", 3) == 0;
        lastAction = std::string("server line \"") + line + "\"";
        if (resets && Takes())
            ResetModelMap();
        host.SendServerLine(line);
        if (resets && Full() && model.Running()) {
            lastAction += ", then the full map again";
            FillMap();
        }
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
        if (Chance(50))
            SwitchOn(onArguments[Pick(5)]);
        else
            SwitchOff(offArguments[Pick(4)]);
    }

    // A running module opens its list window, unless one is open; it withdraws a switch-off
    // the host has not heard yet. The window's own WM_INITDIALOG makes it the list window. A
    // list window that was closed is never taken back, even while its destruction waits.
    void SwitchOn(unsigned argument)
    {
        lastAction = "activate " + std::to_string(argument);
        bool running = model.Running();
        bool wasOpen = model.listOpen;
        if (running) {
            model.compassActive = true;
            if (model.plansCallOuts && model.owed.WithdrawSwitchOff(model.insideSend))
                lastAction += " (withdraws the switch-off not heard yet)";
        }
        int made = counts.listWindowsMade;
        Busy listBusy(listChanging, "the list window's making");
        // The making is the export's call; the host's loop runs after it.
        if (host.Running())
            reinterpret_cast<void(__stdcall*)(unsigned)>(reinterpret_cast<void*>(GetProcAddress(host.Module(), "Activate")))(argument);
        host.PumpMessages();
        if (running && !wasOpen && counts.listWindowsMade == made)
            ADD_FAILURE() << "Activate(" << argument << ") opened no list window";
    }

    // A running module closes its list window at once: the tear-down, and everything the host
    // hears of it, happen inside the call.
    void SwitchOff(unsigned argument)
    {
        lastAction = "deactivate " + std::to_string(argument);
        bool running = model.Running();
        HWND closing = model.listWindow;
        if (running) {
            model.compassActive = false;
            CloseModelList();
        }
        {
            Busy listBusy(listChanging, "the list window's closing");
            host.ActivateRaw(argument);
        }
        if (running)
            ExpectGone(closing, ModuleDialog::LIST, "Activate(" + std::to_string(argument) + ") left the list window");
    }

    // A close takes effect at once; only the window's destruction may wait, while the system is
    // inside one of its messages or holds the mouse for it, or the module is inside one of its
    // own. Meanwhile the dialog is hidden, and goes by the end of the step. One that the system
    // was still inside when Shutdown came is left hidden and inert for its owner to destroy.
    void ExpectGone(HWND dialog, ModuleDialog which, const std::string& what, bool byShutdown = false)
    {
        if (!dialog || !IsWindow(dialog))
            return;
        if (IsWindowVisible(dialog)) {
            ADD_FAILURE() << what << " shown";
            return;
        }
        for (GoingDialog& going : goingDialogs)
            if (going.dialog == dialog) {
                going.byShutdown = going.byShutdown || byShutdown;
                return;
            }
        goingDialogs.push_back({dialog, which, what, byShutdown});
        ++counts.destructionsWaited;
    }

    // The storm's drivers find a kind's dialog by its caption, so while a hidden one of the kind
    // waits for its destruction they leave the kind alone.
    bool Going(ModuleDialog which) const
    {
        for (const GoingDialog& going : goingDialogs)
            if (going.which == which && IsWindow(going.dialog))
                return true;
        return false;
    }

    // At the end of a step every closed dialog is gone. A destruction that waits for a timer of
    // the module's gets its tick, as the system would give it; the storm answers the module's
    // timers itself. What Shutdown left must run nothing of the module any more; the storm then
    // destroys it as its owner would, so that later steps do not find it.
    void CheckGoingDialogs()
    {
        for (const RecordedTimer& timer : timers.Running())
            for (const GoingDialog& going : goingDialogs)
                if (timer.window == going.dialog && timer.id != FLY_TIMER_ID && IsWindow(going.dialog))
                    SendMessageA(going.dialog, WM_TIMER, timer.id, 0);
        host.PumpMessages();
        for (const GoingDialog& going : goingDialogs) {
            if (!IsWindow(going.dialog))
                continue;
            if (!going.byShutdown) {
                ADD_FAILURE() << going.what << ", and it was still there at the end of the step";
                continue;
            }
            ImageRange image = host.Running() ? ImageOf(host.Module())
                                              : ImageRange{host.UnloadedImageStart(), host.UnloadedImageEnd()};
            std::string running = CodeInImage(going.dialog, image);
            EXPECT_TRUE(running.empty()) << "a dialog Shutdown left behind still runs the module's code: " << running;
            EXPECT_TRUE(DialogProcedureCleared(going.dialog)) << "a dialog Shutdown left behind keeps its procedure";
            EXPECT_FALSE(IsWindowVisible(going.dialog)) << "a dialog Shutdown left behind is shown";
            ++counts.inertDialogsLeft;
            DestroyWindow(going.dialog);
        }
        goingDialogs.clear();
    }

    // While a dialog is being made or closed it is hidden: the user cannot reach it, and the
    // storm's drivers could not tell it from the one that may follow. Nested user actions leave
    // it alone meanwhile and play a host event instead.
    struct Busy {
        Busy(std::string& what, const char* doing) : what(what), before(what) { what = doing; }
        ~Busy() { what = before; }
        std::string& what;
        std::string before;
    };

    // The list window forgets its target and ends a flight before the host hears it is off;
    // the way home and the switch-off are one answer.
    void TearDownModelList()
    {
        model.listOpen = false;
        model.hasTarget = false;
        model.BeginTogether();
        if (model.flying)
            model.StopFlight();
        if (kind.reportsActive) {
            if (model.plansCallOuts)
                model.PlanSwitchOff();
            else
                ++model.expectedActiveCalls;
        }
        model.EndTogether();
    }

    // Whoever closes the list window, its tear-down happens inside that call.
    void CloseModelList()
    {
        if (!model.listWindow)
            return;
        model.listWindow = nullptr;
        TearDownModelList();
    }

    void CloseModelOptions()
    {
        model.optionsWindow = nullptr;
        model.optionsOpen = false;
    }

    void DialogInitialising(HWND dialog, ModuleDialog which)
    {
        if (GetWindow(dialog, GW_OWNER) != owner)
            return;
        if (model.lifecycle != RUNNING)
            ADD_FAILURE() << "a dialog was made while the module is " << (model.lifecycle == SHUT_DOWN ? "shut down" : "shutting down");
        HWND& open = which == ModuleDialog::LIST ? model.listWindow : model.optionsWindow;
        if (open && IsWindow(open)) {
            ++counts.secondDialogsRefused;
            nestedLog += "; a second dialog closes itself";
            return;
        }
        open = dialog;
        if (which == ModuleDialog::LIST) {
            ++counts.listWindowsMade;
            model.listOpen = true;
            model.flyEnabled = false;
            OpenAtTheScreensScale(model.settings);
        } else {
            ++counts.optionsDialogsMade;
            model.optionsOpen = true;
        }
    }

    // Every close lets the dialog go before its window does: a dialog the module still names
    // is destroyed only by a close the model did not see.
    void DialogDestroying(HWND dialog, ModuleDialog which)
    {
        if (which == ModuleDialog::LIST && dialog == model.listWindow) {
            ADD_FAILURE() << "the list window was destroyed while the module still named it";
            CloseModelList();
        } else if (which == ModuleDialog::OPTIONS && dialog == model.optionsWindow) {
            ADD_FAILURE() << "the options dialog was destroyed while the module still named it";
            CloseModelOptions();
        }
    }

    void Resize()
    {
        const int sizes[][2] = {{640, 480}, {320, 240}, {800, 600}, {200, 150}, {0, 0}, {1, 1}, {1000, 700}};
        int pick = Pick(7);
        lastAction = "resize to " + std::to_string(sizes[pick][0]) + " by " + std::to_string(sizes[pick][1]);
        host.Resize(sizes[pick][0], sizes[pick][1]);
    }

    // A full list changes its mode or closes seldom: each refill of 40,000 rows takes long.
    void ListAction()
    {
        if (!model.listOpen) {
            Switch();
            return;
        }
        if (!listChanging.empty() || Going(ModuleDialog::LIST)) {
            Position();
            return;
        }
        ListWindowDriver list = List();
        int roll = Pick(100);
        int modeShare = Full() ? 2 : 15;
        int closeShare = Full() ? 1 : 5;
        if (roll < modeShare) {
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
        } else if (roll < 100 - closeShare) {
            Ticks(list);
        } else {
            lastAction = "close box";
            HWND closing = model.listWindow;
            CloseModelList();
            {
                Busy listBusy(listChanging, "the list window's closing");
                list.Close();
            }
            ExpectGone(closing, ModuleDialog::LIST, "the close box left the list window");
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

    // A module on its way out starts no flight.
    void ClickFly(ListWindowDriver& list)
    {
        if (!list.FlyEnabled())
            return;
        lastAction = model.flying ? "click stop" : "click fly";
        if (model.flying) {
            model.StopFlight();
        } else if (model.Running()) {
            model.expectMovement = CameraAwayFromTarget();
            model.flying = model.hasTarget;
            PlanFlightStep();
        }
        list.ClickFly();
    }

    void Ticks(ListWindowDriver& list)
    {
        // A nested action is one host call; the first tick may already end the flight. Inside a
        // slow send the host's loop takes every tick that came meanwhile.
        int ticks = nesting && !model.insideSend ? 1 : 1 + Pick(model.insideSend ? 8 : 4);
        lastAction = std::to_string(ticks) + " ticks";
        if (!kind.reentrant) {
            model.expectMovement = model.flying && CameraAwayFromTarget();
            list.Tick(ticks);
            return;
        }
        // One tick at a time, each with the call outs it owes, in the window the ticks began
        // in: the calls inside a tick may close it or open another.
        for (int tick = 0; tick < ticks && model.listOpen && model.listWindow == list.Window(); ++tick) {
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
        if (Going(ModuleDialog::LIST)) {
            Position();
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

    // A running flight with a target away from the camera steps toward it; the module puts the
    // camera on the new tile before the step's lines go out.
    void PlanFlightStep()
    {
        if (!model.plansCallOuts || !model.flying || !model.hasTarget || model.camera == model.target)
            return;
        Tile next = ReferenceFlyStep(model.camera, model.target);
        model.PlanMove(true, next);
        model.camera = next;
        model.cameraKnown = true;
    }

    Tile RowTile(const ListWindowDriver& list, int row)
    {
        std::string coords = list.Row(row).coords;
        Tile tile;
        sscanf(coords.c_str(), "%d, %d", &tile.x, &tile.y);
        return tile;
    }

    // A running module opens the options dialog, or closes the one it has open; one whose
    // destruction waits is not taken back.
    void Beckon()
    {
        bool running = model.Running();
        HWND closing = model.optionsWindow;
        bool wasOpen = closing != nullptr;
        if (running)
            CloseModelOptions();
        lastAction = wasOpen ? "beckon to close" : "beckon to open";
        int made = counts.optionsDialogsMade;
        {
            Busy optionsBusy(optionsChanging, wasOpen ? "the options dialog's closing" : "the options dialog's making");
            CallExport("Beckon");
            host.PumpMessages();
        }
        if (!running)
            return;
        if (wasOpen)
            ExpectGone(closing, ModuleDialog::OPTIONS, "Beckon left the options dialog");
        if (!wasOpen && counts.optionsDialogsMade == made)
            ADD_FAILURE() << "Beckon opened no options dialog";
        if (!wasOpen && model.optionsOpen)
            CheckOptionsShowSettings();
    }

    // Opens the dialog, or works it: OK after typing, Cancel, its close box, Beckon again.
    void OptionsAction()
    {
        if (!model.optionsOpen || (!optionsChanging.empty() && !inSaveBox) || Going(ModuleDialog::OPTIONS)) {
            Beckon();
            return;
        }
        OptionsDialogDriver options(owner);
        ASSERT_TRUE(options.Exists());
        EXPECT_EQ(model.optionsWindow, options.Window()) << "the options dialog the module keeps";
        int roll = Pick(100);
        if (roll < 15) {
            Beckon();
            return;
        }
        HWND closing = options.Window();
        if (roll < 45)
            CloseModelOptions();
        if (roll < 35) {
            lastAction = "options cancel";
            Busy optionsBusy(optionsChanging, "the options dialog's closing");
            options.ClickCancel();
        } else if (roll < 45) {
            lastAction = "options close box";
            Busy optionsBusy(optionsChanging, "the options dialog's closing");
            // The dialog manager answers the close box with a Cancel that it posts; the host's
            // loop delivers it, also inside a call out.
            SendMessageA(options.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
            host.PumpMessages();
        } else {
            ConfirmOptions(options);
            return;
        }
        ExpectGone(closing, ModuleDialog::OPTIONS, "the options dialog outlived its " + lastAction);
    }

    // The fields are taken and saved before the box of a failed save; the dialog closes after
    // it, unless a call from inside the box closed it already. While the box is up the dialog
    // takes no second OK; a dialog opened meanwhile takes its own.
    void ConfirmOptions(OptionsDialogDriver& options)
    {
        SettingsFields typed = model.settings;
        TypeIntoOptions(options, typed);
        HWND dialog = options.Window();
        if (dialog == confirmingDialog) {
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
        // The dialog closes as the OK ends: after the box of a failed save, and, where the host
        // plays actions from inside the box, only if they left it open.
        HWND outerClosing = closesAfterBox;
        if (boxShown && !nesting && kind.reentrant)
            closesAfterBox = dialog;
        else
            CloseModelOptions();
        HWND outerConfirming = confirmingDialog;
        confirmingDialog = dialog;
        {
            Busy optionsBusy(optionsChanging, "the options dialog's OK");
            options.ClickOk();
        }
        confirmingDialog = outerConfirming;
        closesAfterBox = outerClosing;
        faults->Lift();
        ExpectGone(dialog, ModuleDialog::OPTIONS, "the options dialog outlived its OK");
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
        model.fileFields = model.settings;
        return false;
    }

    bool MayInjectFault()
    {
        if (!kind.diskFaults || !Chance(50))
            return false;
        DiskFault fault = static_cast<DiskFault>(Pick(DISK_FAULT_KINDS));
        faultName = DiskFaultName(fault);
        faults->Inject(fault);
        ++counts.faultsInjected;
        ++counts.faultsOfKind[fault];
        return true;
    }

    // Nothing of a module the host has unloaded is called.
    void CallExport(const char* name)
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
    void ShutdownAction()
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
    void FinishShutdown()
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
    void OnLoadAction()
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
    void StartAgain()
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

    // The socket host's steps of its own: its user drags or sizes one of the module's windows,
    // opens its system menu, right-clicks a row or drops the mode box, and the notices that come
    // meanwhile are taken inside the system's loop; the game connection drops now and then
    // (Shutdown and FreeLibrary at once), and a while later the module is loaded and started
    // again. False when the step is an ordinary one.
    bool SocketStep()
    {
        if (!host.Running()) {
            ++counts.stepsUnloaded;
            if (Chance(40)) {
                ReloadAction();
            } else {
                lastAction = "the host's loop, the module unloaded";
                host.PumpMessages();
            }
            return true;
        }
        if (model.Running() && Chance(2)) {
            UnloadAction("between the host's calls");
            return true;
        }
        if (!Chance(LOOP_STEP_PERCENT))
            return false;
        LoopAction();
        return true;
    }

    void LoopAction()
    {
        bool listShown = model.listWindow && IsWindowVisible(model.listWindow) && !Going(ModuleDialog::LIST);
        bool optionsShown = model.optionsWindow && IsWindowVisible(model.optionsWindow) && !Going(ModuleDialog::OPTIONS);
        if (!listShown && !optionsShown) {
            Chance(60) ? Switch() : Beckon();
            return;
        }
        bool onList = listShown && (!optionsShown || Chance(70));
        HWND dialog = onList ? model.listWindow : model.optionsWindow;
        const std::vector<SystemLoop>& loops = LoopsOf(onList);
        SystemLoop loop = loops[Pick(static_cast<int>(loops.size()))];
        std::string where = std::string(SystemLoopName(loop)) + (onList ? " of the list window" : " of the options dialog");
        lastAction = where;
        // The right button's press selects the row under it before the list view tracks the
        // mouse; the module takes that selection as the user's.
        ListWindowDriver list = List();
        int rowBefore = onList ? list.SelectedRow() : -1;
        Tile tileBefore = rowBefore >= 0 ? RowTile(list, rowBefore) : Tile{-1, -1};
        bool clickTaken = loop != SystemLoop::LIST_CLICK_TRACKING;
        int notices = NestedActionCount();
        // The host acts on its notices here, not on the activation the user's gesture causes:
        // the gesture must reach the loop it starts.
        enteringLoop = true;
        bool ran = RunInsideSystemLoop(host, dialog, loop, [&] {
            if (!clickTaken)
                TakeUsersClick(dialog, rowBefore, tileBefore);
            clickTaken = true;
            enteringLoop = false;
            inLoop = true;
            for (int notice = 0; notice < notices && !callOutsBroken; ++notice)
                RunNested(where);
            inLoop = false;
        });
        enteringLoop = false;
        if (!clickTaken)
            TakeUsersClick(dialog, rowBefore, tileBefore);
        LetGoOfTheMouse();
        if (ran)
            ++counts.loopsEntered[SystemLoopName(loop)];
        else
            ++counts.loopsWithoutNotice;
    }

    // A gesture ends with the button's release; a control that a closed dialog hid may still
    // hold the mouse, which the user then takes back by clicking elsewhere.
    void LetGoOfTheMouse()
    {
        HWND capture = GetCapture();
        if (!capture)
            return;
        PostMessageA(capture, WM_LBUTTONUP, 0, 0);
        host.PumpMessages();
        if (GetCapture()) {
            ReleaseCapture();
            host.PumpMessages();
            ++counts.capturesTakenBack;
        }
    }

    void TakeUsersClick(HWND dialog, int rowBefore, Tile tileBefore)
    {
        if (dialog != model.listWindow || !IsWindow(dialog))
            return;
        ListWindowDriver list = List();
        if (list.Window() != dialog)
            return;
        Kind shown = model.mode == DREAM ? DREAM : OBJECT;
        int row = list.SelectedRow();
        if (row >= 0) {
            Tile tile = RowTile(list, row);
            if (row == rowBefore && tile == tileBefore)
                return;
            nestedLog += "; the click selects row " + std::to_string(row);
            model.hasTarget = true;
            model.targetKind = shown;
            model.target = tile;
            model.flyEnabled = true;
        } else if (rowBefore >= 0 && model.IsTarget(shown, tileBefore)) {
            nestedLog += "; the click deselects row " + std::to_string(rowBefore);
            model.hasTarget = false;
            if (!model.flying)
                model.flyEnabled = false;
        }
    }

    // The socket host's own notices: inside one of the system's loops the connection may drop,
    // and the host unloads the module at once; inside a send it may only shut it down, and
    // unloads it once the send has returned; a slow send takes the fly timer's ticks that came
    // meanwhile. False when an ordinary nested action is to be played.
    bool SocketNestedAction()
    {
        if (inLoop && Chance(UNLOAD_IN_LOOP_PERCENT)) {
            UnloadAction(nestedIn);
            return true;
        }
        if (model.insideSend && model.Running() && Chance(SHUTDOWN_IN_SEND_PERCENT)) {
            ShutdownAction();
            if (model.lifecycle == SHUT_DOWN && Chance(60)) {
                unloadOwed = true;
                lastAction += ", the unload to come once the send has returned";
            }
            return true;
        }
        if (model.insideSend && Chance(30)) {
            FlightAction();
            return true;
        }
        return false;
    }

    // Shutdown, unless it was done, and FreeLibrary at once; nothing of the freed image may be
    // left to run.
    void UnloadAction(const std::string& where)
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

    void CheckUnloadedImage()
    {
        std::string running = ThreadCodeInImage({host.UnloadedImageStart(), host.UnloadedImageEnd()});
        EXPECT_TRUE(running.empty()) << "after FreeLibrary the process still holds " << running;
        EXPECT_TRUE(timers.Running().empty()) << "timers of the unloaded module left running";
    }

    // A fresh image starts with nothing of the old one: the list's mode and the camera's and the
    // player's tiles start over too, and the client's camera is wherever the old one left it.
    void ReloadAction()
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

    // The options dialog costs the most time of all; storms that fault the disk need its saves.
    void PlayOneStep()
    {
        if (kind.socket && SocketStep())
            return;
        if (kind.reentrant && !model.Running()) {
            ++counts.actionsWhileShutDown;
            if (Chance(Full() ? 60 : 30)) {
                OnLoadAction();
                if (Full()) {
                    lastAction += ", the full map, the list";
                    FillMap();
                    SwitchOn(1);
                }
                return;
            }
        } else if (kind.reentrant && Chance(Full() ? 1 : 3) && Chance(25)) {
            ShutdownAction();
            return;
        }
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
            Full() && Chance(85) ? Position() : Switch();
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
        if (model.Running())
            model.drawingOn = on;
        host.SendDrawing(on);
    }

    // One action from inside a call out, a message box or a message of the game window: host
    // events, the switches, Shutdown and OnLoad, and the user's actions on the module's windows,
    // a paint checked as every step's is. A full map is not reported again from in here, so
    // the module that shut down there starts afresh at the next step.
    void PlayNestedAction()
    {
        // Inside a dialog's making the host switches most: that is where a window could die in
        // its own creation, or a second one start.
        if (inDialogMaking && Chance(60)) {
            if (Chance(70))
                Switch();
            else
                Beckon();
            return;
        }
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
            Full() && Chance(75) ? Position() : Switch();
        else if (roll < 77)
            OptionsAction();
        else if (roll < 79 && (!Full() || Chance(15)))
            ShutdownAction();
        else if (roll < 81) {
            if ((Full() && model.lifecycle == SHUT_DOWN) || unloadOwed)
                Position();
            else
                OnLoadAction();
        } else
            ListAction();
    }

    // A nested action's call outs join the queue behind what the module owes already: inside a
    // call out they are sent once it returns, elsewhere at once.
    void RunNested(const std::string& where)
    {
        if (model.lifecycle == SHUTTING_DOWN && host.ShutDown())
            FinishShutdown();
        Account();
        std::string outerAction = lastAction;
        nesting = true;
        nestedIn = inLoop                                      ? where
                   : where.compare(0, 8, "the text") == 0      ? "a client text"
                   : where.compare(0, 13, "the slow send") == 0 ? "a slow send"
                   : where == "HostSetActive"                  ? "HostSetActive"
                   : where.compare(0, 7, "the box") == 0       ? "a box"
                                                               : where.substr(0, where.find(' ', 18));
        lastAction = "nothing to act on";
        long mark = model.owed.Mark();
        // The notices of an unloaded module find nothing to call.
        if (!host.Running())
            lastAction = "a notice for the unloaded module, left alone";
        else if (!kind.socket || !SocketNestedAction())
            PlayNestedAction();
        nesting = false;
        Account();
        if (kind.reentrant && !model.insideSend && !callOutsBroken && model.owed.OwesSince(mark)) {
            ADD_FAILURE() << "the host's call (" << lastAction << ") inside " << where
                          << " returned while the module still owed " << model.owed.DescribeNext();
            callOutsBroken = true;
        }
        ++counts.nestedActions;
        nestedLog += "; inside " + where + ": " + lastAction;
        lastAction = outerAction;
    }

    // Mostly one action, sometimes a few: the host's loop may have several messages waiting.
    int NestedActionCount() { return Chance(inDialogMaking ? 50 : 25) ? 2 + Pick(2) : 1; }

    bool MayNest(const std::string& where, int percent)
    {
        if (!nestingAllowed || callOutsBroken || !Chance(percent))
            return false;
        for (int actions = NestedActionCount(); actions > 0 && !callOutsBroken; --actions)
            RunNested(where);
        return true;
    }

    // Each text is checked against what the module owes as it arrives. The socket host's send
    // of a text runs its loop, which takes the notices that came meanwhile.
    void DuringClientText(const std::string& text)
    {
        Account();
        if (nesting || callOutsBroken)
            return;
        bool outerInsideSend = model.insideSend;
        model.insideSend = true;
        if (kind.socket)
            SlowSend("the slow send of " + Shown(text));
        else
            MayNest("the text " + Shown(text), NESTED_IN_TEXT_PERCENT);
        model.insideSend = outerInsideSend;
    }

    void DuringSetActive()
    {
        Account();
        if (nesting || callOutsBroken)
            return;
        bool outerInsideSend = model.insideSend;
        model.insideSend = true;
        MayNest("HostSetActive", NESTED_IN_SET_ACTIVE_PERCENT);
        model.insideSend = outerInsideSend;
    }

    // The notices are posted to the host's window and taken by its loop inside the send, all
    // from one posted message, as the box's actions are.
    void SlowSend(const std::string& where)
    {
        if (!nestingAllowed || !Chance(SLOW_SEND_PERCENT))
            return;
        int notices = NestedActionCount();
        host.PostHostAction([this, notices, where] {
            for (int notice = 0; notice < notices && !callOutsBroken; ++notice)
                RunNested(where);
        });
        host.PumpMessages();
        ++counts.slowSends;
    }

    // The save that failed is over when its box comes up: saves from inside the box meet only
    // faults of their own. The actions run from the box's loop, as the host's messages do, all
    // from one posted message: the loops that the test host's exports run after each call would
    // otherwise play the next one in the middle of the one before.
    void DuringMessageBox()
    {
        if (nesting)
            return;
        faults->Lift();
        int actions = nestingAllowed && !callOutsBroken && Chance(NESTED_IN_BOX_PERCENT) ? NestedActionCount() : 0;
        host.PostHostAction([this, actions] {
            bool wasInBox = inSaveBox;
            inSaveBox = true;
            for (int action = 0; action < actions && !callOutsBroken; ++action)
                RunNested("the box of a failed save");
            inSaveBox = wasInBox;
            if (closesAfterBox && model.optionsWindow == closesAfterBox)
                CloseModelOptions();
            host.AnswerMessageBox();
        });
    }

    // The game window becomes inactive and loses the focus as the module's dialogs are made,
    // and gets both back as they close; it paints whenever the module asked for it. The host
    // acts from inside any of these before the window answers.
    void DuringGameWindowMessage(UINT message)
    {
        std::string name = WindowMessageName(message);
        if (nesting || enteringLoop || name.empty())
            return;
        bool paint = message == WM_PAINT;
        std::string inside = listChanging.empty() ? optionsChanging : listChanging;
        std::string where = "the game window's " + name + (inside.empty() ? "" : " in " + inside);
        inDialogMaking = inside.find("making") != std::string::npos;
        bool nested = MayNest(where, paint ? NESTED_IN_PAINT_PERCENT : NESTED_IN_FOCUS_PERCENT);
        if (nested && inDialogMaking)
            ++counts.nestedInDialogMaking;
        inDialogMaking = false;
        if (nested)
            ++(paint ? counts.nestedInPaint : counts.nestedInFocus);
    }

    // Takes the calls the module made since the last look, in the order it owes them. Calls
    // recorded while a hook ran (those of a nested action) are taken together when it returns:
    // their texts in order, and their HostSetActive calls in order among themselves.
    void Account()
    {
        if (!kind.reentrant || callOutsBroken)
            return;
        const std::vector<std::string>& texts = host.clientTexts;
        const std::vector<ActiveCall>& calls = host.activeCalls;
        if (model.lifecycle == SHUT_DOWN)
            counts.callsAfterShutdown += (texts.size() - textsAccounted) + (calls.size() - activeAccounted);
        for (;;) {
            if (model.owed.NextIsSwitchOff() && activeAccounted < calls.size()) {
                model.owed.TakeSwitchOff();
                ++activeAccounted;
                ++model.expectedActiveCalls;
                continue;
            }
            if (!model.owed.NextIsText() || textsAccounted == texts.size())
                break;
            const std::string& text = texts[textsAccounted];
            const OwedCommand* completed = nullptr;
            if (!model.owed.TakeText(text, &completed)) {
                ADD_FAILURE() << "the module sent " << Shown(text) << " where the model expects "
                              << model.owed.DescribeNext();
                callOutsBroken = true;
                return;
            }
            ++textsAccounted;
            if (text == TARGET_LOST)
                ++counts.targetsLost;
            if (completed)
                Sent(*completed);
        }
        if (textsAccounted < texts.size()) {
            ADD_FAILURE() << "the module sent " << Shown(texts[textsAccounted]) << " where the model expects "
                          << model.owed.DescribeNext();
            callOutsBroken = true;
        } else if (activeAccounted < calls.size()) {
            ADD_FAILURE() << "the module called HostSetActive where the model expects " << model.owed.DescribeNext();
            callOutsBroken = true;
        }
    }

    // A complete camera command puts the client's camera on its tile.
    void Sent(const OwedCommand& command)
    {
        clientCamera = {command.cameraX, command.cameraY};
        clientCameraKnown = true;
        clientCameraInStep = true;
        if (command.isStep)
            ++counts.flightSteps;
        else
            ++counts.returnsToPlayer;
    }

    // After the host call of an outer action, and after the host's loop ran: nothing may be owed.
    // Once the host's outermost call has returned, the client's camera is where the compass says
    // "You:" is.
    void FinishOuterCall()
    {
        Account();
        if (!callOutsBroken && model.owed.Owes()) {
            ADD_FAILURE() << "the module did not send " << model.owed.DescribeNext();
            callOutsBroken = true;
        }
        model.owed.Forget();
        if (kind.reentrant && !callOutsBroken && clientCameraKnown && model.Running() && !(clientCamera == model.camera)) {
            ADD_FAILURE() << "the client's camera is on " << clientCamera.x << ", " << clientCamera.y
                          << " where the module's camera is on " << model.camera.x << ", " << model.camera.y;
            callOutsBroken = true;
        }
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

    // With a re-entrant host the model says as each action is played which call outs the module
    // owes (the lines of each move with the flight step's tile worked out by ReferenceFlyStep,
    // the notices, HostSetActive) and in which order it hands them over (tests/storm/OwedCalls.h:
    // a waiting camera command that a newer one replaces is never sent), and each one is checked
    // as it comes: exactly, in order. At the end of a step nothing is owed, every text sent was owed,
    // the client's stream is not inside a command, and the client's camera, moved by each
    // complete move and by each position report, is where the module's compass says "You:" is.
    void CheckCameraLines()
    {
        if (!kind.reentrant) {
            CheckTexts();
            return;
        }
        EXPECT_EQ(textsAccounted, host.clientTexts.size()) << "texts the model does not account for";
        EXPECT_FALSE(host.stream.InsideCommand()) << "the client's stream stops inside a camera command";
        EXPECT_TRUE(host.stream.Faults().empty()) << "the client's stream holds " << host.stream.Faults().front();
        if (clientCameraKnown && model.lifecycle == RUNNING) {
            EXPECT_TRUE(clientCamera == model.camera)
                << "the client's camera is on " << clientCamera.x << ", " << clientCamera.y
                << " where the module's camera is on " << model.camera.x << ", " << model.camera.y;
        }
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

    // A short list is read whole. A long one is read whole now and then; in between its row
    // count, and a sample of its rows and of their neighbours, must agree with the model.
    void CheckList()
    {
        ListWindowDriver list = List();
        ASSERT_EQ(model.listOpen, list.Exists());
        if (!model.listOpen)
            return;
        EXPECT_EQ(model.listWindow, list.Window()) << "the list window the module keeps";
        EXPECT_EQ(model.mode, list.ModeShown());
        EXPECT_EQ(model.flyEnabled, list.FlyEnabled()) << "Fly button enabled state";
        EXPECT_EQ(model.flying ? "Stop" : "Fly", list.FlyText());
        size_t count = static_cast<size_t>(list.RowCount());
        counts.mostRows = std::max(counts.mostRows, count);
        if (Full())
            counts.leastFullListRows = std::min(counts.leastFullListRows, count);
        ASSERT_EQ(model.RowCount(), count) << "rows in the list";
        if (Full()) {
            EXPECT_LE(FULL_LIST_LEAST_ROWS, count) << "the full map's open list";
        }
        if (count <= WHOLE_LIST_ROWS || ++stepsSinceWholeRead >= WHOLE_LIST_EVERY) {
            stepsSinceWholeRead = 0;
            CheckWholeList(list);
            return;
        }
        for (int sample = 0; sample < SAMPLED_ROWS; ++sample) {
            int row = std::uniform_int_distribution<int>(0, static_cast<int>(count) - 2)(sampling);
            ListRow first = list.Row(row);
            ListRow second = list.Row(row + 1);
            EXPECT_TRUE(RowsInOrder(model.mode, Reported(first), Reported(second)))
                << "rows " << row << " and " << row + 1 << " out of order: " << first << " " << second;
            for (const ListRow& read : {first, second}) {
                ListRow expected;
                EXPECT_TRUE(model.RowAt(TileOf(read), expected) && AsTheListKeepsRow(expected) == read)
                    << "row " << read << " lists no record reported and not removed";
            }
        }
    }

    // The row as the server reported it: the list view gives a name back as the code page
    // reads its bytes, and the module orders the names' own bytes.
    ListRow Reported(const ListRow& read) const
    {
        ListRow reported;
        return model.RowAt(TileOf(read), reported) ? reported : read;
    }

    void CheckWholeList(const ListWindowDriver& list)
    {
        ++counts.wholeListReads;
        std::vector<ListRow> rows = list.Rows();
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_TRUE(RowsInOrder(model.mode, Reported(rows[i - 1]), Reported(rows[i])))
                << "rows " << i - 1 << " and " << i << " out of order: " << rows[i - 1] << " " << rows[i];
        std::vector<ListRow> expected = model.Rows();
        for (ListRow& row : expected)
            row = AsTheListKeepsRow(row);
        auto byCoords = [](const ListRow& a, const ListRow& b) { return a.coords != b.coords ? a.coords < b.coords : a.text < b.text; };
        std::sort(rows.begin(), rows.end(), byCoords);
        std::sort(expected.begin(), expected.end(), byCoords);
        EXPECT_EQ(expected, rows) << "the rows differ from what was reported and not removed";
    }

    // With a target, the compass on, drawing allowed and the module running, the compass names
    // the target's tile, which still holds a record of its kind, and the camera's; otherwise
    // nothing is drawn. Either way the host's context is put back; the module keeps its six
    // objects until its Shutdown ends.
    void CheckPaint()
    {
        if (!host.Running()) {
            EXPECT_TRUE(gdi.live.empty()) << "GDI objects of the unloaded module";
            return;
        }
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
        bool drawn = model.Running() && model.compassActive && model.drawingOn && model.hasTarget;
        if (!drawn) {
            EXPECT_EQ(0, drawingCalls) << "drew with " << (!model.Running() ? "the module not running" : model.hasTarget ? "the compass off" : "no target");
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
        EXPECT_EQ(model.lifecycle == SHUT_DOWN ? 0u : 6u, gdi.live.size()) << "the module's pens, brush and fonts";
        EXPECT_TRUE(gdi.strayDeletions.empty()) << "deleted an object it did not own";
    }

    // The fly timer runs exactly while a flight runs, on the list window, at the delay in force.
    void CheckFlyTimer()
    {
        std::vector<RecordedTimer> running = timers.Running();
        if (!model.flying) {
            for (const RecordedTimer& timer : running)
                ADD_FAILURE() << "a timer runs with no flight: " << (timer.id == FLY_TIMER_ID ? "the fly timer" : "a timer")
                              << " on " << (timer.window == model.listWindow ? "the list window" : IsWindowVisible(timer.window) ? "a window shown" : "a hidden window");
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

    // A module that shut down holds nothing: no window, no timer, no heap block, no GDI object,
    // whatever the host sent it since.
    void CheckShutDown()
    {
        std::vector<HWND> left = ModuleWindowsLeft(host.GameWindow());
        EXPECT_TRUE(left.empty()) << "windows left after Shutdown: " << DescribeWindows(left);
        EXPECT_TRUE(timers.Running().empty()) << "timers left after Shutdown";
        EXPECT_EQ(0u, allocations.Blocks()) << "heap blocks held after Shutdown";
        EXPECT_EQ(0u, allocations.Bytes()) << "heap bytes held after Shutdown";
        EXPECT_TRUE(gdi.live.empty()) << gdi.live.size() << " GDI objects left after Shutdown";
    }

    void CheckInvariants()
    {
        CheckGoingDialogs();
        if (!host.Running())
            CheckUnloadedImage();
        CheckCameraLines();
        CheckList();
        EXPECT_EQ(model.optionsOpen ? 1 : 0, OptionsDialogDriver::CountOpen(owner)) << "options dialogs open";
        CheckFlyTimer();
        CheckPaint();
        CheckBoxes();
        ASSERT_EQ(activeCallsSeen + model.expectedActiveCalls, host.activeCalls.size()) << "HostSetActive calls";
        // A module unloaded in this step spoke as the image it was.
        HMODULE speaking = host.Running() ? host.Module() : reinterpret_cast<HMODULE>(const_cast<BYTE*>(host.UnloadedImageStart()));
        for (size_t i = activeCallsSeen; i < host.activeCalls.size(); ++i) {
            EXPECT_EQ(speaking, host.activeCalls[i].module);
            EXPECT_EQ(0u, host.activeCalls[i].flag);
        }
        CheckFile();
        if (model.lifecycle == SHUT_DOWN)
            CheckShutDown();
        EXPECT_EQ(0u, allocations.Overruns()) << "heap blocks written past their end";
        EXPECT_EQ(0u, allocations.DoubleFrees()) << "heap blocks freed twice";
        EXPECT_EQ(0u, allocations.StrayFrees()) << "frees of what was never a block";
        ASSERT_EQ(0, BrokenHeaps()) << "heaps of the process broken";
    }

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
    if (kind.fullMap)
        storm.OpenOnFullMap();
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
    if (kind.reentrant) {
        printf("    %d nested actions; the game window's focus messages carried some %d times, its paints %d times, "
               "%d times while a dialog was made; %d returns queued behind a move on its way, %d waiting camera "
               "commands replaced by a newer one, %d switch-offs withdrawn; %d list windows and %d options dialogs "
               "made, %d second dialogs closed themselves; %d destructions waited for the system, %d dialogs "
               "Shutdown left inert\n",
               counts.nestedActions, counts.nestedInFocus, counts.nestedInPaint, counts.nestedInDialogMaking,
               counts.returnsBehindACommand, storm.Owed().commandsReplaced, storm.Owed().switchOffsWithdrawn,
               counts.listWindowsMade, counts.optionsDialogsMade, counts.secondDialogsRefused,
               counts.destructionsWaited, counts.inertDialogsLeft);
        printf("    %d Shutdowns (%d from inside a call out, a box or a message), %d fresh starts, %d steps while shut "
               "down, %zu host calls after a Shutdown returned; double frees %zu, stray frees %zu\n",
               counts.shutdowns, counts.nestedShutdowns, counts.restarts, counts.actionsWhileShutDown,
               counts.callsAfterShutdown, allocations.DoubleFrees(), allocations.StrayFrees());
        for (const auto& inside : counts.shutdownsInside)
            printf("    %d Shutdowns inside %s\n", inside.second, inside.first.c_str());
    }
    if (kind.socket) {
        printf("    %d slow sends took notices; %d loops entered whose notice did not run, %d mouse captures taken back "
               "after a loop; %d unloads, %d reloads, %d steps unloaded\n",
               counts.slowSends, counts.loopsWithoutNotice, counts.capturesTakenBack, counts.unloads, counts.reloads,
               counts.stepsUnloaded);
        for (const auto& loop : counts.loopsEntered)
            printf("    %d notices taken inside %s\n", loop.second, loop.first.c_str());
        for (const auto& inside : counts.unloadsInside)
            printf("    %d unloads %s\n", inside.second, inside.first.c_str());
    }
    if (kind.fullMap)
        printf("    the open list held %zu to %zu rows; read whole %d times\n",
               counts.leastFullListRows == SIZE_MAX ? 0 : counts.leastFullListRows, counts.mostRows,
               counts.wholeListReads);
    for (int fault = 0; fault < DISK_FAULT_KINDS; ++fault)
        if (counts.faultsOfKind[fault] > 0)
            printf("    %d saves met %s\n", counts.faultsOfKind[fault], DiskFaultName(static_cast<DiskFault>(fault)));
}

const int SOUND_STEPS = 800;
const int FAULT_STEPS = 500;
const int MISTAKE_STEPS = 150;
const int REENTRANT_STEPS = 600;
const int FULL_MAP_STEPS = 100;
const int SOCKET_STEPS = 600;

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

// A host whose sockets speak through window messages: notices inside its slow sends and inside
// the system's loops on the module's windows, unloads and reloads.
INSTANTIATE_TEST_SUITE_P(SocketHost, StormTest, testing::Values(FixedStorm{"socket", 19, SOCKET_STEPS}));

// The same host on a full map, the open list holding 40,000 rows.
INSTANTIATE_TEST_SUITE_P(FullMap, StormTest, testing::Values(FixedStorm{"full-map", 18, FULL_MAP_STEPS}));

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
    AddVectoredExceptionHandler(1, ReportCrash);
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
    const int result = RUN_ALL_TESTS();
    WaitForStartingThreads();
    return result;
}
