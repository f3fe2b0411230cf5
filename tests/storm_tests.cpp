// Seeded storms: thousands of random host events and user actions against the loaded module,
// with what a user and the host can see checked after every step against a model of what
// was reported. A failing run prints its seed; replay it alone with
//   storm_tests.exe --seed=N --steps=M
#include "tests/support/ListWindowDriver.h"
#include "tests/support/TestHost.h"
#include "module/HostEvents.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <sstream>

namespace {

unsigned commandLineSeed;
int commandLineSteps;
bool seedGiven;

const char TARGET_LOST[] = "\n(<> Tandrel: Target disappeared!\n";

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
};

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
    bool cameraOnMap = true;
    int expectedNotices = 0;

    bool IsTarget(Kind kind, Tile tile) const { return hasTarget && targetKind == kind && target == tile; }

    void RemoveRecord(Kind kind, Tile tile)
    {
        if (IsTarget(kind, tile)) {
            hasTarget = false;
            if (listOpen)
                flyEnabled = false;
            flying = false;
            ++expectedNotices;
        }
        if (kind == DREAM)
            dreams.erase(tile);
        else
            objects.erase(tile);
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

class Storm {
public:
    Storm(unsigned seed, TestHost& host) : random(seed), host(host) {}

    void Run(int steps)
    {
        for (step = 0; step < steps && !testing::Test::HasFatalFailure(); ++step) {
            size_t textsBefore = host.clientTexts.size();
            PlayOneStep();
            CheckInvariants(textsBefore);
            if (testing::Test::HasFailure())
                return;
        }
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

    std::string Name()
    {
        static const char* stems[] = {"alpha", "Alpha", "BETA", "beta|two", "_under", "zed", "\xE9t\xE9", "[x]", "a"};
        std::string name = stems[Pick(9)];
        int roll = Pick(100);
        if (roll < 8)
            return "";
        if (roll < 20)
            name += std::string(44 + Pick(12), static_cast<char>('a' + Pick(26)));
        else if (roll < 60)
            name += std::to_string(Pick(20));
        return name;
    }

    ListWindowDriver List() { return ListWindowDriver(host.GameWindow()); }

    void AddDream()
    {
        Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
        bool valid = tile.x < 200 && tile.y < 200;
        if (Chance(3)) {
            unsigned char area[2048];
            std::memset(area, 'n', sizeof area);
            lastAction = "dream with no terminator";
            host.SendDreamPayload(area, tile.x, tile.y);
            if (valid) {
                if (model.dreams.count(tile))
                    model.RemoveRecord(DREAM, tile);
                model.dreams[tile] = std::string(49, 'n');
            }
            return;
        }
        std::string name = Name();
        lastAction = "dream \"" + name + "\" at " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        host.SendDream(name.c_str(), tile.x, tile.y);
        if (!valid || name.empty())
            return;
        if (model.dreams.count(tile))
            model.RemoveRecord(DREAM, tile);
        model.dreams[tile] = StoredName(name);
    }

    void RemoveDream()
    {
        Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
        lastAction = "remove dream at " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        host.SendDreamRemove(tile.x, tile.y);
        if (model.dreams.count(tile))
            model.RemoveRecord(DREAM, tile);
    }

    void DeltaObject()
    {
        Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
        const unsigned ids[] = {0, 0, 1, 2, 3, 77, 0x7FFFFF, 0xFF800000, 0xFFFFFFFF};
        unsigned id = ids[Pick(9)];
        lastAction = "delta object " + std::to_string(id) + " at " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        host.SendDeltaObject(id, tile.x, tile.y);
        if (tile.x >= 200 || tile.y >= 200)
            return;
        if (model.objects.count(tile))
            model.RemoveRecord(OBJECT, tile);
        if (id != 0)
            model.objects[tile] = id;
    }

    void Position()
    {
        Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
        lastAction = "position " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        host.SendPosition(tile.x, tile.y, Chance(50));
        model.flying = false;
        model.cameraOnMap = tile.x < 200 && tile.y < 200;
    }

    void ServerLine()
    {
        const char* lines[] = {"]cc", "]cc more", "]cC", "]c", "]", "", "x]cc", "]Cc", "hello"};
        const char* line = lines[Pick(9)];
        lastAction = std::string("server line \"") + line + "\"";
        host.SendServerLine(line);
        if (std::strncmp(line, "]cc", 3) == 0) {
            model.flying = false;
            model.dreams.clear();
            model.objects.clear();
            model.hasTarget = false;
        }
    }

    void UnknownEvent()
    {
        unsigned char payload[2060] = {};
        const unsigned codes[] = {0, 4, 6, 1041, 1043, 1061, 1108, 1110, 1121, 1140, 1142, 1145, 1155, 1157, 0xFFFFFFFF};
        unsigned code = codes[Pick(15)];
        lastAction = "unknown event " + std::to_string(code);
        host.MessagePump(code, payload);
    }

    void Switch()
    {
        if (Chance(50)) {
            lastAction = "activate";
            host.Activate(true);
            if (!model.listOpen) {
                model.listOpen = true;
                model.flyEnabled = false;
            }
        } else {
            lastAction = "deactivate";
            host.Activate(false);
            CloseModelList();
        }
    }

    void CloseModelList()
    {
        if (!model.listOpen)
            return;
        model.listOpen = false;
        model.hasTarget = false;
        model.flying = false;
    }

    void Resize()
    {
        const int sizes[][2] = {{640, 480}, {320, 240}, {800, 600}, {200, 150}, {0, 0}, {1, 1}, {1000, 700}};
        int pick = Pick(7);
        lastAction = "resize";
        host.Resize(sizes[pick][0], sizes[pick][1]);
    }

    void ListAction()
    {
        if (!model.listOpen) {
            Switch();
            return;
        }
        ListWindowDriver list = List();
        int roll = Pick(100);
        if (roll < 10) {
            int mode = Pick(2);
            lastAction = "choose mode " + std::to_string(mode);
            list.ChooseMode(mode);
            if (mode != model.mode) {
                model.mode = mode;
                if (mode == OBJECT)
                    model.hasTarget = false;
            }
        } else if (roll < 45) {
            int count = list.RowCount();
            if (count == 0)
                return;
            int row = Pick(count);
            lastAction = "select row " + std::to_string(row);
            Tile tile = RowTile(list, row);
            list.SelectRow(row);
            model.hasTarget = true;
            model.targetKind = model.mode == DREAM ? DREAM : OBJECT;
            model.target = tile;
            model.flyEnabled = true;
        } else if (roll < 55) {
            int row = list.SelectedRow();
            if (row < 0)
                return;
            lastAction = "deselect row " + std::to_string(row);
            Tile tile = RowTile(list, row);
            list.DeselectRow(row);
            if (model.IsTarget(model.mode == DREAM ? DREAM : OBJECT, tile)) {
                model.hasTarget = false;
                if (!model.flying)
                    model.flyEnabled = false;
            }
        } else if (roll < 70) {
            if (!list.FlyEnabled())
                return;
            lastAction = "click fly";
            list.ClickFly();
            if (model.flying)
                model.flying = false;
            else if (model.hasTarget)
                model.flying = true;
        } else if (roll < 95) {
            lastAction = "ticks";
            list.Tick(1 + Pick(4));
        } else {
            lastAction = "close box";
            list.Close();
            CloseModelList();
        }
    }

    Tile RowTile(const ListWindowDriver& list, int row)
    {
        std::string coords = list.Rows()[row].coords;
        Tile tile;
        sscanf(coords.c_str(), "%d, %d", &tile.x, &tile.y);
        return tile;
    }

    void PlayOneStep()
    {
        int roll = Pick(100);
        if (roll < 22)
            AddDream();
        else if (roll < 30)
            RemoveDream();
        else if (roll < 45)
            DeltaObject();
        else if (roll < 50)
            Position();
        else if (roll < 53)
            ServerLine();
        else if (roll < 56)
            UnknownEvent();
        else if (roll < 60)
            Switch();
        else if (roll < 63)
            Resize();
        else if (roll < 65) {
            lastAction = "drawing";
            host.SendDrawing(Chance(70));
        } else
            ListAction();
        host.PumpMessages();
    }

    void CheckTexts(size_t from)
    {
        int notices = 0;
        for (size_t i = from; i < host.clientTexts.size(); ++i) {
            const std::string& text = host.clientTexts[i];
            if (text == TARGET_LOST) {
                ++notices;
                continue;
            }
            if (text == "\n~\n" || text == "\n=\n")
                continue;
            ASSERT_TRUE(text.size() == 7 && text[0] == '\n' && text[1] == '@' && text[6] == '\n')
                << "unexpected client text of " << text.size() << " bytes";
            if (model.cameraOnMap) {
                int x = (static_cast<unsigned char>(text[2]) - 32) * 95 + static_cast<unsigned char>(text[3]) - 32;
                int y = (static_cast<unsigned char>(text[4]) - 32) * 95 + static_cast<unsigned char>(text[5]) - 32;
                EXPECT_TRUE(x >= 0 && x < 200 && y >= 0 && y < 200) << "position line off the map: " << x << ", " << y;
            }
        }
        EXPECT_EQ(model.expectedNotices, notices) << "target-lost notices";
        model.expectedNotices = 0;
    }

    void CheckList()
    {
        ListWindowDriver list = List();
        ASSERT_EQ(model.listOpen, list.Exists());
        if (!model.listOpen)
            return;
        EXPECT_EQ(model.mode, list.ModeShown());
        std::vector<ListRow> rows = list.Rows();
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

    void CheckInvariants(size_t textsBefore)
    {
        CheckTexts(textsBefore);
        CheckList();
        EXPECT_TRUE(host.messageBoxes.empty()) << "message box: " << host.messageBoxes[0].text;
    }

    std::mt19937 random;
    TestHost& host;
    Model model;
};

void RunStorm(unsigned seed, int steps)
{
    TestHost host;
    host.Start();
    Storm storm(seed, host);
    storm.Run(steps);
    if (testing::Test::HasFailure())
        ADD_FAILURE() << "storm failed at step " << storm.step << " (" << storm.lastAction
                      << "); replay with: storm_tests.exe --seed=" << seed << " --steps=" << storm.step + 1;
    host.Stop();
}

}

class StormTest : public testing::TestWithParam<unsigned> {};

TEST_P(StormTest, WhatTheUserAndTheHostSeeFollowsWhatWasReported)
{
    if (seedGiven)
        GTEST_SKIP() << "a replay runs only the seed from the command line";
    RunStorm(GetParam(), 1500);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, StormTest, testing::Values(1u, 2u, 3u, 20261222u));

TEST(StormReplay, TheSeedFromTheCommandLine)
{
    if (!seedGiven)
        GTEST_SKIP() << "no --seed given";
    RunStorm(commandLineSeed, commandLineSteps);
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
        }
    }
    return RUN_ALL_TESTS();
}
