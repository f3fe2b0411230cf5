/*
 * Replays a parsed session line by line against the loaded module. For each line RunSession builds
 * a Step, labels the transcript, carries out the action and then pumps the waiting messages
 * without timer ticks, so that the next line meets a settled state. The first line that fails ends
 * the run, with its reason in problem.
 */
#include "standin/host/SessionRunner.h"
#include "standin/host/FillLandmarks.h"
#include "standin/host/Filmstrip.h"
#include "standin/host/GameWindow.h"
#include "standin/host/MessageLoop.h"
#include "standin/host/ModuleHost.h"
#include "standin/host/ModuleWindows.h"
#include "standin/host/Screenshot.h"
#include "standin/host/Transcript.h"
#include "windows/Resource.h"
#include <cstdio>

namespace {

const unsigned FILL_PROGRESS_EVERY = 10000;
// Lines that take longer than this report how long they took.
const DWORD SLOW_LINE = 200;

// Lives for one line and holds references only, so the run, the line and the problem text must
// outlive it. An action returns true when it was carried out, or the false that Fail returns.
struct Step {
    const SessionRun& run;
    const SessionLine& line;
    std::string& problem;

    // Always returns false, so a check can end in "return found || Fail(...)" and set the problem
    // only when nothing was found.
    bool Fail(const std::string& message)
    {
        problem = run.path + ":" + std::to_string(line.lineNumber) + ": " + message;
        return false;
    }

    void Say(const std::string& text)
    {
        printf("%s:%d: %s\n", run.name.c_str(), line.lineNumber, text.c_str());
        // Flushed so that progress shows at once even when the output goes to a file or a pipe.
        fflush(stdout);
    }

    bool NeedList(HWND& list)
    {
        list = FindListWindow();
        return list || Fail("the list window is not open (\"activate on\" opens it)");
    }

    bool NeedOptions(HWND& dialog)
    {
        dialog = FindOptionsDialog();
        return dialog || Fail("the options dialog is not open (\"beckon\" opens it)");
    }

    bool Activate()
    {
        // ActivateModule would silently ignore a second switching on; in a script that counts as
        // an error. Switching off is passed on in either state.
        if (line.on && ModuleOn())
            return Fail("the module is on already; the host switches it on only while it is off");
        ActivateModule(line.on);
        return true;
    }

    bool Mode()
    {
        HWND list;
        if (!NeedList(list))
            return false;
        ChooseListMode(list, line.on);
        return true;
    }

    // Delta objects are listed by their id as a signed number; a script may name one either way.
    std::string RowTextFor(HWND list)
    {
        // Index 1 is the entry that ChooseListMode picks for delta objects; in the other mode the
        // text is used as it stands.
        bool showsObjects = SendMessageA(GetDlgItem(list, IDC_MODE), CB_GETCURSEL, 0, 0) == 1;
        if (!showsObjects)
            return line.text;
        unsigned id;
        if (!ReadObjectId(line.text, id))
            return line.text;
        // An id of 4294967295 becomes -1, the form in which the row reads. Text that is no id was
        // returned unchanged above.
        return std::to_string(static_cast<int>(id));
    }

    bool Select()
    {
        HWND list;
        if (!NeedList(list))
            return false;
        // The text depends on the mode that the list shows now, so a script has to set the mode
        // before it selects.
        int row = FindRow(list, RowTextFor(list));
        if (row < 0)
            return Fail("no row of the list reads \"" + line.text + "\"");
        SelectRow(list, row);
        return true;
    }

    bool PressFly(const char* wanted)
    {
        HWND list;
        if (!NeedList(list))
            return false;
        // One button serves for both Fly and Stop, and its caption tells which it is now.
        // Comparing it first makes a "stop" with no flight under way fail instead of starting one.
        std::string shown = FlyButtonText(list);
        if (shown != wanted)
            return Fail("the button reads \"" + shown + "\", not \"" + wanted + "\"");
        if (!FlyButtonEnabled(list))
            return Fail(std::string("the \"") + wanted + "\" button is disabled (no row is selected)");
        PressFlyButton(list);
        return true;
    }

    bool Close()
    {
        HWND list;
        if (!NeedList(list))
            return false;
        CloseWithCloseBox(list);
        return true;
    }

    bool Tick()
    {
        // Unlike the other list actions, a tick without a list window is no failure: there is
        // simply nothing to move.
        HWND list = FindListWindow();
        if (list)
            DeliverFlyTicks(list, line.number);
        return true;
    }

    bool Options(int button)
    {
        HWND dialog;
        if (!NeedOptions(dialog))
            return false;
        int missing = 0;
        // The texts go in before the button is pressed, so OK takes the new values. With no
        // entries the button is pressed on the dialog as it stands.
        if (!TypeIntoOptions(dialog, line.entries, missing))
            return Fail("the options dialog has no edit " + std::to_string(missing));
        if (!GetDlgItem(dialog, button))
            return Fail(std::string("the options dialog has no ") + (button == IDOK ? "OK" : "Cancel") + " button");
        PressDialogButton(dialog, button);
        return true;
    }

    bool Screenshot()
    {
        // Joined without a separator, so the output folder has to end in one.
        std::string path = run.outputFolder + line.text;
        std::string failure;
        bool written = false;
        if (line.source == ShotSource::Game) {
            written = ShootGameView(path, failure);
        } else {
            HWND window = line.source == ShotSource::List ? FindListWindow() : FindOptionsDialog();
            if (!window && line.source == ShotSource::List)
                return Fail("the list window is not open (\"activate on\" opens it)");
            if (!window)
                return Fail("the options dialog is not open (\"beckon\" opens it)");
            written = ShootWindow(window, path, failure);
        }
        if (!written)
            return Fail(failure);
        Say("wrote " + line.text);
        return true;
    }

    // The game view as it stands, then after each tick, as one picture.
    bool Film()
    {
        Filmstrip strip;
        bool captured = strip.AddGameView("start");
        // A count of 3 gives four pictures: "start" and "tick 1" to "tick 3". A failed capture
        // ends the loop early.
        for (unsigned tick = 1; captured && tick <= line.number; ++tick) {
            // Looked up for each tick, because an earlier one may have closed the list; the strip
            // then goes on without ticks.
            HWND list = FindListWindow();
            if (list)
                DeliverFlyTicks(list, 1);
            // Handles what the tick left waiting before the picture is taken, without letting the
            // real timer add a move.
            PumpWithoutTimers();
            captured = strip.AddGameView("tick " + std::to_string(tick));
        }
        if (!captured)
            return Fail(line.text + ": no bitmap for the picture");
        std::string failure;
        if (!strip.Write(run.outputFolder + line.text, failure))
            return Fail(failure);
        Say("wrote " + line.text);
        return true;
    }

    bool Fill()
    {
        const unsigned count = FILL_SIDE * FILL_SIDE;
        for (unsigned index = 0; index < count; ++index) {
            // Fills row by row: index FILL_SIDE - 1 is the last tile of row 0, and index FILL_SIDE
            // is x 0, y 1.
            unsigned x = index % FILL_SIDE;
            unsigned y = index / FILL_SIDE;
            if (line.on)
                ReportDeltaObject(FillObjectId(index), x, y);
            else
                ReportDream(FillDreamName(index), x, y);
            // The index starts at 0, so adding 1 makes the first report come after exactly 10000
            // tiles.
            if ((index + 1) % FILL_PROGRESS_EVERY == 0)
                Say("reported " + std::to_string(index + 1) + (line.on ? " delta objects" : " dreams"));
        }
        return true;
    }

    bool Do()
    {
        switch (line.action) {
        case SessionAction::DreamAdd:
            ReportDream(line.text, line.x, line.y);
            return true;
        case SessionAction::DreamRemove:
            ReportDreamRemoved(line.x, line.y);
            return true;
        case SessionAction::DeltaObject:
            ReportDeltaObject(line.number, line.x, line.y);
            return true;
        case SessionAction::Position:
        case SessionAction::PositionB:
            ReportPosition(line.x, line.y, line.action == SessionAction::PositionB);
            return true;
        case SessionAction::ServerLine:
            ReportServerLine(line.text);
            return true;
        case SessionAction::Drawing:
            ReportDrawing(line.on);
            return true;
        case SessionAction::Size:
            SetGameClientSize(static_cast<int>(line.number), static_cast<int>(line.height));
            return true;
        case SessionAction::Activate:
            return Activate();
        case SessionAction::Beckon:
            BeckonModule();
            return true;
        case SessionAction::Mode:
            return Mode();
        case SessionAction::Select:
            return Select();
        case SessionAction::Fly:
            return PressFly("Fly");
        case SessionAction::Stop:
            return PressFly("Stop");
        case SessionAction::Close:
            return Close();
        case SessionAction::Tick:
            return Tick();
        case SessionAction::Wait:
            // Real timer ticks are handled during the wait, unlike in the pump that follows each
            // line, so how far a flight gets here depends on the clock.
            RunMessagesFor(line.number);
            return true;
        case SessionAction::OptionsOk:
            return Options(IDOK);
        case SessionAction::OptionsCancel:
            return Options(IDCANCEL);
        case SessionAction::Screenshot:
            return Screenshot();
        case SessionAction::Film:
            return Film();
        case SessionAction::Fill:
            return Fill();
        case SessionAction::Say:
            Say(line.text);
            return true;
        }
        // Reached only by an action that has no case above.
        return Fail("cannot be carried out");
    }
};

}

bool RunSession(const SessionRun& run, const std::vector<SessionLine>& lines, std::string& problem)
{
    DWORD start = GetTickCount();
    for (const SessionLine& line : lines) {
        Step step = {run, line, problem};
        // A person may close the game window while a session runs; the module is gone then.
        if (!gameWindow || !ModuleLoaded())
            return step.Fail("the game window was closed before this line");
        // Set before the action, so text that the module sends in response is recorded under this
        // line.
        SetTranscriptSource(run.name + ":" + std::to_string(line.lineNumber));
        DWORD lineStart = GetTickCount();
        if (!step.Do())
            return false;
        PumpWithoutTimers();
        // Includes the pumping, so slow painting counts towards the line that caused it. A wait of
        // 500 ms is reported as well.
        DWORD took = GetTickCount() - lineStart;
        if (took > SLOW_LINE)
            step.Say("took " + std::to_string(took) + " ms");
    }
    // Printed only when every line succeeded.
    printf("%s: %u lines replayed in %lu ms\n", run.name.c_str(), static_cast<unsigned>(lines.size()),
           static_cast<unsigned long>(GetTickCount() - start));
    fflush(stdout);
    return true;
}
