// The camera lines' bytes and the search of each step's tile, replayed over whole flights.
#include "navigation/CameraLines.h"
#include "navigation/FlySearch.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>

// Found by argument lookup from the test macros, so they stand beside TilePos.
static bool operator==(TilePos a, TilePos b)
{
    return a.x == b.x && a.y == b.y;
}

static std::ostream& operator<<(std::ostream& out, TilePos tile)
{
    return out << '(' << tile.x << ", " << tile.y << ')';
}

namespace {

struct Encoding {
    int value;
    unsigned char high;
    unsigned char low;
};

struct Flight {
    TilePos from;
    TilePos to;
    size_t steps;
    std::vector<TilePos> firstTiles;
};

// Every tile the camera visits after leaving `from`, up to and including `to`.
std::vector<TilePos> Replay(TilePos from, TilePos to)
{
    std::vector<TilePos> path;
    TilePos camera = from;
    while (!(camera == to) && path.size() < 1000) {
        TilePos next = NextFlyTile(camera, to);
        EXPECT_FALSE(next == camera) << "stuck at " << camera;
        EXPECT_LE(std::abs(next.x - camera.x), 2) << camera << " to " << next;
        EXPECT_LE(std::abs(next.y - camera.y), 2) << camera << " to " << next;
        path.push_back(next);
        camera = next;
    }
    return path;
}

}

TEST(CameraLines, CoordinatesAreTwoBase95DigitsFromSpace)
{
    const Encoding cases[] = {
        {0, 0x20, 0x20},     {10, 0x20, 0x2A},    {95, 0x21, 0x20},    {100, 0x21, 0x25},
        {199, 0x22, 0x29},   {9024, 0x7E, 0x7E},
        // Outside 0..9024 the digits leave the printable range; -3040 even gives a zero byte.
        {9025, 0x7F, 0x20},  {-1, 0x20, 0x1F},    {-3040, 0x00, 0x20}, {32767, 0x78, 0x77},
    };
    for (const Encoding& c : cases) {
        EncodedCoordinate digits = EncodeCoordinate(c.value);
        EXPECT_EQ(c.high, digits.high) << c.value;
        EXPECT_EQ(c.low, digits.low) << c.value;
    }
}

TEST(CameraLines, PositionLineCarriesXThenYHighDigitFirst)
{
    char line[POSITION_LINE_SIZE];
    memset(line, 0x55, sizeof line);
    BuildPositionLine({100, 57}, line);
    EXPECT_EQ(std::string("\x0A\x40\x21\x25\x20\x59\x0A", 8), std::string(line, sizeof line));
}

TEST(FlySearch, FlightsReachTheTargetOneNearbyTileAtATime)
{
    std::vector<TilePos> tenRowsOn;
    for (short y = 12; y <= 30; y += 2)
        tenRowsOn.push_back({10, y});
    std::vector<TilePos> alongTheRow;
    for (short x = 11; x <= 30; ++x)
        alongTheRow.push_back({x, 10});
    std::vector<TilePos> alongRowZero;
    for (short x = 1; x <= 12; ++x)
        alongRowZero.push_back({x, 0});

    const Flight flights[] = {
        {{10, 10}, {11, 10}, 1, {{11, 10}}},
        {{10, 10}, {10, 30}, 10, tenRowsOn},
        {{10, 10}, {30, 10}, 20, alongTheRow},
        {{10, 10}, {10, 11}, 2, {{9, 10}, {10, 11}}},
        {{10, 10}, {13, 14}, 5, {{11, 10}, {12, 11}, {12, 12}, {13, 13}, {13, 14}}},
        {{0, 0}, {199, 199}, 298, alongRowZero},
        {{0, 5}, {0, 0}, 3, {{0, 3}, {0, 1}, {0, 0}}},
        // The candidate point is cut toward zero: a slight climb keeps the row at first.
        {{0, 1}, {9, 0}, 10, {{1, 1}, {2, 1}, {2, 0}}},
        // Divisions cut toward zero too, so column 0 reaches left of the map and is never left.
        {{0, 0}, {0, 1}, 1, {{0, 1}}},
    };
    for (const Flight& flight : flights) {
        SCOPED_TRACE(testing::Message() << flight.from << " to " << flight.to);
        std::vector<TilePos> path = Replay(flight.from, flight.to);
        EXPECT_EQ(flight.steps, path.size());
        ASSERT_GE(path.size(), flight.firstTiles.size());
        EXPECT_EQ(flight.firstTiles, std::vector<TilePos>(path.begin(), path.begin() + flight.firstTiles.size()));
        EXPECT_EQ(flight.to, NextFlyTile(flight.to, flight.to)) << "at the target the camera stays";
    }
}

TEST(FlySearch, StepsAcrossTheWholeGridStayNearby)
{
    const TilePos corners[] = {{0, 0}, {199, 0}, {0, 199}, {199, 199}, {100, 101}};
    for (TilePos from : corners)
        for (TilePos to : corners)
            if (!(from == to)) {
                SCOPED_TRACE(testing::Message() << from << " to " << to);
                std::vector<TilePos> path = Replay(from, to);
                ASSERT_FALSE(path.empty());
                EXPECT_EQ(to, path.back());
            }
}
