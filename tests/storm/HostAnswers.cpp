// The re-entrant host's answers from inside the module's calls out, boxes and the game window's
// messages, and the accounting of every call the module makes.
#include "tests/storm/Storm.h"

namespace storm {

namespace {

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

}

// A nested action's call outs join the queue behind what the module owes already: inside a
// call out they are sent once it returns, elsewhere at once.
void Storm::RunNested(const std::string& where)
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

bool Storm::MayNest(const std::string& where, int percent)
{
    if (!nestingAllowed || callOutsBroken || !Chance(percent))
        return false;
    for (int actions = NestedActionCount(); actions > 0 && !callOutsBroken; --actions)
        RunNested(where);
    return true;
}

// Each text is checked against what the module owes as it arrives. The socket host's send
// of a text runs its loop, which takes the notices that came meanwhile.
void Storm::DuringClientText(const std::string& text)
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

void Storm::DuringSetActive()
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
void Storm::SlowSend(const std::string& where)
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
void Storm::DuringMessageBox()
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
void Storm::DuringGameWindowMessage(UINT message)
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
void Storm::Account()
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
void Storm::Sent(const OwedCommand& command)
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
void Storm::FinishOuterCall()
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

void Storm::BeginStep()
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

}  // namespace storm
