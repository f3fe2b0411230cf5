// The stand-in support library: the record and function table a module binds to, served from
// what the host side has set through the StandIn functions.
#define QUORVANE_STANDIN_BUILD
#include "standin/library/StandIn.h"
#include <cstring>

namespace {

// FillQuorExports clears and fills this many pointers, so the caller's table must have room for
// all 64.
const unsigned SLOT_COUNT = 64;
const unsigned INFO_SIZE = 256;
const unsigned SLOT_SET_ACTIVE = 3;
const unsigned SLOT_GET_MODULE_FOLDER = 4;
const unsigned SLOT_DECODE_NUMBER = 8;
const unsigned SLOT_SEND_TO_CLIENT = 9;
const unsigned SLOT_VERSION = 11;

HWND gameWindow;
unsigned version = STANDIN_DEFAULT_VERSION;
bool folderSet;
char folder[MAX_PATH];
StandInTextSink clientSink;
void* clientContext;
StandInActiveSink activeSink;
void* activeContext;
// Kept apart from the table because each FillQuorExports call builds it anew; a table already
// filled does not change.
bool slotCleared[SLOT_COUNT];

void __stdcall HostSetActive(HINSTANCE module, unsigned flag)
{
    if (activeSink)
        activeSink(module, flag, activeContext);
}

void __stdcall HostGetModuleFolder(HINSTANCE module, char* buffer)
{
    if (folderSet) {
        // The buffer must hold MAX_PATH bytes. strncpy adds no zero when the text fills its limit,
        // hence the next line.
        strncpy(buffer, folder, MAX_PATH - 1);
        buffer[MAX_PATH - 1] = '\0';
        return;
    }
    DWORD length = GetModuleFileNameA(module, buffer, MAX_PATH);
    // A length of MAX_PATH means the path was cut off; the module then gets an empty folder, not a
    // wrong one.
    if (length == 0 || length >= MAX_PATH) {
        buffer[0] = '\0';
        return;
    }
    // The cut comes after the last backslash, which stays: "C:\game\mod.dll" becomes "C:\game\".
    char* separator = strrchr(buffer, '\\');
    if (separator)
        separator[1] = '\0';
    else
        buffer[0] = '\0';
}

unsigned __stdcall HostDecodeNumber(const void* encoded)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(encoded);
    unsigned value = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
    // Bit 23 is the sign and is copied into the top byte: FE FF FF reads as 0xFFFFFE and becomes
    // 0xFFFFFFFE, which is -2.
    if (value & 0x800000)
        value |= 0xFF000000;
    return value;
}

void __stdcall HostSendToClient(const char* text)
{
    if (clientSink)
        clientSink(text, clientContext);
}

unsigned __stdcall HostVersion()
{
    return version;
}

}

extern "C" __declspec(dllexport) void __stdcall FillQuorInfo(void* record)
{
    memset(record, 0, INFO_SIZE);
    // The handle is copied at this moment, so set the game window before the module asks; a record
    // already filled keeps the old one.
    memcpy(record, &gameWindow, sizeof gameWindow);
}

extern "C" __declspec(dllexport) void __stdcall FillQuorExports(void* table)
{
    void** slots = static_cast<void**>(table);
    memset(slots, 0, SLOT_COUNT * sizeof(void*));
    slots[SLOT_SET_ACTIVE] = reinterpret_cast<void*>(HostSetActive);
    slots[SLOT_GET_MODULE_FOLDER] = reinterpret_cast<void*>(HostGetModuleFolder);
    slots[SLOT_DECODE_NUMBER] = reinterpret_cast<void*>(HostDecodeNumber);
    slots[SLOT_SEND_TO_CLIENT] = reinterpret_cast<void*>(HostSendToClient);
    slots[SLOT_VERSION] = reinterpret_cast<void*>(HostVersion);
    // Clearing comes last, or the assignments above would fill the slots again.
    for (unsigned slot = 0; slot < SLOT_COUNT; ++slot)
        if (slotCleared[slot])
            slots[slot] = nullptr;
}

// The contexts and the folder text keep their old contents, which are not read while the sinks are
// null and folderSet is false.
STANDIN_API void StandInReset()
{
    gameWindow = nullptr;
    version = STANDIN_DEFAULT_VERSION;
    folderSet = false;
    clientSink = nullptr;
    activeSink = nullptr;
    memset(slotCleared, 0, sizeof slotCleared);
}

STANDIN_API void StandInSetGameWindow(HWND window)
{
    gameWindow = window;
}

STANDIN_API void StandInSetVersion(unsigned newVersion)
{
    version = newVersion;
}

STANDIN_API void StandInSetModuleFolder(const char* newFolder)
{
    folderSet = newFolder != nullptr;
    if (folderSet) {
        strncpy(folder, newFolder, MAX_PATH - 1);
        folder[MAX_PATH - 1] = '\0';
    }
}

STANDIN_API void StandInSetClientSink(StandInTextSink sink, void* context)
{
    clientSink = sink;
    // Only the pointer is kept, so what it points to must live as long as the sink is set.
    clientContext = context;
}

STANDIN_API void StandInSetActiveSink(StandInActiveSink sink, void* context)
{
    activeSink = sink;
    activeContext = context;
}

STANDIN_API void StandInClearSlot(unsigned slot)
{
    // Numbers past the table are ignored. A cleared slot stays empty until StandInReset.
    if (slot < SLOT_COUNT)
        slotCleared[slot] = true;
}

STANDIN_API BOOL StandInEncodeNumber(unsigned value, unsigned char encoded[STANDIN_ENCODED_NUMBER_SIZE])
{
    bool fits = value <= 0x7FFFFF || value >= 0xFF800000;
    if (!fits)
        return FALSE;
    // The top byte can be dropped because HostDecodeNumber rebuilds it from bit 23: 0xFF800000 is
    // stored as 00 00 80.
    encoded[0] = static_cast<unsigned char>(value);
    encoded[1] = static_cast<unsigned char>(value >> 8);
    encoded[2] = static_cast<unsigned char>(value >> 16);
    return TRUE;
}
