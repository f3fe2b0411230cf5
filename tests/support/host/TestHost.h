// Plays the host for black-box tests: owns a game window, steers the stand-in support
// library, loads a fresh Tandrel.dll, sends it events with their payloads and records what it
// sends back (client texts, HostSetActive calls, message boxes).
#pragma once
#include "tests/support/host/ClientStreamCheck.h"
#include <windows.h>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct MessageBoxCall {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
};

struct ActiveCall {
    HINSTANCE module;
    unsigned flag;
};

// A host whose client's socket is full runs its own loop inside the send until the socket takes
// the text: for a time, or until the fly timer has ticked a number of times (at most for the
// time, when one is given too). Both 0: a send returns at once.
struct PumpingSend {
    DWORD milliseconds = 0;
    int flyTicks = 0;
};

// What the host looks like to the module, set before Start.
struct HostSetup {
    const char* modulePath = "Tandrel.dll";
    bool supportLibrary = true;     // false: no "QuorvaneModule.dll" in the process
    const char* supportLibraryPath = "QuorvaneModule.dll";
    unsigned version = 1313;
    bool gameWindow = true;
    int clientWidth = 640;
    int clientHeight = 480;
    std::vector<unsigned> emptySlots;
    std::string folderOverride;     // told to the module instead of the fresh temporary folder
    std::function<void(HMODULE)> moduleLoaded;  // runs before OnLoad, e.g. to hook imports (imports/ImportHooks.h)
};

class TestHost {
public:
    HostSetup setup;

    TestHost();
    ~TestHost();

    // Loads the module and calls OnLoad; Stop calls Shutdown (unless done) and unloads it, and
    // fails the test if the client's stream ends inside a camera command.
    void Start();
    void Stop();
    void Restart();
    bool Running() const { return module != nullptr; }
    // As a host does when the game connection drops: Shutdown and then FreeLibrary at once, from
    // wherever the host is, also from an action inside one of the system's loops. From then on
    // the host calls nothing of the module; Reload loads it again and calls OnLoad. The freed
    // image's place stays known for the checks that nothing of it is left running.
    void Unload();
    void Reload();
    const BYTE* UnloadedImageStart() const { return unloadedImageStart; }
    const BYTE* UnloadedImageEnd() const { return unloadedImageEnd; }

    // The exports. OnLoad calls the export again on the loaded module; after a Shutdown that
    // returned, the module may call the host again from then on.
    void Activate(bool on);
    void ActivateRaw(unsigned argument);
    void Beckon();
    void Shutdown();
    void OnLoad();
    // True once a Shutdown has returned (and no OnLoad came after it): from then on any call to
    // the host fails the test.
    bool ShutDown() const { return shutDown; }
    int MessagePump(unsigned event, const void* payload);

    // Events with their payloads built as the host builds them.
    void SendDream(const char* name, unsigned x, unsigned y);
    void SendDreamPayload(const unsigned char* nameArea, unsigned x, unsigned y);
    void SendDreamRemove(unsigned x, unsigned y);
    void SendDeltaObject(unsigned id, unsigned x, unsigned y);
    void SendPosition(unsigned x, unsigned y, bool secondCode = false);
    void SendServerLine(const char* line);
    void SendDrawing(bool on);
    // Resizes the game window's client area and forwards WM_SIZE.
    void Resize(int width, int height);
    void Paint(HDC dc);

    void PumpMessages();

    HMODULE Module() const { return module; }
    HWND GameWindow() const { return gameWindow; }
    const std::string& Folder() const { return folder; }
    std::string ConfigPath() const { return folder + "config.cfg"; }

    std::vector<std::string> clientTexts;
    // Every text the client received, read as the client reads camera commands; any fault fails
    // the test as it arrives.
    ClientStreamCheck stream;
    std::vector<ActiveCall> activeCalls;
    std::vector<MessageBoxCall> messageBoxes;
    bool paintForwarding = false;   // WM_PAINT of the game window raised as HM_PAINT

    // A host may answer any call out with calls of its own before it returns. Each hook runs
    // inside the call, after the call is recorded, and may send events or call any export.
    // While a hook runs no hook runs again: a call out from inside one is only recorded.
    std::function<void(const std::string& text)> duringClientText;
    std::function<void(unsigned flag)> duringSetActive;
    std::function<void(const MessageBoxCall& box)> duringMessageBox;
    // Inside every message the game window receives (activation, focus, paint, ...), before the
    // window answers it; the module's dialogs make the game window inactive as they are made.
    std::function<void(UINT message)> duringGameWindowMessage;
    // Message boxes run a modal loop as the system's do, dispatching the thread's messages (the
    // host's posted actions, timers, the module's own posted messages) until the host answers.
    bool modalMessageBoxes = false;
    // Every client text the module sends runs the host's loop before it returns; a send made
    // from inside that loop returns at once.
    PumpingSend pumpingSend;
    // Runs the action when the host's loop next takes messages, also inside a modal loop.
    void PostHostAction(std::function<void()> action);
    // Ends the innermost modal message box, as a click on its OK button does.
    void AnswerMessageBox();

    // Runs a hook unless one is running already. The hook runs from a copy, so that it may
    // clear or replace itself while it runs.
    template <typename Hook, typename... Arguments>
    void RunHook(const Hook& hook, const Arguments&... arguments)
    {
        if (!hook || inHook)
            return;
        inHook = true;
        Hook running = hook;
        running(arguments...);
        inHook = false;
    }
    void RunModalLoop();
    void RunPostedAction();
    void PumpInsideSend();

    static TestHost* current;

private:
    void CreateGameWindow();
    void PrepareSupportLibrary();
    void Encode(unsigned value, unsigned char* at);
    // The module's export of that name; null, and the test failed, once the module is unloaded.
    void* Export(const char* name);

    bool inHook = false;
    bool pumpingInsideSend = false;
    const BYTE* unloadedImageStart = nullptr;
    const BYTE* unloadedImageEnd = nullptr;
    int boxAnswers = 0;
    std::deque<std::function<void()>> postedActions;
    HMODULE module = nullptr;
    void* messagePump = nullptr;
    bool shutDown = false;
    HWND gameWindow = nullptr;
    std::string folder;
};

// Reads a whole file; empty when it does not exist.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The names in a folder, sorted; a folder's own folders end in a backslash. FilesIn leaves them out.
std::vector<std::string> EntriesIn(const std::string& folder);
std::vector<std::string> FilesIn(const std::string& folder);
