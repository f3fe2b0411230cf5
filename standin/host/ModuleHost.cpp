/*
 * Loads the support library and the module, then carries traffic both ways between host and
 * module. Outward, the Report functions update the shared world and raise an event through Pump;
 * inward, the module's text and its switching off arrive through two sinks, which change the world
 * or the on flag. LoadModule must have succeeded before anything is reported or activated, because
 * the calls go through pointers that it fills.
 */
#include "standin/host/ModuleHost.h"
#include "standin/host/ClientStream.h"
#include "standin/host/HostWorld.h"
#include "standin/host/Transcript.h"
#include "standin/library/StandIn.h"
#include "standin/library/StandInEvents.h"
#include <cstring>
#include <vector>

namespace {

// GetProcAddress checks no signature, so the calling conventions and parameters here must match
// the exports; on 32-bit x86 a wrong convention unbalances the stack.
typedef void(__stdcall* ActivateFunction)(unsigned);
typedef void (*PlainFunction)();
typedef int(__stdcall* MessagePumpFunction)(unsigned, const void*, unsigned, unsigned, unsigned char*);

struct StandInSteering {
    void (*setGameWindow)(HWND);
    void (*setModuleFolder)(const char*);
    void (*setClientSink)(StandInTextSink, void*);
    void (*setActiveSink)(StandInActiveSink, void*);
    BOOL (*encodeNumber)(unsigned, unsigned char*);
};

struct ModuleExports {
    ActivateFunction activate;
    PlainFunction beckon;
    MessagePumpFunction messagePump;
    PlainFunction onLoad;
    PlainFunction shutdown;
};

HMODULE supportLibrary;
HMODULE module;
StandInSteering steering;
ModuleExports exports;
HWND window;
// Set by ActivateModule; cleared by it, by ReceiveSetActive and by UnloadModule.
bool moduleOn;
ClientReader clientReader;

// The type of the slot passed in decides the cast. A missing export leaves the slot null and
// returns false, so a chain of calls joined by || stops at the first one missing.
template <typename Function>
bool Resolve(HMODULE library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return function != nullptr;
}

void __stdcall ReceiveClientText(const char* text, void*)
{
    // Recorded before it is parsed, so the transcript also holds text that yields no event.
    RecordClientText(text);
    std::vector<ClientEvent> events;
    ReadClientText(clientReader, text, events);
    // Events apply in order: of several camera moves in one text, the last one stands.
    for (const ClientEvent& event : events) {
        if (event.cameraMove) {
            world.cameraX = event.x;
            world.cameraY = event.y;
        } else {
            world.lastMessage = event.message;
        }
    }
    if (!events.empty())
        InvalidateRect(window, nullptr, FALSE);
}

void __stdcall ReceiveSetActive(HINSTANCE, unsigned flag, void*)
{
    // Only a zero flag counts; the module cannot switch the host's flag on this way.
    if (flag == 0)
        moduleOn = false;
}

void Encode(unsigned value, unsigned char* at)
{
    // The session reader lets through only numbers that the stand-in can carry.
    steering.encodeNumber(value, at);
}

// The payload is untyped, so its layout must be the one that belongs to the event. The handled
// byte is dropped here, and the callers ignore the result.
int Pump(unsigned event, const void* payload)
{
    unsigned char handled = 0;
    return exports.messagePump(event, payload, 0, 0, &handled);
}

void SendTile(unsigned event, unsigned x, unsigned y)
{
    unsigned char payload[6];
    Encode(x, &payload[POSITION_X_OFFSET]);
    Encode(y, &payload[POSITION_Y_OFFSET]);
    Pump(event, payload);
}

std::string FileIn(const std::string& folder, const char* name)
{
    // "C:\mods" and "a.dll" give "C:\mods\a.dll"; a folder that already ends in a separator gets
    // no second one, and an empty folder leaves the bare name.
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/')
        return folder + name;
    return folder + "\\" + name;
}

}

bool LoadModule(const std::string& libraryFolder, const std::string& moduleFolder, HWND gameWindow,
                std::string& problem)
{
    // Kept first, since the sinks and the Report functions invalidate this window.
    window = gameWindow;
    std::string supportPath = FileIn(libraryFolder, "QuorvaneModule.dll");
    supportLibrary = LoadLibraryA(supportPath.c_str());
    if (!supportLibrary) {
        problem = "cannot load " + supportPath;
        return false;
    }
    if (!Resolve(supportLibrary, "StandInSetGameWindow", steering.setGameWindow) ||
        !Resolve(supportLibrary, "StandInSetModuleFolder", steering.setModuleFolder) ||
        !Resolve(supportLibrary, "StandInSetClientSink", steering.setClientSink) ||
        !Resolve(supportLibrary, "StandInSetActiveSink", steering.setActiveSink) ||
        !Resolve(supportLibrary, "StandInEncodeNumber", steering.encodeNumber)) {
        problem = supportPath + " is not the stand-in support library";
        return false;
    }
    // The library gets its settings before the module is loaded, so text that the module sends as
    // early as OnLoad already finds its sink.
    steering.setGameWindow(gameWindow);
    steering.setModuleFolder(moduleFolder.c_str());
    steering.setClientSink(ReceiveClientText, nullptr);
    steering.setActiveSink(ReceiveSetActive, nullptr);

    std::string modulePath = FileIn(libraryFolder, "Tandrel.dll");
    module = LoadLibraryA(modulePath.c_str());
    if (!module) {
        problem = "cannot load " + modulePath;
        return false;
    }
    if (!Resolve(module, "Activate", exports.activate) || !Resolve(module, "Beckon", exports.beckon) ||
        !Resolve(module, "MessagePump", exports.messagePump) || !Resolve(module, "OnLoad", exports.onLoad) ||
        !Resolve(module, "Shutdown", exports.shutdown)) {
        problem = modulePath + " lacks one of its five exports";
        FreeLibrary(module);
        // Null makes ModuleLoaded report false and UnloadModule do nothing.
        module = nullptr;
        return false;
    }
    exports.onLoad();
    ForwardSize();
    ReportDrawing(true);
    return true;
}

void UnloadModule()
{
    if (!module)
        return;
    SetTranscriptSource("shutdown");
    // Shutdown runs while the module's code is still mapped; FreeLibrary may remove it. The source
    // set above labels what the module says on its way out.
    exports.shutdown();
    FreeLibrary(module);
    module = nullptr;
    moduleOn = false;
}

bool ModuleLoaded()
{
    return module != nullptr;
}

bool ModuleOn()
{
    return moduleOn;
}

void ActivateModule(bool on)
{
    // The host switches the module on only while it is off.
    if (on && moduleOn)
        return;
    // Set before the call: if the module switches itself off inside Activate, ReceiveSetActive's
    // false must not be overwritten afterwards.
    moduleOn = on;
    exports.activate(on ? 1 : 0);
}

void BeckonModule()
{
    exports.beckon();
}

void ReportDream(const std::string& name, unsigned x, unsigned y)
{
    // The vector starts zeroed and at most DREAM_NAME_AREA_SIZE - 1 bytes are copied, so the name
    // always ends in a zero. A longer name is cut for the module but kept whole in the world.
    std::vector<unsigned char> payload(DREAM_Y_OFFSET + STANDIN_ENCODED_NUMBER_SIZE);
    std::memcpy(payload.data(), name.data(), name.size() < DREAM_NAME_AREA_SIZE ? name.size() : DREAM_NAME_AREA_SIZE - 1);
    Encode(x, &payload[DREAM_X_OFFSET]);
    Encode(y, &payload[DREAM_Y_OFFSET]);
    // The world changes before the event, so whatever the module does in response meets the new
    // state. A second dream on the same tile replaces the first.
    world.dreams[TileKey(x, y)] = name;
    Pump(HM_DREAM_ADD, payload.data());
}

void ReportDreamRemoved(unsigned x, unsigned y)
{
    world.dreams.erase(TileKey(x, y));
    SendTile(HM_DREAM_REMOVE, x, y);
}

void ReportDeltaObject(unsigned id, unsigned x, unsigned y)
{
    unsigned char payload[9];
    Encode(id, &payload[DELTA_OBJECT_ID_OFFSET]);
    Encode(x, &payload[DELTA_OBJECT_X_OFFSET]);
    Encode(y, &payload[DELTA_OBJECT_Y_OFFSET]);
    // An id of 0 clears the tile in the world; the module still gets the event, with 0 as its id.
    if (id != 0)
        world.objects[TileKey(x, y)] = id;
    else
        world.objects.erase(TileKey(x, y));
    Pump(HM_DELTA_OBJECT, payload);
}

void ReportPosition(unsigned x, unsigned y, bool secondCode)
{
    WorldPlayerMoved(x, y);
    SendTile(secondCode ? HM_POSITION_B : HM_POSITION_A, x, y);
    InvalidateRect(window, nullptr, FALSE);
}

void ReportServerLine(const std::string& line)
{
    WorldServerLine(line);
    // The module gets a pointer into line, with a closing zero; this code keeps the text alive
    // only for the length of the call.
    Pump(HM_SERVER_LINE, line.c_str());
    InvalidateRect(window, nullptr, FALSE);
}

void ReportDrawing(bool on)
{
    Pump(on ? HM_DRAWING_ON : HM_DRAWING_OFF, nullptr);
    InvalidateRect(window, nullptr, FALSE);
}

void ForwardSize()
{
    Pump(WM_SIZE, nullptr);
}

void RaisePaint(HDC dc)
{
    // The payload is the device context handle itself, not a pointer to it.
    Pump(HM_PAINT, dc);
}
