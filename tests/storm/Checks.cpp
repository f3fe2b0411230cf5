// What the storm checks after every step: the client's stream and camera, the list, the compass,
// the fly timer, the options dialog, the boxes, the settings file, and nothing left after
// Shutdown.
#include "tests/storm/Storm.h"

namespace storm {

namespace {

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

}

// With a re-entrant host the model says as each action is played which call outs the module
// owes (the lines of each move with the flight step's tile worked out by ReferenceFlyStep,
// the notices, HostSetActive) and in which order it hands them over (tests/storm/OwedCalls.h:
// a waiting camera command that a newer one replaces is never sent), and each one is checked
// as it comes: exactly, in order. At the end of a step nothing is owed, every text sent was owed,
// the client's stream is not inside a command, and the client's camera, moved by each
// complete move and by each position report, is where the module's compass says "You:" is.
void Storm::CheckCameraLines()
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
void Storm::CheckTexts()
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
void Storm::CheckList()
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
ListRow Storm::Reported(const ListRow& read) const
{
    ListRow reported;
    return model.RowAt(TileOf(read), reported) ? reported : read;
}

void Storm::CheckWholeList(const ListWindowDriver& list)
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
void Storm::CheckPaint()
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
void Storm::CheckFlyTimer()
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

void Storm::CheckOptionsShowSettings()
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

void Storm::CheckBoxes()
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

void Storm::CheckFile()
{
    EXPECT_EQ(model.file, ReadFileBytes(host.ConfigPath())) << "\"config.cfg\" differs from the last good save";
}

// A module that shut down holds nothing: no window, no timer, no heap block, no GDI object,
// whatever the host sent it since.
void Storm::CheckShutDown()
{
    std::vector<HWND> left = ModuleWindowsLeft(host.GameWindow());
    EXPECT_TRUE(left.empty()) << "windows left after Shutdown: " << DescribeWindows(left);
    EXPECT_TRUE(timers.Running().empty()) << "timers left after Shutdown";
    EXPECT_EQ(0u, allocations.Blocks()) << "heap blocks held after Shutdown";
    EXPECT_EQ(0u, allocations.Bytes()) << "heap bytes held after Shutdown";
    EXPECT_TRUE(gdi.live.empty()) << gdi.live.size() << " GDI objects left after Shutdown";
}

void Storm::CheckInvariants()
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

}  // namespace storm
