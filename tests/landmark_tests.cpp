// The landmarks the server reports, as the list window shows them: adds, replacements,
// removals, the range and name rules, the map reset, and payloads the host gets wrong.
#include "tests/support/imports/AllocationCounter.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleTest.h"
#include <cstring>
#include <functional>
#include <string>

namespace {

// Compared whole, line breaks included, so a change to the wording or to either newline fails the
// tests that expect the notice.
const char TARGET_LOST[] = "\n(<> Tandrel: Target disappeared!\n";

class LandmarkTest : public ModuleTest {
protected:
    // Mode 0 lists the dreams, mode 1 the delta objects. The existence check is an EXPECT because
    // gtest's ASSERT macros return without a value and so cannot stand in a function that returns
    // one.
    ListWindowDriver OpenList(int mode = 0)
    {
        host.Activate(true);
        ListWindowDriver list(host.GameWindow());
        EXPECT_TRUE(list.Exists());
        if (mode != list.ModeShown())
            list.ChooseMode(mode);
        return list;
    }
};

}

TEST_F(LandmarkTest, DreamRowsShowNameAndTileDecodedFromThePayload)
{
    ListWindowDriver list = OpenList();
    // Each '|' in the name becomes a space, the last one too, hence the trailing space in the
    // expected row. 199 and 0 are the outermost tiles a report may name, and the rows come out
    // sorted by name, not in the order sent.
    host.SendDream("Lonely|Hill|", 12, 34);
    host.SendDream("Cave", 199, 199);
    host.SendDream("Corner", 0, 0);
    std::vector<ListRow> expected = {{"Cave", "199, 199"}, {"Corner", "0, 0"}, {"Lonely Hill ", "12, 34"}};
    EXPECT_EQ(expected, list.Rows());
}

TEST_F(LandmarkTest, DeltaObjectRowsShowTheIdAsSignedDecimal)
{
    ListWindowDriver list = OpenList(1);
    host.SendDeltaObject(7, 3, 4);
    // The expected order is that of the ids taken as unsigned: 7, 0x7FFFFF, 0xFF800000,
    // 0xFFFFFFFF. The ids shown as negative therefore come last, with -8388608 before -1.
    host.SendDeltaObject(0xFFFFFFFF, 5, 6);
    host.SendDeltaObject(0xFF800000, 7, 8);
    host.SendDeltaObject(0x7FFFFF, 9, 10);
    std::vector<ListRow> expected = {
        {"7", "3, 4"}, {"8388607", "9, 10"}, {"-8388608", "7, 8"}, {"-1", "5, 6"}};
    EXPECT_EQ(expected, list.Rows());
}

TEST_F(LandmarkTest, TilesOffTheGridAndEmptyNamesAreIgnored)
{
    ListWindowDriver list = OpenList();
    host.SendDream("Kept", 5, 5);
    // Each pair has one coordinate off the grid and one on it, so both axes are checked on their
    // own. 200 is the first value too large; 0x8000 and 0xFFFF would be negative as signed 16-bit
    // numbers and slip past a check of the upper bound alone.
    const unsigned offGrid[][2] = {{200, 5}, {5, 200}, {0xFFFF, 0}, {0, 0xFFFF}, {0x8000, 3}};
    for (const auto& tile : offGrid) {
        host.SendDream("Off", tile[0], tile[1]);
        host.SendDreamRemove(tile[0], tile[1]);
    }
    host.SendDream("", 6, 6);
    EXPECT_EQ(std::vector<ListRow>({{"Kept", "5, 5"}}), list.Rows());

    list.ChooseMode(1);
    // The id must not be 0 here: that would be a removal and would leave the list empty whatever
    // the range check did.
    for (const auto& tile : offGrid)
        host.SendDeltaObject(9, tile[0], tile[1]);
    EXPECT_EQ(0, list.RowCount());
}

TEST_F(LandmarkTest, OnlyTheLow16BitsOfADecodedCoordinateCount)
{
    ListWindowDriver list = OpenList();
    // 0x10007 keeps 7 and 0x20008 keeps 8. Were the upper bits counted, both values would lie far
    // off the grid and the report would be dropped.
    host.SendDream("Wrapped", 0x10000 + 7, 0x20000 + 8);
    EXPECT_EQ(std::vector<ListRow>({{"Wrapped", "7, 8"}}), list.Rows());
}

// The record keeps 49 characters and the NUL in 50 bytes: the guard bytes behind each heap
// block show a copy that runs past them, even where the row's text is cut to 49 anyway. Records
// are kept in blocks of many, and the first record of a block lies at its end, so each name is
// sent alone, into a block of its own, and removed again.
TEST_F(LandmarkTest, NamesAreCutTo49CharactersAndNeverReadPastTheNameArea)
{
    AllocationCounter allocations;
    // The counter hooks the module's imports while it is being loaded, so the module already
    // running is stopped and a fresh one started with the hook in place.
    host.Stop();
    host.setup.moduleLoaded = [&](HMODULE module) { allocations.Install(module); };
    host.Start();
    ListWindowDriver list = OpenList();
    // With no NUL anywhere in the buffer, only the length limit can end the copy.
    unsigned char noTerminator[2048];
    std::memset(noTerminator, 'd', sizeof noTerminator);
    // 49 characters just fit, 50 is the first length to be cut, 300 is far past the record, and
    // the last payload has no end at all.
    const struct {
        std::function<void()> send;
        std::string shown;
    } names[] = {
        {[&] { host.SendDream(std::string(49, 'a').c_str(), 1, 1); }, std::string(49, 'a')},
        {[&] { host.SendDream(std::string(50, 'b').c_str(), 1, 1); }, std::string(49, 'b')},
        {[&] { host.SendDream(std::string(300, 'c').c_str(), 1, 1); }, std::string(49, 'c')},
        {[&] { host.SendDreamPayload(noTerminator, 1, 1); }, std::string(49, 'd')},
    };
    for (const auto& name : names) {
        name.send();
        EXPECT_EQ(std::vector<ListRow>({{name.shown, "1, 1"}}), list.Rows());
        host.SendDreamRemove(1, 1);
    }

    // Stopping comes before the counts, so that a block still held is a leak. It also unloads the
    // module while the counter its imports lead to still exists; the counter is a local and goes
    // before the fixture's host does.
    host.Stop();
    // Guards the two zeros below: with the hooks not in place they would hold without proving
    // anything. Four names, each in a block of its own, make at least four allocations.
    EXPECT_LE(4u, allocations.Allocations()) << "the records were counted";
    EXPECT_EQ(0u, allocations.Blocks());
    EXPECT_EQ(0u, allocations.Overruns()) << "records written past their end";
}

TEST_F(LandmarkTest, AReportOnAnOccupiedTileReplacesItsRecord)
{
    ListWindowDriver list = OpenList();
    host.SendDream("Zeta", 10, 10);
    host.SendDream("Beta", 11, 10);
    // The new row goes where its name sorts, above Beta, and not where Zeta stood below it.
    host.SendDream("Alpha", 10, 10);
    EXPECT_EQ(std::vector<ListRow>({{"Alpha", "10, 10"}, {"Beta", "11, 10"}}), list.Rows());

    list.ChooseMode(1);
    host.SendDeltaObject(5, 10, 10);
    host.SendDeltaObject(6, 10, 10);
    EXPECT_EQ(std::vector<ListRow>({{"6", "10, 10"}}), list.Rows());
}

TEST_F(LandmarkTest, RemovalsTakeTheRowAwayAndAnIdOfZeroRemovesTheObject)
{
    ListWindowDriver list = OpenList();
    host.SendDream("Alpha", 1, 1);
    host.SendDream("Beta", 2, 2);
    host.SendDreamRemove(1, 1);
    // Nothing lies on this tile; removing from it must leave the other rows as they are.
    host.SendDreamRemove(7, 7);
    EXPECT_EQ(std::vector<ListRow>({{"Beta", "2, 2"}}), list.Rows());

    list.ChooseMode(1);
    host.SendDeltaObject(5, 1, 1);
    host.SendDeltaObject(6, 2, 2);
    host.SendDeltaObject(0, 1, 1);
    host.SendDeltaObject(0, 9, 9);
    EXPECT_EQ(std::vector<ListRow>({{"6", "2, 2"}}), list.Rows());
    EXPECT_TRUE(host.clientTexts.empty());
}

// Rows added one at a time stand as a refill puts them, equal names in the order of their tiles
// (the order the module keeps beside the list view is checked against the list view by
// tests/unit/list_rows_tests.cpp).
TEST_F(LandmarkTest, RowsAddedOneByOneStandWhereARefillPutsThem)
{
    ListWindowDriver list = OpenList();
    // Ten rows share the name "Same"; the other twenty get distinct names out of order, as 7 and
    // 30 have no common factor: i = 1 gives "dream 7" on 37, 1. The row i makes each tile
    // distinct. The temporary string behind c_str() lives until the SendDream call has returned.
    for (int i = 0; i < 30; ++i)
        host.SendDream(i % 3 == 0 ? "Same" : ("dream " + std::to_string((i * 7) % 30)).c_str(), (i * 37) % 200, i);
    host.SendDream("same", 199, 199);
    // The loop's i = 0 already put "Same" on 0, 0, so this replaces a record and adds no row.
    host.SendDream("Same", 0, 0);
    host.SendDreamRemove((5 * 37) % 200, 5);
    host.SendDream("aaa first now", (6 * 37) % 200, 6);
    host.SendDream("Same", 10, 10);
    host.SendDream("Same", 5, 5);
    std::vector<ListRow> added = list.Rows();
    // 30 from the loop and "same" make 31; the removal leaves 30; "aaa first now" replaces the
    // record of i = 6 on 22, 6; the two last reports fall on free tiles and make 32.
    ASSERT_EQ(32u, added.size());
    // Switching away and back empties the list and fills it again from the grid, which gives the
    // order to compare with.
    list.ChooseMode(1);
    list.ChooseMode(0);
    EXPECT_EQ(list.Rows(), added) << "rows added one by one stand where a refill puts them";
}

TEST_F(LandmarkTest, DreamsAndDeltaObjectsOnOneTileAreIndependent)
{
    ListWindowDriver list = OpenList();
    host.SendDream("Both", 4, 4);
    host.SendDeltaObject(44, 4, 4);
    // The id of 0 clears the delta object alone; the dream on the same tile keeps its row.
    host.SendDeltaObject(0, 4, 4);
    EXPECT_EQ(std::vector<ListRow>({{"Both", "4, 4"}}), list.Rows());
    host.SendDeltaObject(45, 4, 4);
    host.SendDreamRemove(4, 4);
    EXPECT_EQ(0, list.RowCount());
    list.ChooseMode(1);
    EXPECT_EQ(std::vector<ListRow>({{"45", "4, 4"}}), list.Rows());
}

TEST_F(LandmarkTest, ReportsOfTheOtherKindLeaveTheListAlone)
{
    ListWindowDriver list = OpenList(1);
    host.SendDeltaObject(3, 1, 1);
    host.SendDream("Hidden", 2, 2);
    // Removed while its kind is not shown, so it must be missing once the list turns to dreams.
    host.SendDreamRemove(2, 2);
    host.SendDream("Shown later", 3, 3);
    EXPECT_EQ(std::vector<ListRow>({{"3", "1, 1"}}), list.Rows());
    list.ChooseMode(0);
    EXPECT_EQ(std::vector<ListRow>({{"Shown later", "3, 3"}}), list.Rows());
}

TEST_F(LandmarkTest, WhileTheListIsClosedTheGridsStillFollowTheServer)
{
    host.SendDream("Early", 1, 2);
    host.SendDream("Gone", 3, 4);
    host.SendDreamRemove(3, 4);
    ListWindowDriver list = OpenList();
    EXPECT_EQ(std::vector<ListRow>({{"Early", "1, 2"}}), list.Rows());
}

// A report on a tile whose record no row shows and that is not the target: what the list shows
// once it opens, or once it shows that kind, is the new report, in its place in the order.
TEST_F(LandmarkTest, ReportsOnTilesNoRowShowsStillReplaceTheirRecords)
{
    host.SendDream("Zulu", 1, 1);
    host.SendDream("Mike", 2, 2);
    host.SendDeltaObject(70, 1, 1);
    host.SendDream("Alpha", 2, 2);
    host.SendDeltaObject(80, 1, 1);
    ListWindowDriver list = OpenList();
    EXPECT_EQ(std::vector<ListRow>({{"Alpha", "2, 2"}, {"Zulu", "1, 1"}}), list.Rows()) << "replaced while closed";

    host.SendDeltaObject(5, 2, 2);
    host.SendDeltaObject(90, 1, 1);
    list.ChooseMode(1);
    EXPECT_EQ(std::vector<ListRow>({{"5", "2, 2"}, {"90", "1, 1"}}), list.Rows()) << "replaced while dreams were shown";

    host.SendDream("Bravo", 1, 1);
    list.ChooseMode(0);
    EXPECT_EQ(std::vector<ListRow>({{"Alpha", "2, 2"}, {"Bravo", "1, 1"}}), list.Rows())
        << "replaced while delta objects were shown";
    EXPECT_TRUE(host.clientTexts.empty());
}

TEST_F(LandmarkTest, RemovingTheTargetDropsItWithANotice)
{
    ListWindowDriver list = OpenList();
    host.SendDream("Alpha", 1, 1);
    host.SendDream("Beta", 2, 2);
    list.SelectRow("Alpha");
    ASSERT_TRUE(list.FlyEnabled());

    host.SendDreamRemove(2, 2);
    EXPECT_TRUE(host.clientTexts.empty()) << "only the target's removal sends the notice";

    host.SendDreamRemove(1, 1);
    EXPECT_EQ(std::vector<std::string>({TARGET_LOST}), host.clientTexts);
    EXPECT_FALSE(list.FlyEnabled());
    EXPECT_EQ(0, list.RowCount());
}

TEST_F(LandmarkTest, ReportingTheTargetAgainReplacesItAndDropsTheTarget)
{
    ListWindowDriver list = OpenList(1);
    host.SendDeltaObject(9, 5, 5);
    list.SelectRow(0);
    // The same id on the same tile still makes a new record. The target is the old record, not the
    // tile or the id, so it is lost.
    host.SendDeltaObject(9, 5, 5);
    EXPECT_EQ(std::vector<std::string>({TARGET_LOST}), host.clientTexts);
    EXPECT_FALSE(list.FlyEnabled());
    EXPECT_EQ(std::vector<ListRow>({{"9", "5, 5"}}), list.Rows());
    EXPECT_EQ(-1, list.SelectedRow());

    // Removes the record that took the old target's place. The count stays at 1, the notice
    // already sent.
    host.SendDeltaObject(0, 5, 5);
    EXPECT_EQ(1u, host.clientTexts.size()) << "the new record is not the target";
}

struct ServerLineCase {
    const char* line;
    bool resets;
};

// LandmarkTest is a plain fixture, so the parameter interface is added beside it to give TEST_P
// its GetParam().
class MapResetTest : public LandmarkTest, public testing::WithParamInterface<ServerLineCase> {};

TEST_P(MapResetTest, OnlyALineBeginningWithBracketCcResetsTheMap)
{
    ListWindowDriver list = OpenList();
    host.SendDream("Alpha", 1, 1);
    host.SendDeltaObject(5, 1, 1);
    // Makes the dream the target, so that a reset has one to drop and its silence can be checked.
    list.SelectRow("Alpha");

    host.SendServerLine(GetParam().line);

    // Each grid holds one record, so a reset must bring both modes to 0 rows and any other line
    // must leave 1 in each.
    EXPECT_EQ(GetParam().resets ? 0 : 1, list.RowCount());
    list.ChooseMode(1);
    EXPECT_EQ(GetParam().resets ? 0 : 1, list.RowCount());
    EXPECT_TRUE(host.clientTexts.empty()) << "the reset sends no notice";
}

// The match is on the first three characters, case included: what follows "]cc" does not matter,
// while a shorter line or anything in front of it, even a space, resets nothing.
INSTANTIATE_TEST_SUITE_P(Lines, MapResetTest,
                         testing::Values(ServerLineCase{"]cc", true}, ServerLineCase{"]cc and more", true},
                                         ServerLineCase{"]ccc", true}, ServerLineCase{"]cC", false},
                                         ServerLineCase{"]Cc", false}, ServerLineCase{"]c", false},
                                         ServerLineCase{"]", false}, ServerLineCase{"", false},
                                         ServerLineCase{" ]cc", false}, ServerLineCase{"x]cc", false}));

TEST_F(LandmarkTest, AfterTheMapResetTheOldTargetIsGone)
{
    ListWindowDriver list = OpenList();
    host.SendDream("Alpha", 1, 1);
    list.SelectRow("Alpha");
    host.SendServerLine("]cc");
    host.SendDream("Alpha again", 1, 1);
    // The new dream lies on the old target's tile. A target remembered across the reset, by tile
    // or by record, could send its notice here.
    host.SendDreamRemove(1, 1);
    EXPECT_TRUE(host.clientTexts.empty());
    EXPECT_EQ(0, list.RowCount());
}

TEST_F(LandmarkTest, UnknownEventsChangeNothingAndEveryEventAnswersZero)
{
    ListWindowDriver list = OpenList();
    host.SendDream("Alpha", 1, 1);
    unsigned char payload[4096] = {};
    // 1110, 1142, 1145 and 1157 come directly after event numbers that ANullPayloadIsNotRead
    // sends, so a comparison that is off by one or takes in a range would show.
    for (unsigned event : {0u, 1u, 1043u, 1110u, 1142u, 1145u, 1157u, 0xFFFFFFFFu})
        EXPECT_EQ(0, host.MessagePump(event, payload));
    EXPECT_EQ(1, list.RowCount());
    EXPECT_TRUE(host.clientTexts.empty());
}
