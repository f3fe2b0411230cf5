// The storm's model of the module: the tiles, the settings file's fields and what the module
// must show, kept by the rules a user can read off its behaviour, written out independently of
// the module's code.
#pragma once
#include "tests/storm/OwedCalls.h"
#include "tests/support/windows/ListWindowDriver.h"
#include <windows.h>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace storm {

const char TARGET_LOST[] = "\n(<> Tandrel: Target disappeared!\n";
const char SAVE_FAILED[] = "Couldn't write config file.";
const char OLD_HOST[] = "Warning: Tandrel is intended for proxy versions 1313 and above only.";

enum Kind { DREAM = 0, OBJECT = 1 };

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

int ReferenceNameOrder(const std::string& a, const std::string& b);
void OpenAtTheScreensScale(SettingsFields& fields);
std::string FileBytes(const SettingsFields& fields);
DWORD FieldValue(const std::string& text);
std::string PositionLine(Tile tile);
bool IsPositionLine(const std::string& text);
bool DecodePositionLine(const std::string& line, Tile& tile);
std::string Shown(const std::string& text);
Tile ReferenceFlyStep(Tile camera, Tile goal);
std::string StoredName(const std::string& reported);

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

}  // namespace storm
