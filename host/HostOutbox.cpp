// The outbox, in three sentences. Everything the module tells the host (the camera commands,
// the notices and the switch-off) is owed here, after the module has already made its own state
// what those words report, and the outermost sender pays it one host call a line, so whatever
// the host makes the module say from inside one of those calls waits its turn and a command is
// never cut or interleaved. Nothing owed is ever dropped, however long the host stays inside one
// call: what is owed has a fixed shape (the command being sent, one camera command waiting, a
// count of notices, the switch-off), for the client needs only the newest tile and the host only
// the last word on whether the module is on. Nothing is owed or sent once Shutdown has returned.
#include "host/HostOutbox.h"
#include "host/HostInterface.h"
#include "module/ModuleState.h"
#include <cstring>

namespace {

const int COMMAND_LINES = 4;
// The longest line is a position line: seven bytes and the terminating zero.
const int COMMAND_LINE_SIZE = 8;

struct CameraCommand {
    int count;
    char lines[COMMAND_LINES][COMMAND_LINE_SIZE];
};

// The command whose lines are being handed to the host, from nextLine on.
CameraCommand sending;
int nextLine;
// The newest command not yet begun; a newer one takes its place.
CameraCommand waitingCommand;
bool commandWaiting;
// The module has one notice, the target's loss; each loss is owed once.
const char* notice;
unsigned noticesOwed;
bool switchOffOwed;
HINSTANCE switchingOff;

int holds;
bool draining;

bool HostReachable()
{
    return moduleLifecycle != MODULE_SHUT_DOWN;
}

bool SendingCommand()
{
    return nextLine < sending.count;
}

// Each line, notice or switch-off is taken off what is owed before its call, so that a nested
// drain goes on with the next one.
bool SendNextOwed()
{
    if (!SendingCommand() && commandWaiting) {
        sending = waitingCommand;
        nextLine = 0;
        commandWaiting = false;
    }
    if (SendingCommand()) {
        const char* line = sending.lines[nextLine++];
        if (hostExports.sendToClient)
            hostExports.sendToClient(line);
    } else if (noticesOwed > 0) {
        --noticesOwed;
        if (hostExports.sendToClient)
            hostExports.sendToClient(notice);
    } else if (switchOffOwed) {
        switchOffOwed = false;
        if (hostExports.setActive)
            hostExports.setActive(switchingOff, 0);
    } else {
        return false;
    }
    return true;
}

void SendEverything()
{
    while (HostReachable() && SendNextOwed()) {
    }
}

void DrainUnlessOwned()
{
    if (draining || holds > 0)
        return;
    draining = true;
    SendEverything();
    draining = false;
}

}

void HostSendCommandToClient(const char* const lines[], int count)
{
    if (!HostReachable() || count > COMMAND_LINES)
        return;
    waitingCommand.count = count;
    for (int line = 0; line < count; ++line) {
        std::strncpy(waitingCommand.lines[line], lines[line], COMMAND_LINE_SIZE - 1);
        waitingCommand.lines[line][COMMAND_LINE_SIZE - 1] = '\0';
    }
    commandWaiting = true;
    DrainUnlessOwned();
}

void HostSendToClient(const char* text)
{
    if (!HostReachable())
        return;
    notice = text;
    ++noticesOwed;
    DrainUnlessOwned();
}

// The module only ever tells the host that it has switched itself off.
void HostSetActive(HINSTANCE module, unsigned)
{
    if (!HostReachable())
        return;
    switchingOff = module;
    switchOffOwed = true;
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

bool ClientCommandPending()
{
    return SendingCommand() || commandWaiting;
}

void WithdrawSwitchOff()
{
    switchOffOwed = false;
}

void SendEverythingOwed()
{
    SendEverything();
}
