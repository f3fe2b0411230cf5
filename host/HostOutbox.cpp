// The outbox, in three sentences. Everything the module tells the host (each client text and
// each switch-off) is queued here in the order the module says it, after the module has already
// made its own state what those words report. The outermost sender drains the queue one host
// call an entry, so whatever the host makes the module say from inside one of those calls waits
// its turn behind the command being sent, which is never cut or interleaved. Nothing is queued
// or sent once Shutdown has returned.
#include "host/HostOutbox.h"
#include "host/HostInterface.h"
#include "module/ModuleState.h"
#include <cstring>

namespace {

// The longest text is the target-lost notice.
const int OUTBOX_TEXT_SIZE = 40;
// Far more than the few commands a host's nested calls can make while one is being sent; a
// command that finds no room for all its lines is left out whole rather than cut.
const int OUTBOX_SLOTS = 256;

struct OutboxEntry {
    bool setsActive;    // HostSetActive(module, flag) rather than a text
    bool withdrawn;     // a switch-off the host made stale before hearing it
    bool ofLongCommand; // one of the lines of a command of several lines
    HINSTANCE module;
    unsigned flag;
    char text[OUTBOX_TEXT_SIZE];
};

OutboxEntry outbox[OUTBOX_SLOTS];
int oldest;
int waiting;
int holds;
bool draining;

bool HostReachable()
{
    return moduleLifecycle != MODULE_SHUT_DOWN;
}

OutboxEntry* Append()
{
    OutboxEntry* entry = &outbox[(oldest + waiting) % OUTBOX_SLOTS];
    ++waiting;
    *entry = OutboxEntry();
    return entry;
}

// The entry leaves the queue before its call, so that a nested drain goes on with the next one.
void SendOldest()
{
    OutboxEntry entry = outbox[oldest];
    oldest = (oldest + 1) % OUTBOX_SLOTS;
    --waiting;
    if (entry.setsActive) {
        if (!entry.withdrawn && hostExports.setActive)
            hostExports.setActive(entry.module, entry.flag);
    } else if (hostExports.sendToClient) {
        hostExports.sendToClient(entry.text);
    }
}

void SendWaiting()
{
    while (waiting > 0 && HostReachable())
        SendOldest();
}

void DrainUnlessOwned()
{
    if (draining || holds > 0)
        return;
    draining = true;
    SendWaiting();
    draining = false;
}

}

void HostSendCommandToClient(const char* const lines[], int count)
{
    if (!HostReachable() || waiting + count > OUTBOX_SLOTS)
        return;
    for (int line = 0; line < count; ++line) {
        OutboxEntry* entry = Append();
        entry->ofLongCommand = count > 1;
        std::strncpy(entry->text, lines[line], OUTBOX_TEXT_SIZE - 1);
    }
    DrainUnlessOwned();
}

void HostSendToClient(const char* text)
{
    HostSendCommandToClient(&text, 1);
}

void HostSetActive(HINSTANCE module, unsigned flag)
{
    if (!HostReachable() || waiting == OUTBOX_SLOTS)
        return;
    OutboxEntry* entry = Append();
    entry->setsActive = true;
    entry->module = module;
    entry->flag = flag;
    DrainUnlessOwned();
}

void HoldHostCalls()
{
    ++holds;
}

void ReleaseHostCalls()
{
    --holds;
    DrainUnlessOwned();
}

// A command partly sent still has its later lines waiting.
bool ClientCommandPending()
{
    for (int i = 0; i < waiting; ++i)
        if (outbox[(oldest + i) % OUTBOX_SLOTS].ofLongCommand)
            return true;
    return false;
}

void WithdrawSwitchOff()
{
    for (int i = 0; i < waiting; ++i) {
        OutboxEntry& entry = outbox[(oldest + i) % OUTBOX_SLOTS];
        if (entry.setsActive && entry.flag == 0)
            entry.withdrawn = true;
    }
}

void SendEverythingOwed()
{
    SendWaiting();
}
