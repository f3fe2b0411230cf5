// The list window as a user works it: the order of its rows, picking the target, the mode
// drop-down, closing and reopening, and its size limits.
#include "tests/support/pixels/Canvas.h"
#include "tests/support/host/HostProgram.h"
#include "tests/support/windows/ListViewWatch.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleTest.h"
#include "tests/support/windows/OptionsDialogDriver.h"
#include "tests/support/windows/ScreenScale.h"
#include "windows/Resource.h"
#include <commctrl.h>
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// The text the module hands the client when the tile it targets loses its dream or object. Tests
// that drop a target prove it by removing the record afterwards and finding no such text in
// clientTexts.
const char TARGET_LOST[] = "\n(<> Tandrel: Target disappeared!\n";

class ListWindowTest : public ModuleTest {
protected:
    // Switches the module on and finds its list window through the game window. The check on
    // Exists is not fatal, so a failed opening is reported here and the calling test still runs
    // on.
    ListWindowDriver Open()
    {
        host.Activate(true);
        ListWindowDriver list(host.GameWindow());
        EXPECT_TRUE(list.Exists());
        return list;
    }

    // The dreams of the example world, as the script for the stand-in host reports them.
    void SendTheExampleWorld()
    {
        std::ifstream script(ProgramFolder() + "examples\\world.session");
        ASSERT_TRUE(script) << "examples\\world.session";
        int dreams = 0;
        for (std::string line; std::getline(script, line);) {
            std::istringstream words(line);
            std::string word, name;
            unsigned x, y;
            if (!(words >> word >> x >> y) || word != "dream")
                continue;
            std::getline(words >> std::ws, name);
            host.SendDream(name.c_str(), x, y);
            ++dreams;
        }
        EXPECT_EQ(28, dreams);
    }

    // The first column from top to bottom, without the coordinates. Tests about order compare this
    // whole list, so a surplus or absent row fails them as well.
    std::vector<std::string> Texts(const ListWindowDriver& list)
    {
        std::vector<std::string> texts;
        for (const ListRow& row : list.Rows())
            texts.push_back(row.text);
        return texts;
    }
};

}

TEST_F(ListWindowTest, OpensAsTheTemplateSaysWithNothingPicked)
{
    ListWindowDriver list = Open();
    char caption[32];
    GetWindowTextA(list.Window(), caption, sizeof caption);
    EXPECT_STREQ("Tandrel", caption);
    EXPECT_EQ(host.GameWindow(), GetWindow(list.Window(), GW_OWNER));
    EXPECT_TRUE(IsWindowVisible(list.Window()));
    EXPECT_EQ(2, SendMessageA(list.Mode(), CB_GETCOUNT, 0, 0));
    EXPECT_EQ(0, list.ModeShown());
    EXPECT_EQ("Fly", list.FlyText());
    EXPECT_FALSE(list.FlyEnabled());

    char header[32] = "";
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT;
    column.pszText = header;
    column.cchTextMax = sizeof header;
    SendMessageA(list.List(), LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    EXPECT_STREQ("Name/ID", header);
    SendMessageA(list.List(), LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
    EXPECT_STREQ("Coords", header);

}

// The default place and widths are given for 96 dots an inch and scaled to the screen's.
TEST_F(ListWindowTest, AFirstOpeningTakesTheDefaultPlaceAtTheScreensDotsPerInch)
{
    ListWindowDriver list = Open();
    RECT place;
    GetWindowRect(list.Window(), &place);
    EXPECT_EQ(AcrossTheScreen(125), place.left);
    EXPECT_EQ(DownTheScreen(125), place.top);
    EXPECT_EQ(AcrossTheScreen(225), place.right - place.left);
    EXPECT_EQ(DownTheScreen(425), place.bottom - place.top);
    EXPECT_EQ(AcrossTheScreen(105), list.ColumnWidth(0));
    EXPECT_EQ(AcrossTheScreen(75), list.ColumnWidth(1));
}

// At any scale the example world's names and coordinates show whole, with the room the list view
// leaves beside a text, and as many rows show as at 96 dots an inch. The window's size counts its
// caption, so a caption taller than the classic one (the player's large metrics) takes its extra
// height from the rows.
TEST_F(ListWindowTest, TheExampleWorldShowsWholeAtTheScreensDotsPerInch)
{
    const int TEXT_PADDING = 12;
    const int ROWS_AT_96_DPI = 20;
    const int CLASSIC_CAPTION_AT_96_DPI = 19;
    ListWindowDriver list = Open();
    SendTheExampleWorld();
    host.PumpMessages();
    for (const ListRow& row : list.Rows()) {
        LRESULT nameWidth = SendMessageA(list.List(), LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(row.text.c_str()));
        LRESULT coordsWidth = SendMessageA(list.List(), LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(row.coords.c_str()));
        EXPECT_LE(nameWidth + TEXT_PADDING, list.ColumnWidth(0)) << "\"" << row.text << "\" is cut";
        EXPECT_LE(coordsWidth + TEXT_PADDING, list.ColumnWidth(1)) << "\"" << row.coords << "\" is cut";
    }
    RECT row = {LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageA(list.List(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
    int rowHeight = row.bottom - row.top;
    int captionBeyondClassic = std::max(0, GetSystemMetrics(SM_CYCAPTION) - DownTheScreen(CLASSIC_CAPTION_AT_96_DPI));
    int rowsTheCaptionTakes = (captionBeyondClassic + rowHeight - 1) / rowHeight;
    EXPECT_LE(ROWS_AT_96_DPI - rowsTheCaptionTakes, SendMessageA(list.List(), LVM_GETCOUNTPERPAGE, 0, 0));
}

TEST_F(ListWindowTest, TheControlsFollowTheWindowsSize)
{
    ListWindowDriver list = Open();
    // 300 by 400 is the outer size. What remains for the controls depends on the system's frame
    // and caption, so the expected places are worked out from the client rectangle read
    // afterwards.
    SetWindowPos(list.Window(), nullptr, 0, 0, 300, 400, SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    GetClientRect(list.Window(), &client);
    struct Expected {
        HWND control;
        RECT place;
    } expected[] = {
        {list.Mode(), {10, 10, client.right - 10, 0}},
        {list.List(), {10, 40, client.right - 10, client.bottom - 40}},
        {list.FlyButton(), {10, client.bottom - 32, client.right - 10, client.bottom - 7}},
    };
    for (const Expected& control : expected) {
        RECT place;
        GetWindowRect(control.control, &place);
        // GetWindowRect answers in screen coordinates. A RECT is two points laid end to end, so a
        // count of 2 converts both corners at once.
        MapWindowPoints(nullptr, list.Window(), reinterpret_cast<POINT*>(&place), 2);
        EXPECT_EQ(control.place.left, place.left);
        EXPECT_EQ(control.place.top, place.top);
        EXPECT_EQ(control.place.right, place.right);
        // The system sizes a closed drop-down by its font, so its bottom edge is left out of the
        // comparison.
        if (control.control != list.Mode()) {
            EXPECT_EQ(control.place.bottom, place.bottom);
        }
    }
}

namespace {

struct RowColours {
    int background;     // pixels of the row's name in the highlight colour
    int text;           // in the highlight's text colour
    int plain;          // in the window's colour
    int area;
};

// The pixels of a row's name, the list view drawn as it draws on the screen.
RowColours ColoursOfRow(HWND list, int row, const char* text)
{
    RECT client;
    GetClientRect(list, &client);
    Canvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    SendMessageA(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT | PRF_ERASEBKGND);
    RECT label = {LVIR_LABEL, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&label));
    // The list view draws the selection behind the text, not across the whole column, and leaves
    // the row's top and bottom line to the spacing between rows.
    LONG textWidth = static_cast<LONG>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
    label.right = std::min(label.right, label.left + textWidth);
    InflateRect(&label, 0, -1);
    RowColours colours = {};
    colours.area = (label.right - label.left) * (label.bottom - label.top);
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = std::max(0L, label.left); x < std::min(client.right, label.right); ++x) {
            COLORREF pixel = canvas.Pixel(x, y);
            colours.background += pixel == GetSysColor(COLOR_HIGHLIGHT);
            colours.text += pixel == GetSysColor(COLOR_HIGHLIGHTTEXT);
            colours.plain += pixel == GetSysColor(COLOR_WINDOW);
        }
    return colours;
}

}

namespace {

// The windows the system was asked to give the keyboard focus to while it watched, other than
// one that may keep it: the active window of a shared display changes hands at any time, so the
// focus itself is no witness, but a move to another window of this thread is.
class FocusMoves {
public:
    explicit FocusMoves(HWND keeper) : keeper(keeper)
    {
        current = this;
        hook = SetWindowsHookExA(WH_CBT, See, nullptr, GetCurrentThreadId());
    }
    ~FocusMoves()
    {
        UnhookWindowsHookEx(hook);
        current = nullptr;
    }
    int count = 0;

private:
    static LRESULT CALLBACK See(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_SETFOCUS && current && wParam && reinterpret_cast<HWND>(wParam) != current->keeper)
            ++current->count;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static FocusMoves* current;
    HWND keeper;
    HHOOK hook = nullptr;
};

FocusMoves* FocusMoves::current;

}

// Rows that arrive while the list is open, and a refill for the other mode, reach the screen
// once the host's loop runs: the list shows there what it draws when asked, its scroll bar
// stands beside rows it cannot show at once, and the keyboard focus stays where it was.
TEST_F(ListWindowTest, RowsOfABurstAndOfARefillReachTheScreen)
{
    ListWindowDriver list = Open();
    host.SendDream("first", 1, 1);
    host.PumpMessages();
    const struct {
        const char* step;
        std::function<void()> act;
    } steps[] = {
        {"a burst of dreams",
         [&] {
             for (int i = 0; i < 150; ++i)
                 host.SendDream(("dream " + std::to_string(i)).c_str(), i % 100, 2 + i / 100);
         }},
        {"a refill on delta objects",
         [&] {
             for (int i = 0; i < 120; ++i)
                 host.SendDeltaObject(500 + i, i % 100, 10 + i / 100);
             list.ChooseMode(1);
         }},
        {"a refill back on dreams", [&] { list.ChooseMode(0); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        HWND view = list.List();
        {
            FocusMoves moves(view);
            step.act();
            host.PumpMessages();
            EXPECT_EQ(0, moves.count) << "the focus was moved off the list";
        }
        EXPECT_TRUE(IsWindowVisible(view));
        SCROLLBARINFO bar = {};
        bar.cbSize = sizeof bar;
        ASSERT_TRUE(GetScrollBarInfo(view, OBJID_VSCROLL, &bar));
        EXPECT_FALSE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE) << "no scroll bar beside more rows than the list shows";

        RECT client;
        GetClientRect(view, &client);
        Canvas shown(client.right, client.bottom, RGB(1, 2, 3));
        shown.CopyFrom(view);
        Canvas drawn(client.right, client.bottom, RGB(1, 2, 3));
        SendMessageA(view, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(drawn.Dc()), PRF_CLIENT | PRF_ERASEBKGND);
        // The column headers are a window of their own, which the list view's drawing leaves out.
        RECT header;
        GetWindowRect(reinterpret_cast<HWND>(SendMessageA(view, LVM_GETHEADER, 0, 0)), &header);
        MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&header), 2);
        int differing = 0;
        for (int y = std::max(0L, header.bottom); y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                differing += shown.Pixel(x, y) != drawn.Pixel(x, y);
        EXPECT_EQ(0, differing) << "pixels of the list on the screen that differ from what it draws";

    }
}

// The player looks for the target's row with the focus in the game: it is drawn in the system's
// highlight colours, its text readable on them, whether or not the list has the focus.
TEST_F(ListWindowTest, TheTargetsRowIsDrawnInTheHighlightColoursWithOrWithoutTheFocus)
{
    ListWindowDriver list = Open();
    host.SendDream("Old Mill", 14, 18);
    host.SendDream("Quiet Harbour", 103, 107);
    host.PumpMessages();
    list.SelectRow("Quiet Harbour");
    const int row = list.RowOf("Quiet Harbour");
    const int other = list.RowOf("Old Mill");
    // The list view draws by what it was last told of the focus; it is told directly, since on a
    // shared display the active window belongs to whichever program took it last.
    for (bool focused : {true, false}) {
        SendMessageA(list.List(), focused ? WM_SETFOCUS : WM_KILLFOCUS,
                     reinterpret_cast<WPARAM>(focused ? host.GameWindow() : list.List()), 0);
        host.PumpMessages();
        const char* where = focused ? "with the focus in the list" : "with the focus in the game";
        RowColours target = ColoursOfRow(list.List(), row, "Quiet Harbour");
        EXPECT_GT(target.background, target.area / 2) << where << ": the row is not drawn on the highlight colour";
        EXPECT_GT(target.text, 10) << where << ": the name is not drawn in the highlight's text colour";
        RowColours plain = ColoursOfRow(list.List(), other, "Old Mill");
        EXPECT_EQ(0, plain.background) << where << ": a row that is not the target's";
        EXPECT_GT(plain.plain, 0) << where;
    }
}

TEST_F(ListWindowTest, DreamsSortByNameWithOnlyAToZFolded)
{
    ListWindowDriver list = Open();
    const char* names[] = {"banana", "Apple", "_under", "apple pie", "Zed", "\xE9t\xE9", "[bracket", "Ab"};
    int x = 0;
    for (const char* name : names)
        host.SendDream(name, x++, 0);
    std::vector<std::string> expected = {"[bracket", "_under", "Ab", "Apple", "apple pie",
                                         "banana", "Zed", AsTheListKeepsIt("\xE9t\xE9")};
    EXPECT_EQ(expected, Texts(list));
}

TEST_F(ListWindowTest, NamesEqualButForCaseAreBothListed)
{
    ListWindowDriver list = Open();
    host.SendDream("Echo", 1, 1);
    host.SendDream("ECHO", 2, 1);
    host.SendDream("delta", 3, 1);
    std::vector<std::string> texts = Texts(list);
    ASSERT_EQ(3u, texts.size());
    EXPECT_EQ("delta", texts[0]);
    // The order of the two echoes among themselves is left open, so they are sorted before the
    // comparison; by bytes "ECHO" comes before "Echo". The fatal size check above keeps begin() +
    // 1 within the vector.
    std::sort(texts.begin() + 1, texts.end());
    EXPECT_EQ(std::vector<std::string>({"delta", "ECHO", "Echo"}), texts) << "both echoes follow delta";
}

TEST_F(ListWindowTest, DeltaObjectsSortByIdAsUnsignedNumbers)
{
    ListWindowDriver list = Open();
    list.ChooseMode(1);
    // Order and display treat an id differently: it sorts as unsigned but is shown as signed.
    // 0xFF800000 reads -8388608 and 0xFFFFFFFF reads -1, yet both follow 100. The two 20s lie on
    // different tiles and are both listed.
    unsigned ids[] = {0xFFFFFFFF, 20, 3, 0xFF800000, 20, 100};
    int x = 0;
    for (unsigned id : ids)
        host.SendDeltaObject(id, x++, 1);
    std::vector<std::string> expected = {"3", "20", "20", "100", "-8388608", "-1"};
    EXPECT_EQ(expected, Texts(list));
}

// Opening the window lists what the grids hold in one go; rows that compare equal come in the
// order of their tiles, whatever order the server reported them in.
TEST_F(ListWindowTest, ARefillListsEqualRowsInTheOrderOfTheirTiles)
{
    const char* names[] = {"Echo", "ECHO", "echo", "Delta", "eCHO"};
    const unsigned ids[] = {0xFFFFFFF0u, 7, 0xFF800007u, 8000000};
    std::vector<std::pair<int, int>> tiles;
    // 37 shares no factor with 200, nor 53 with 3, nor 200 with 3, so the 600 steps give 600
    // different tiles that fill rows 0 to 2, and no report replaces another. The order is
    // scattered: step 1 lands on (37, 2), step 2 on (74, 1).
    for (int i = 0; i < 600; ++i)
        tiles.push_back({(i * 37) % 200, (i * 53) % 3});
    // Everything is reported before the window opens, so the rows come from a refill and not from
    // single insertions.
    for (size_t i = 0; i < tiles.size(); ++i) {
        host.SendDream(names[i % 5], tiles[i].first, tiles[i].second);
        host.SendDeltaObject(ids[i % 4], tiles[i].first, tiles[i].second);
    }
    struct Row {
        std::string text;
        int slot;
    };
    std::vector<Row> dreams, objects;
    for (size_t i = 0; i < tiles.size(); ++i) {
        // The tile's number, counted row by row with 200 tiles to a row: (37, 2) is 37 + 400 =
        // 437.
        int slot = tiles[i].first + 200 * tiles[i].second;
        dreams.push_back({names[i % 5], slot});
        objects.push_back({std::to_string(static_cast<int>(ids[i % 4])), slot});
    }
    auto expected = [](std::vector<Row> rows, bool byName) {
        // Sorting by tile first and then stably by the key leaves rows with equal keys in the
        // order of their tiles.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.slot < b.slot; });
        std::stable_sort(rows.begin(), rows.end(), [byName](const Row& a, const Row& b) {
            // The four spellings of echo count as equal, so the key is just whether the row is
            // Delta. Comparing with > puts true first and so every Delta row on top.
            if (byName)
                return (a.text == "Delta") > (b.text == "Delta");
            // The shown text is signed, so it is turned back into the unsigned id: "-16" becomes
            // 0xFFFFFFF0 and sorts after 8000000.
            return static_cast<unsigned>(std::stoi(a.text)) < static_cast<unsigned>(std::stoi(b.text));
        });
        std::vector<ListRow> listed;
        for (const Row& row : rows)
            listed.push_back({row.text, std::to_string(row.slot % 200) + ", " + std::to_string(row.slot / 200)});
        return listed;
    };
    ListWindowDriver list = Open();
    EXPECT_EQ(expected(dreams, true), list.Rows());
    list.ChooseMode(1);
    EXPECT_EQ(expected(objects, false), list.Rows());
}

TEST_F(ListWindowTest, SelectingARowPicksTheTargetAndEnablesFly)
{
    ListWindowDriver list = Open();
    host.SendDream("Alpha", 1, 1);
    host.SendDream("Beta", 2, 2);
    list.SelectRow("Alpha");
    EXPECT_TRUE(list.FlyEnabled());
    list.SelectRow("Beta");
    EXPECT_TRUE(list.FlyEnabled());

    // Removing each dream in turn shows which one is the target: Alpha goes silently, Beta with
    // the message.
    host.SendDreamRemove(1, 1);
    EXPECT_TRUE(host.clientTexts.empty()) << "the target moved on to Beta";
    host.SendDreamRemove(2, 2);
    EXPECT_EQ(std::vector<std::string>({TARGET_LOST}), host.clientTexts);
}

TEST_F(ListWindowTest, DeselectingTheTargetDropsItAndDisablesFly)
{
    ListWindowDriver list = Open();
    host.SendDream("Alpha", 1, 1);
    list.SelectRow(0);
    // Taking the selection away must drop the target itself and not just grey the button; the
    // silent removal of the dream below shows that it did.
    list.DeselectRow(0);
    EXPECT_FALSE(list.FlyEnabled());
    host.SendDreamRemove(1, 1);
    EXPECT_TRUE(host.clientTexts.empty());
}

TEST_F(ListWindowTest, ClickingFlyWithoutATargetDoesNothing)
{
    ListWindowDriver list = Open();
    host.SendDream("Alpha", 1, 1);
    list.ClickFly();
    // Three ticks would move a flight along if the click had started one.
    list.Tick(3);
    EXPECT_EQ("Fly", list.FlyText());
    EXPECT_TRUE(host.clientTexts.empty());
}

TEST_F(ListWindowTest, SwitchingToDeltaObjectsDropsTheTarget)
{
    // Both grids hold a record, so after the switch the list shows the object's row alone and a
    // dropped target cannot be confused with an empty list.
    ListWindowDriver list = Open();
    host.SendDream("Alpha", 1, 1);
    host.SendDeltaObject(8, 2, 2);
    list.SelectRow(0);
    list.ChooseMode(1);
    EXPECT_EQ(std::vector<std::string>({"8"}), Texts(list));
    EXPECT_EQ(-1, list.SelectedRow());
    host.SendDreamRemove(1, 1);
    EXPECT_TRUE(host.clientTexts.empty());
}

TEST_F(ListWindowTest, SwitchingBackToDreamsKeepsADeltaObjectAsTheTarget)
{
    ListWindowDriver list = Open();
    host.SendDream("Alpha", 1, 1);
    host.SendDeltaObject(8, 2, 2);
    // The two directions differ: going to delta objects drops the target, going back to dreams
    // keeps it. The list then shows no selection while Fly stays enabled, because the button
    // follows the target and not the selected row.
    list.ChooseMode(1);
    list.SelectRow(0);
    list.ChooseMode(0);
    EXPECT_EQ(std::vector<std::string>({"Alpha"}), Texts(list));
    EXPECT_EQ(-1, list.SelectedRow());
    EXPECT_TRUE(list.FlyEnabled());
    // An id of 0 takes the object off its tile, which here takes the target away and brings the
    // message.
    host.SendDeltaObject(0, 2, 2);
    EXPECT_EQ(std::vector<std::string>({TARGET_LOST}), host.clientTexts);
}

TEST_F(ListWindowTest, ChoosingTheModeAlreadyShownChangesNothing)
{
    ListWindowDriver list = Open();
    host.SendDream("Alpha", 1, 1);
    list.SelectRow(0);
    list.ChooseMode(0);
    EXPECT_EQ(0, list.SelectedRow()) << "no refill took the selection away";
    EXPECT_TRUE(list.FlyEnabled());
}

TEST_F(ListWindowTest, ClosingTellsTheHostAndDropsTheTarget)
{
    ListWindowDriver list = Open();
    host.SendDream("Alpha", 1, 1);
    list.SelectRow(0);
    // The handle is kept from before the closing, so that IsWindow asks about this very window.
    HWND window = list.Window();
    list.Close();
    EXPECT_FALSE(IsWindow(window));
    // Fatal, because the lines below index the first call. A flag of 0 tells the host the module
    // is now off.
    ASSERT_EQ(1u, host.activeCalls.size());
    EXPECT_EQ(host.Module(), host.activeCalls[0].module);
    EXPECT_EQ(0u, host.activeCalls[0].flag);
    host.SendDreamRemove(1, 1);
    EXPECT_TRUE(host.clientTexts.empty());
}

TEST_F(ListWindowTest, TheCloseBoxIsRecognisedWithTheSystemsLowBitsSet)
{
    ListWindowDriver list = Open();
    // Windows uses the low four bits of a WM_SYSCOMMAND parameter itself, so the module has to
    // mask them off before it compares with SC_CLOSE.
    SendMessageA(list.Window(), WM_SYSCOMMAND, SC_CLOSE | 0x2, 0);
    EXPECT_FALSE(list.Exists());
    EXPECT_EQ(1u, host.activeCalls.size());
}

TEST_F(ListWindowTest, ReopeningRestoresPlaceColumnsAndModeWithNothingPicked)
{
    ListWindowDriver list = Open();
    host.SendDeltaObject(8, 2, 2);
    list.ChooseMode(1);
    list.SelectRow(0);
    // SetWindowPos takes a size and GetWindowRect gives edges: 40 + 260 = 300 and 60 + 330 = 390
    // are expected after reopening.
    SetWindowPos(list.Window(), nullptr, 40, 60, 260, 330, SWP_NOZORDER);
    SendMessageA(list.List(), LVM_SETCOLUMNWIDTH, 0, 90);
    SendMessageA(list.List(), LVM_SETCOLUMNWIDTH, 1, 61);
    list.Close();

    ListWindowDriver reopened = Open();
    RECT place;
    GetWindowRect(reopened.Window(), &place);
    EXPECT_EQ(40, place.left);
    EXPECT_EQ(60, place.top);
    EXPECT_EQ(300, place.right);
    EXPECT_EQ(390, place.bottom);
    EXPECT_EQ(90, reopened.ColumnWidth(0));
    EXPECT_EQ(61, reopened.ColumnWidth(1));
    EXPECT_EQ(1, reopened.ModeShown());
    // The grids outlive the window, so the object is listed again without a new report. The
    // selection and the target do not come back.
    EXPECT_EQ(std::vector<std::string>({"8"}), Texts(reopened));
    EXPECT_EQ(-1, reopened.SelectedRow());
    EXPECT_FALSE(reopened.FlyEnabled());
}

TEST_F(ListWindowTest, ActivateAndDeactivate)
{
    host.Activate(true);
    HWND first = ListWindowDriver(host.GameWindow()).Window();
    host.Activate(true);
    EXPECT_EQ(first, ListWindowDriver(host.GameWindow()).Window()) << "no second list window";

    host.Activate(false);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(1u, host.activeCalls.size()) << "the destroy handling tells the host";

    // With no window left to destroy, switching off again must not call the host a second time.
    host.Activate(false);
    EXPECT_EQ(1u, host.activeCalls.size());

    // 0x100 has a low byte of 0 and counts as off; 0xFFFFFF01 has a low byte of 1 and counts as
    // on. The window is closed beforehand, so the first call must not open one and the second
    // must.
    host.ActivateRaw(0x100);
    EXPECT_FALSE(ListWindowDriver(host.GameWindow()).Exists()) << "only the low byte is tested";
    host.ActivateRaw(0xFFFFFF01);
    EXPECT_TRUE(ListWindowDriver(host.GameWindow()).Exists());
}

TEST_F(ListWindowTest, TheFrameCannotBeDraggedSmallerThan150By230)
{
    ListWindowDriver list = Open();
    MINMAXINFO limits = {};
    // Filled in beforehand as the system would do it, to show that the handler sets the minimum
    // and leaves the maximum width alone.
    limits.ptMaxTrackSize = {1000, 900};
    SendMessageA(list.Window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(150, limits.ptMinTrackSize.x);
    EXPECT_EQ(230, limits.ptMinTrackSize.y);
    EXPECT_EQ(1000, limits.ptMaxTrackSize.x);
}

TEST_F(ListWindowTest, AFlyTimerTickWhileNotFlyingKillsTheTimer)
{
    ListWindowDriver list = Open();
    // The ten-second period keeps the timer from firing by itself during the test; the one tick
    // comes from the driver.
    ASSERT_NE(0u, SetTimer(list.Window(), 0xA33FDBCE, 10000, nullptr));
    list.Tick();
    // KillTimer answers FALSE when the window has no timer of that id, so FALSE here means the
    // tick handler removed it.
    EXPECT_FALSE(KillTimer(list.Window(), 0xA33FDBCE)) << "the tick killed it already";
}

TEST_F(ListWindowTest, ShutdownClosesTheWindow)
{
    ListWindowDriver list = Open();
    host.Shutdown();
    EXPECT_FALSE(list.Exists());
    EXPECT_EQ(1u, host.activeCalls.size());
}

TEST_F(ListWindowTest, AfterABurstOfReportsTheListIsShownOnceTheHostsLoopRuns)
{
    ListWindowDriver list = Open();
    // The names run backwards, from "Dream 59" on tile 0 to "Dream 0" on tile 59. Removing tile 0
    // takes "Dream 59" and leaves 59 rows. Their order is that of text, so "Dream 10" precedes
    // "Dream 2", which is_sorted on strings expects too.
    for (int x = 0; x < 60; ++x)
        host.SendDream(("Dream " + std::to_string(59 - x)).c_str(), x, 3);
    host.SendDreamRemove(0, 3);
    host.PumpMessages();
    // Switching redraw off with WM_SETREDRAW also clears the list's visible style, so a hold that
    // was never released would show here as an invisible list.
    EXPECT_TRUE(IsWindowVisible(list.List()));
    std::vector<std::string> texts = Texts(list);
    ASSERT_EQ(59u, texts.size());
    EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
    EXPECT_EQ("Dream 0", texts.front());
}

namespace {


typedef std::vector<std::string> Seen;

// Rows that change one by one: the redraw is held until the host's loop runs, and then it resumes
// with the list view hidden for that moment, so that it is painted once.
const Seen HELD = {"redraw off", "rows changed"};
const Seen HELD_AND_RESUMED = {"redraw off", "rows changed", "hidden", "redraw on", "shown", "painted"};
// All rows at once: they change while the list view is hidden, its redraw held while rows go in,
// and it is painted once the host's loop runs.
const Seen EMPTIED = {"hidden", "rows changed", "shown"};
const Seen EMPTIED_AND_PAINTED = {"hidden", "rows changed", "shown", "painted"};
const Seen REFILLED = {"hidden", "rows changed", "redraw off", "rows changed", "redraw on", "shown"};
const Seen REFILLED_AND_PAINTED = {"hidden", "rows changed", "redraw off", "rows changed", "redraw on", "shown", "painted"};

// Changes to the rows that come in a burst, all before the host's loop runs again, and what the
// list view goes through while the burst lasts and once the loop has run.
struct Burst {
    const char* what;
    void (*arrange)(TestHost& host, ListWindowDriver& list);
    void (*burst)(TestHost& host, ListWindowDriver& list);
    const Seen& during;
    const Seen& after;
};

const Burst BURSTS[] = {
    {"dreams reported and removed", [](TestHost&, ListWindowDriver&) {},
     [](TestHost& host, ListWindowDriver&) {
         for (int x = 0; x < 60; ++x)
             host.SendDream(("Dream " + std::to_string(59 - x)).c_str(), x, 3);
         host.SendDreamRemove(0, 3);
     },
     HELD, HELD_AND_RESUMED},
    {"delta objects reported and removed", [](TestHost&, ListWindowDriver& list) { list.ChooseMode(1); },
     [](TestHost& host, ListWindowDriver&) {
         for (int x = 0; x < 60; ++x)
             host.SendDeltaObject(1000 - x, x, 5);
         host.SendDeltaObject(0, 0, 5);
     },
     HELD, HELD_AND_RESUMED},
    {"the map reset", [](TestHost& host, ListWindowDriver&) {
         for (int x = 0; x < 20; ++x)
             host.SendDream("Old", x, 7);
     },
     [](TestHost& host, ListWindowDriver&) { host.SendServerLine("]cc"); }, EMPTIED, EMPTIED_AND_PAINTED},
    {"the other mode chosen", [](TestHost& host, ListWindowDriver&) { host.SendDeltaObject(9, 1, 1); },
     [](TestHost&, ListWindowDriver& list) { list.ChooseMode(1); }, REFILLED, REFILLED_AND_PAINTED},
    {"rows reported, then the other mode chosen",
     [](TestHost& host, ListWindowDriver&) { host.SendDeltaObject(9, 1, 1); },
     [](TestHost& host, ListWindowDriver& list) {
         host.SendDream("Early", 2, 2);
         list.ChooseMode(1);
     },
     {"redraw off", "rows changed"}, HELD_AND_RESUMED},
};

}

TEST_F(ListWindowTest, ABurstHoldsTheListsRedrawUntilTheHostsLoopRunsThenRepaintsIt)
{
    for (const Burst& burst : BURSTS) {
        SCOPED_TRACE(burst.what);
        host.Restart();
        ListWindowDriver list = Open();
        burst.arrange(host, list);
        host.PumpMessages();

        ListViewWatch watch(list.List());
        burst.burst(host, list);
        EXPECT_EQ(burst.during, watch.seen) << "while the burst lasts";
        host.PumpMessages();
        EXPECT_EQ(burst.after, watch.seen) << "once the loop has run";
    }
}

// However many rows a burst changes, it asks the host's loop for one resume of the list's redraw:
// one message waits on the list window when the burst ends, not one a row.
TEST_F(ListWindowTest, ABurstOfReportsIntoTheOpenListPostsOneResume)
{
    ListWindowDriver list = Open();
    host.PumpMessages();
    for (int x = 0; x < 40; ++x)
        host.SendDream(("Dream " + std::to_string(x)).c_str(), x, 3);
    int waiting = 0;
    MSG message;
    // The range from WM_APP to 0xBFFF holds an application's private messages, which keeps paints
    // and timers out of the count. Each message found is also dispatched, so the resume takes
    // effect, and one it posted in turn would be counted too.
    while (PeekMessageA(&message, list.Window(), WM_APP, 0xBFFF, PM_REMOVE)) {
        ++waiting;
        DispatchMessageA(&message);
    }
    EXPECT_EQ(1, waiting) << "messages of the module's own waiting on the list window";
    EXPECT_EQ(40, list.RowCount());
}

// A hold still pending when the window goes must not carry over to the next window.
TEST_F(ListWindowTest, AHoldPendingWhenTheWindowClosesDoesNotReachTheNextWindow)
{
    struct Closing {
        const char* what;
        void (*close)(TestHost& host, ListWindowDriver& list);
    };
    const Closing closings[] = {
        {"switched off by the host", [](TestHost& host, ListWindowDriver&) { host.Activate(false); }},
        {"closed with its close box", [](TestHost&, ListWindowDriver& list) { list.Close(); }},
    };
    for (const Closing& closing : closings) {
        SCOPED_TRACE(closing.what);
        host.Restart();
        ListWindowDriver list = Open();
        // The burst is left unpumped, so the hold is still pending when the window closes. If the
        // module kept it as pending, the next window's burst would start without a "redraw off" of
        // its own.
        for (int x = 0; x < 30; ++x)
            host.SendDream("First window", x, 1);
        closing.close(host, list);
        ASSERT_FALSE(list.Exists());

        ListWindowDriver reopened = Open();
        ListViewWatch watch(reopened.List());
        for (int x = 0; x < 30; ++x)
            host.SendDream("Second window", x, 2);
        EXPECT_EQ(HELD, watch.seen) << "while the burst lasts";
        host.PumpMessages();
        EXPECT_EQ(HELD_AND_RESUMED, watch.seen) << "once the loop has run";
        // The 30 dreams reported to the first window are still in the grid, and the 30 new ones
        // lie on another row of tiles.
        EXPECT_EQ(60, reopened.RowCount());
    }
}

namespace {

// The list window's place and column widths as "config.cfg" holds them: left, top, right,
// bottom, then the two widths.
void ExpectSavedPlaceAndColumns(const TestHost& host, const std::vector<int>& expected)
{
    std::string bytes = ReadFileBytes(host.ConfigPath());
    // The place and widths are six 4-byte integers from offset 4 on, so the second width lies at
    // offset 24. A caller may pass the first four alone to check just the place. The size check is
    // fatal because the reads below rely on it.
    ASSERT_EQ(72u, bytes.size());
    for (size_t field = 0; field < expected.size(); ++field) {
        int value;
        memcpy(&value, bytes.data() + 4 + 4 * field, 4);
        EXPECT_EQ(expected[field], value) << "field at offset " << 4 + 4 * field;
    }
}

}

TEST_F(ListWindowTest, ThePlaceAndColumnsLeftAtClosingReachTheFileAtShutdown)
{
    ListWindowDriver list = Open();
    // A left edge of -300 lies off the primary screen and must be stored as a signed number. The
    // right edge is -300 + 240 = -60 and the bottom 20 + 310 = 330.
    SetWindowPos(list.Window(), nullptr, -300, 20, 240, 310, SWP_NOZORDER);
    SendMessageA(list.List(), LVM_SETCOLUMNWIDTH, 0, 123);
    SendMessageA(list.List(), LVM_SETCOLUMNWIDTH, 1, 45);
    list.Close();
    EXPECT_FALSE(FileExists(host.ConfigPath())) << "closing the window alone writes nothing";

    host.Shutdown();
    ExpectSavedPlaceAndColumns(host, {-300, 20, -60, 330, 123, 45});
}

// The place and widths a first opening takes at the screen's scale are what a save while the
// window is open keeps, so that the next opening shows the window as it was.
TEST_F(ListWindowTest, ASaveWhileTheFirstOpenedWindowIsOpenKeepsWhatItShows)
{
    Open();
    host.Beckon();
    OptionsDialogDriver options(host.GameWindow());
    ASSERT_TRUE(options.Exists());
    options.ClickOk();
    const RECT place = DefaultListRect();
    ExpectSavedPlaceAndColumns(host, {place.left, place.top, place.right, place.bottom, AcrossTheScreen(105),
                                      AcrossTheScreen(75)});
}

TEST_F(ListWindowTest, ThePlaceAndColumnsOfAWindowLeftOpenReachTheFileAtShutdown)
{
    ListWindowDriver list = Open();
    SetWindowPos(list.Window(), nullptr, 70, 80, 250, 320, SWP_NOZORDER);
    SendMessageA(list.List(), LVM_SETCOLUMNWIDTH, 0, 131);
    SendMessageA(list.List(), LVM_SETCOLUMNWIDTH, 1, 52);

    // Shutdown closes the window itself, so the place and widths have to be read while the window
    // and its list still exist. The expected edges are 70 + 250 = 320 and 80 + 320 = 400.
    host.Shutdown();
    EXPECT_FALSE(list.Exists());
    ExpectSavedPlaceAndColumns(host, {70, 80, 320, 400, 131, 52});
}

namespace {

struct LeftState {
    const char* what;
    // The command given to ShowWindow.
    int show;
};

const LeftState MAXIMIZED_OR_MINIMIZED[] = {{"maximized", SW_MAXIMIZE}, {"minimized", SW_MINIMIZE}};

RECT PlaceOf(HWND window)
{
    RECT place;
    GetWindowRect(window, &place);
    return place;
}

// RECT has no comparison of its own, so places are compared as text, such as "90,100 330,420",
// which also makes a failure readable.
std::string Describe(const RECT& place)
{
    return std::to_string(place.left) + "," + std::to_string(place.top) + " " + std::to_string(place.right) + "," +
           std::to_string(place.bottom);
}

}

// A window closed while maximized or minimized comes back, and is saved, at the place it had
// before, not at the screen-filling or iconic rectangle.
TEST_F(ListWindowTest, AWindowClosedMaximizedOrMinimizedKeepsItsRestoredPlace)
{
    for (const LeftState& state : MAXIMIZED_OR_MINIMIZED) {
        SCOPED_TRACE(state.what);
        host.Restart();
        ListWindowDriver list = Open();
        SetWindowPos(list.Window(), nullptr, 60, 70, 250, 330, SWP_NOZORDER);
        // The edges of the normal window set above: 60 + 250 = 310 and 70 + 330 = 400.
        const RECT restored = {60, 70, 310, 400};
        ShowWindow(list.Window(), state.show);
        host.PumpMessages();
        ASSERT_TRUE(state.show == SW_MAXIMIZE ? IsZoomed(list.Window()) : IsIconic(list.Window()));
        list.Close();

        ListWindowDriver reopened = Open();
        EXPECT_FALSE(IsZoomed(reopened.Window()) || IsIconic(reopened.Window()));
        EXPECT_EQ(Describe(restored), Describe(PlaceOf(reopened.Window()))) << "reopened";

        // The second half takes the other way out: the reopened window is still maximized or
        // minimized at Shutdown, and the file must hold the restored place all the same.
        ShowWindow(reopened.Window(), state.show);
        host.PumpMessages();
        host.Shutdown();
        ExpectSavedPlaceAndColumns(host, {restored.left, restored.top, restored.right, restored.bottom});
    }
}

// The host switches the module on only while it is off; if it asks again while the window is
// hidden or minimized, the one window is shown where it was.
TEST_F(ListWindowTest, ASecondActivateShowsTheHiddenOrMinimizedWindow)
{
    const LeftState states[] = {{"hidden", SW_HIDE}, {"minimized", SW_MINIMIZE}};
    for (const LeftState& state : states) {
        SCOPED_TRACE(state.what);
        host.Restart();
        ListWindowDriver list = Open();
        SetWindowPos(list.Window(), nullptr, 90, 100, 240, 320, SWP_NOZORDER);
        ShowWindow(list.Window(), state.show);
        host.PumpMessages();
        // A minimized window still counts as visible to IsWindowVisible, so both questions are
        // needed to tell that the user cannot see it.
        ASSERT_FALSE(IsWindowVisible(list.Window()) && !IsIconic(list.Window()));

        host.Activate(true);
        ListWindowDriver again(host.GameWindow());
        EXPECT_EQ(list.Window(), again.Window()) << "no second list window";
        EXPECT_TRUE(IsWindowVisible(list.Window()));
        EXPECT_FALSE(IsIconic(list.Window()));
        // The place it had before it was hidden or minimized: 90 + 240 = 330 and 100 + 320 = 420.
        EXPECT_EQ("90,100 330,420", Describe(PlaceOf(list.Window())));
    }
}
