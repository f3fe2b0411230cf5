// The host's record and function table, handed out by its support library, and the calls
// the module makes through them. Every call checks its slot first: a host that leaves a
// slot empty is never called through it.
#pragma once
#include <windows.h>
#include <cstddef>

// The module reads only gameWindow; the rest is room for whatever else the host writes.
struct HostInfo {
    HWND gameWindow;
    unsigned char hostOwned[252];
};

struct HostExports {
    void* unusedSlots0to2[3];
    void(__stdcall* setActive)(HINSTANCE module, unsigned flag);
    void(__stdcall* getModuleFolder)(HINSTANCE module, char* folder);
    void* unusedSlots5to7[3];
    unsigned(__stdcall* decodeNumber)(const void* encoded);
    void(__stdcall* sendToClient)(const char* text);
    void* unusedSlot10;
    unsigned(__stdcall* version)();
    void* hostOwned[52];
};

static_assert(offsetof(HostExports, setActive) == 12, "slot 3");
static_assert(offsetof(HostExports, getModuleFolder) == 16, "slot 4");
static_assert(offsetof(HostExports, decodeNumber) == 32, "slot 8");
static_assert(offsetof(HostExports, sendToClient) == 36, "slot 9");
static_assert(offsetof(HostExports, version) == 44, "slot 11");

extern HostInfo hostInfo;
extern HostExports hostExports;
inline HWND& gameWindow = hostInfo.gameWindow;

const unsigned OLDEST_SUPPORTED_HOST_VERSION = 1313;

// Fills hostInfo and hostExports through the support library.
void BindToHost();
// Shows the warning when the host is older than the oldest supported version.
void WarnAboutOldHost();

// False when the host cannot tell the folder, or once Shutdown has returned and the host is
// called no more; the buffer then holds an empty string.
bool HostGetModuleFolder(HINSTANCE module, char folder[MAX_PATH]);
// Inline: the dispatch decodes three numbers for every landmark the server reports.
inline bool HostCanDecodeNumbers()
{
    return hostExports.decodeNumber != nullptr;
}
inline unsigned HostDecodeNumber(const void* encoded)
{
    return hostExports.decodeNumber ? hostExports.decodeNumber(encoded) : 0;
}

// What the module tells the host goes through one outbox (see host/HostOutbox.cpp), and is
// never dropped. A text or a command sent from inside a call out waits until what was being sent
// is complete.
// A notice: the module has one, the target's loss, and each one said reaches the client.
void HostSendToClient(const char* text);
// A camera command: its lines reach the client one host call a line and never with anything
// else between them; a newer command takes the place of one that has not begun.
void HostSendCommandToClient(const char* const lines[], int count);
void HostSetActive(HINSTANCE module, unsigned flag);
