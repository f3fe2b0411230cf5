// The storm's model of what the module owes the host and has not said yet, kept by the outbox's
// rules as a host sees them. Whatever one call of the host makes the module owe is handed over
// by the one drain that call starts: first the camera command being sent, line by line and never
// cut, then the one camera command that waits (a newer one replaces it before it starts: the
// client needs only the newest tile), then the target-lost notices owed, then the switch-off
// (withdrawn when the host switches the module on again before hearing it). Owed from inside one
// of the module's own calls to the host, a thing joins the drain that call belongs to; owed
// anywhere else, it starts a drain of its own, which goes out before the call that owed it
// returns. A module action that owes several things at once (the way home and the notice of a
// lost target, the way home and the switch-off of a list window's tear-down) owes them as one.
#pragma once
#include <deque>
#include <string>
#include <vector>

struct OwedCommand {
    std::vector<std::string> lines;
    int cameraX = 0;
    int cameraY = 0;
    bool isStep = false;    // a flight step rather than a return to the player
};

class OwedCalls {
public:
    explicit OwedCalls(const std::string& notice) : notice(notice) {}

    // insideSend: the module is inside a client text or a HostSetActive of its own.
    void Command(const OwedCommand& command, bool insideSend);
    void Notice(bool insideSend);
    void SwitchOff(bool insideSend);
    // True when a switch-off the host has not heard yet was withdrawn.
    bool WithdrawSwitchOff(bool insideSend);
    // Everything owed until EndTogether is owed as one, as one module action owes it.
    void BeginTogether(bool insideSend);
    void EndTogether();

    // A camera command is on its way: lines of it still to come, or one waiting.
    bool CommandPending() const;

    // The module sent this text: true when it is the one owed next; `completed` is then the
    // command whose last line it was, or null.
    bool TakeText(const std::string& text, const OwedCommand** completed);
    bool TakeSwitchOff();
    // What the module owes next: a text, "HostSetActive", or nothing.
    bool NextIsText() const;
    bool NextIsSwitchOff() const;
    bool Owes() const;
    // Whether anything owed since the mark is still owed: what a call of the host made the module
    // owe outside the module's own calls must have gone out before that call returned.
    long Mark() const { return nextDrain; }
    bool OwesSince(long mark) const;
    std::string DescribeNext() const;
    void Forget();

    int commandsReplaced = 0;
    int switchOffsWithdrawn = 0;

private:
    struct Drain {
        long number = 0;
        OwedCommand sending;
        size_t linesSent = 0;
        bool hasSending = false;
        OwedCommand waiting;
        bool hasWaiting = false;
        int notices = 0;
        bool switchOff = false;
        bool Empty() const { return !hasSending && !hasWaiting && notices == 0 && !switchOff; }
    };
    static bool Sending(const Drain& drain) { return drain.hasSending && drain.linesSent < drain.sending.lines.size(); }

    Drain& Into(bool insideSend);
    // The drain the next call comes from, having started its waiting command if it must.
    Drain* Next();
    const Drain* PeekNext() const;

    std::string notice;
    std::deque<Drain> drains;
    long nextDrain = 0;
    bool together = false;
};
