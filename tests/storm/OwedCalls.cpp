// The model of what the module owes the host, batch by batch, as the outbox pays it.
#include "tests/storm/OwedCalls.h"

// Keeps a queue of drains, each a batch that goes out together, and checks what the module sends
// against the front of it. Command, Notice and SwitchOff add through this function: inside a send
// the debt joins the front drain, between BeginTogether and EndTogether the newest one, and
// otherwise, or with an empty queue, a new one. TakeText and TakeSwitchOff advance the queue
// through Next, while the const queries look through PeekNext and change nothing.
OwedCalls::Drain& OwedCalls::Into(bool insideSend)
{
    if ((insideSend || together) && !drains.empty())
        return insideSend ? drains.front() : drains.back();
    drains.emplace_back();
    drains.back().number = nextDrain++;
    return drains.back();
}

void OwedCalls::Command(const OwedCommand& command, bool insideSend)
{
    Drain& drain = Into(insideSend);
    // Only the waiting slot is overwritten, never the command being sent: with A on its way, B and
    // then C leave A and C owed, and one replacement counted.
    if (drain.hasWaiting)
        ++commandsReplaced;
    drain.waiting = command;
    drain.hasWaiting = true;
}

void OwedCalls::Notice(bool insideSend)
{
    ++Into(insideSend).notices;
}

void OwedCalls::SwitchOff(bool insideSend)
{
    Into(insideSend).switchOff = true;
}

// Outside the module's own calls everything owed before went out already.
bool OwedCalls::WithdrawSwitchOff(bool insideSend)
{
    if (!insideSend || drains.empty() || !drains.front().switchOff)
        return false;
    drains.front().switchOff = false;
    ++switchOffsWithdrawn;
    return true;
}

void OwedCalls::BeginTogether(bool insideSend)
{
    if (insideSend)
        return;
    drains.emplace_back();
    drains.back().number = nextDrain++;
    together = true;
}

void OwedCalls::EndTogether()
{
    together = false;
}

bool OwedCalls::CommandPending() const
{
    if (drains.empty())
        return false;
    // Sending is asked rather than hasSending, which stays true after the last line until Next
    // clears it.
    return Sending(drains.front()) || drains.front().hasWaiting;
}

// The drain of the last call stays in front while it is empty and alone: the host may still be
// inside that call, and what it makes the module owe there joins it.
OwedCalls::Drain* OwedCalls::Next()
{
    while (!drains.empty()) {
        Drain& drain = drains.front();
        // Clearing a finished command is left to this call, so the pointer TakeText handed out in
        // completed stays good until the queue is next advanced or forgotten.
        if (drain.hasSending && drain.linesSent == drain.sending.lines.size())
            drain.hasSending = false;
        if (!drain.hasSending && drain.hasWaiting) {
            drain.sending = drain.waiting;
            drain.linesSent = 0;
            drain.hasSending = true;
            drain.hasWaiting = false;
        }
        if (!drain.Empty())
            return &drain;
        if (drains.size() == 1)
            return nullptr;
        drains.pop_front();
    }
    return nullptr;
}

const OwedCalls::Drain* OwedCalls::PeekNext() const
{
    for (const Drain& drain : drains) {
        if (Sending(drain) || drain.hasWaiting || drain.notices > 0 || drain.switchOff)
            return &drain;
    }
    return nullptr;
}

bool OwedCalls::TakeText(const std::string& text, const OwedCommand** completed)
{
    *completed = nullptr;
    Drain* drain = Next();
    if (!drain)
        return false;
    if (drain->hasSending) {
        // A text that does not match is refused without moving linesSent, so the same line stays
        // owed.
        if (drain->sending.lines[drain->linesSent] != text)
            return false;
        if (++drain->linesSent == drain->sending.lines.size())
            *completed = &drain->sending;
        return true;
    }
    if (drain->notices == 0 || text != notice)
        return false;
    --drain->notices;
    return true;
}

bool OwedCalls::TakeSwitchOff()
{
    Drain* drain = Next();
    // Next has already turned a waiting command into a sending one, so hasWaiting needs no test
    // here.
    if (!drain || drain->hasSending || drain->notices > 0 || !drain->switchOff)
        return false;
    drain->switchOff = false;
    return true;
}

bool OwedCalls::NextIsText() const
{
    const Drain* drain = PeekNext();
    return drain && (Sending(*drain) || drain->hasWaiting || drain->notices > 0);
}

bool OwedCalls::NextIsSwitchOff() const
{
    const Drain* drain = PeekNext();
    return drain && !NextIsText() && drain->switchOff;
}

bool OwedCalls::Owes() const
{
    return PeekNext() != nullptr;
}

bool OwedCalls::OwesSince(long mark) const
{
    // With a mark of 5, drains numbered 5 and up count; a debt that joined drain 4 does not,
    // however late it came.
    for (const Drain& drain : drains)
        if (drain.number >= mark && (Sending(drain) || drain.hasWaiting || drain.notices > 0 || drain.switchOff))
            return true;
    return false;
}

std::string OwedCalls::DescribeNext() const
{
    const Drain* drain = PeekNext();
    if (!drain)
        return "nothing more";
    if (Sending(*drain)) {
        std::string line;
        for (char byte : drain->sending.lines[drain->linesSent])
            line += byte == '\n' ? std::string("\\n") : std::string(1, byte);
        return "the line \"" + line + "\" of a camera command";
    }
    if (drain->hasWaiting)
        return "a camera command";
    if (drain->notices > 0)
        return "the target-lost notice";
    return "HostSetActive";
}

void OwedCalls::Forget()
{
    // nextDrain keeps counting, so marks taken earlier still divide old drains from new ones.
    drains.clear();
    together = false;
}
