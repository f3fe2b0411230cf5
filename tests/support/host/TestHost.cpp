/*
 * Drives a module through its exports and collects what it sends back by three routes: two sinks
 * given to the support library and a replaced MessageBoxA import. The sinks get the host as their
 * context, while the message box replacement and the window procedure find it through
 * TestHost::current. Start readies the library and the import hook before OnLoad, which may
 * already call out; Stop runs Shutdown before it frees the module. OnLoad, Activate, Beckon and
 * Shutdown are followed by draining the thread's queue, so posted work has run when they return,
 * while MessagePump returns without doing so.
 */
#include "tests/support/host/TestHost.h"
#include "tests/support/imports/ImportHooks.h"
#include "standin/library/StandIn.h"
#include "standin/library/StandInEvents.h"
#include "navigation/CameraFly.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>

// The host constructed or started last takes this over, so callbacks without a context pointer
// reach that one.
TestHost* TestHost::current;

namespace {

const char GAME_WINDOW_CLASS[] = "TandrelTestGameWindow";
const UINT WM_HOST_ACTION = WM_APP + 0x100;
// Longer than any modal loop of a test may take; a box nobody answers fails the test instead
// of hanging it.
const DWORD UNANSWERED_BOX_LIMIT_MS = 20000;
// A send that waits for fly timer ticks that no longer come (the flight ended inside it) gives
// up after this long.
const DWORD PUMPING_SEND_LIMIT_MS = 10000;

// On 32-bit x86 a __stdcall function pops its own arguments, so these types must match the
// exports' conventions or the stack is off after the call.
typedef void(__stdcall* ActivateFunction)(unsigned);
typedef void (*PlainFunction)();
typedef int(__stdcall* MessagePumpFunction)(unsigned, const void*, unsigned, unsigned, unsigned char*);

// The stand-in library's steering functions, looked up at run time so that a test can also
// run the module in a process without the library.
struct StandInFunctions {
    void (*reset)();
    void (*setGameWindow)(HWND);
    void (*setVersion)(unsigned);
    void (*setModuleFolder)(const char*);
    void (*setClientSink)(StandInTextSink, void*);
    void (*setActiveSink)(StandInActiveSink, void*);
    void (*clearSlot)(unsigned);
    BOOL (*encodeNumber)(unsigned, unsigned char*);
};
// Shared by all hosts in the process. The pointers are null while no library is loaded, which
// Encode tests for.
StandInFunctions standIn;
HMODULE standInSteering;

template <typename Function>
void Resolve(HMODULE library, const char* name, Function& function)
{
    // A name the library doesn't export leaves the pointer null.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

std::string standInPath;

// The stand-in is steered through the very library the module binds to, so it is loaded
// under the name the module looks for, and unloaded when a test wants a host without it.
void UnloadSteering()
{
    if (standInSteering)
        FreeLibrary(standInSteering);
    standInSteering = nullptr;
    standInPath.clear();
    standIn = StandInFunctions();
}

void LoadSteering(const char* path)
{
    // The same path keeps the loaded library, and with it whatever state it holds, from one host
    // to the next; PrepareSupportLibrary calls its reset on each start. Paths are compared as
    // text, so another spelling of the same file loads afresh.
    if (standInSteering && standInPath == path)
        return;
    UnloadSteering();
    standInSteering = LoadLibraryA(path);
    if (!standInSteering)
        return;
    standInPath = path;
    Resolve(standInSteering, "StandInReset", standIn.reset);
    Resolve(standInSteering, "StandInSetGameWindow", standIn.setGameWindow);
    Resolve(standInSteering, "StandInSetVersion", standIn.setVersion);
    Resolve(standInSteering, "StandInSetModuleFolder", standIn.setModuleFolder);
    Resolve(standInSteering, "StandInSetClientSink", standIn.setClientSink);
    Resolve(standInSteering, "StandInSetActiveSink", standIn.setActiveSink);
    Resolve(standInSteering, "StandInClearSlot", standIn.clearSlot);
    Resolve(standInSteering, "StandInEncodeNumber", standIn.encodeNumber);
}

// The text is recorded and checked before the hook and the host's loop run, so texts sent from
// inside them land after this one in clientTexts.
void __stdcall RecordClientText(const char* text, void* context)
{
    TestHost* host = static_cast<TestHost*>(context);
    if (host->ShutDown())
        ADD_FAILURE() << "the module sent a text to the client after Shutdown returned";
    host->clientTexts.push_back(text);
    // Comparing the count before and after reports a fault with the text that brought it, not
    // again with each later text.
    size_t faults = host->stream.Faults().size();
    host->stream.Take(text);
    if (host->stream.Faults().size() > faults)
        ADD_FAILURE() << "the client's stream holds " << host->stream.Faults().back();
    // A copy, because a hook that makes the module send again grows the vector and may move its
    // elements.
    std::string sent = host->clientTexts.back();
    host->RunHook(host->duringClientText, sent);
    host->PumpInsideSend();
}

void __stdcall RecordActiveCall(HINSTANCE module, unsigned flag, void* context)
{
    TestHost* host = static_cast<TestHost*>(context);
    if (host->ShutDown())
        ADD_FAILURE() << "the module called HostSetActive after Shutdown returned";
    host->activeCalls.push_back({module, flag});
    host->RunHook(host->duringSetActive, flag);
}

// Takes the place of the module's MessageBoxA, so no real box opens. Null texts are recorded as
// empty strings, and OK is the answer in each case, at once unless modalMessageBoxes is set.
int WINAPI RecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    TestHost* host = TestHost::current;
    if (!host)
        return IDOK;
    host->messageBoxes.push_back({owner, text ? text : "", caption ? caption : "", style});
    MessageBoxCall box = host->messageBoxes.back();
    host->RunHook(host->duringMessageBox, box);
    if (host->modalMessageBoxes)
        host->RunModalLoop();
    return IDOK;
}

LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TestHost* host = TestHost::current;
    // Handled ahead of the Running checks, so a posted action also runs while no module is loaded,
    // for example one that calls Reload.
    if (message == WM_HOST_ACTION && host) {
        host->RunPostedAction();
        return 0;
    }
    if (host && host->Running())
        host->RunHook(host->duringGameWindowMessage, message);
    // Running is asked again because the hook above may have unloaded the module.
    if (message == WM_PAINT && host && host->paintForwarding && host->Running()) {
        PAINTSTRUCT paint;
        // BeginPaint validates the window's update region. Without it the system would keep
        // producing WM_PAINT and PumpMessages would never find the queue empty.
        HDC dc = BeginPaint(window, &paint);
        host->Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string MakeTemporaryFolder()
{
    static unsigned counter;
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    for (;;) {
        char name[MAX_PATH];
        // The process id keeps test programs running side by side apart, and the counter keeps the
        // hosts of one process apart. If process 1234 finds tandrel-1234-1 already there, creation
        // fails and the loop goes on to tandrel-1234-2.
        snprintf(name, sizeof name, "%standrel-%lu-%u\\", base, GetCurrentProcessId(), ++counter);
        if (CreateDirectoryA(name, nullptr))
            return name;
    }
}

void RemoveFolder(const std::string& folder)
{
    for (const std::string& name : FilesIn(folder)) {
        std::string path = folder + name;
        // DeleteFile refuses a read-only file, so the attributes are reset first.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
    RemoveDirectoryA(folder.c_str());
}

}

TestHost::TestHost()
{
    // Set before the window is made, since creating it already sends messages to GameWindowProc.
    current = this;
    folder = MakeTemporaryFolder();
    CreateGameWindow();
}

TestHost::~TestHost()
{
    // The module shuts down while its game window and folder still exist; they go afterwards.
    Stop();
    DestroyWindow(gameWindow);
    RemoveFolder(folder);
    // Another host may have taken over the pointer since, and then it stays.
    if (current == this)
        current = nullptr;
}

void TestHost::CreateGameWindow()
{
    // A window class can be registered only once in a process under one name, so later hosts reuse
    // it.
    static bool registered;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = GameWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = GAME_WINDOW_CLASS;
        RegisterClassA(&windowClass);
        registered = true;
    }
    // The rectangle starts as the client area and grows outwards by the frame, so left and top
    // turn negative. With a border of 8 on each side, a width of 640 becomes -8 to 648, and the
    // difference gives 656 for the whole window.
    RECT frame = {0, 0, setup.clientWidth, setup.clientHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    gameWindow = CreateWindowA(GAME_WINDOW_CLASS, "Game", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    PumpMessages();
}

void TestHost::PrepareSupportLibrary()
{
    if (!setup.supportLibrary) {
        // A library kept from an earlier host would still be found by the module, so it has to go.
        UnloadSteering();
        return;
    }
    LoadSteering(setup.supportLibraryPath);
    ASSERT_TRUE(standInSteering) << setup.supportLibraryPath << " did not load";
    standIn.reset();
    standIn.setVersion(setup.version);
    standIn.setGameWindow(setup.gameWindow ? gameWindow : nullptr);
    standIn.setModuleFolder(setup.folderOverride.empty() ? folder.c_str() : setup.folderOverride.c_str());
    standIn.setClientSink(RecordClientText, this);
    standIn.setActiveSink(RecordActiveCall, this);
    for (unsigned slot : setup.emptySlots)
        standIn.clearSlot(slot);
}

void TestHost::Start()
{
    current = this;
    PrepareSupportLibrary();
    module = LoadLibraryA(setup.modulePath);
    ASSERT_TRUE(module) << setup.modulePath << " did not load, error " << GetLastError();
    // Hooked before OnLoad, so that a box shown during start-up is recorded too.
    HookImport(module, "user32.dll", "MessageBoxA", ImportLayer::STAND_IN, RecordMessageBox);
    if (setup.moduleLoaded)
        setup.moduleLoaded(module);
    // Cleared before OnLoad runs, because the sinks fail the test for any call out while it is
    // set.
    shutDown = false;
    // Looked up before OnLoad, so a hook that runs inside OnLoad can already send events.
    messagePump = Export("MessagePump");
    reinterpret_cast<PlainFunction>(Export("OnLoad"))();
    PumpMessages();
}

void* TestHost::Export(const char* name)
{
    if (!module) {
        ADD_FAILURE() << "the host called " << name << " of a module it has unloaded";
        return nullptr;
    }
    return reinterpret_cast<void*>(GetProcAddress(module, name));
}

void TestHost::Shutdown()
{
    if (!module || shutDown)
        return;
    reinterpret_cast<PlainFunction>(Export("Shutdown"))();
    // Set only after the export has returned, so calls out during Shutdown are allowed. Messages
    // pumped below come after it, and a call out from one of them fails the test.
    shutDown = true;
    PumpMessages();
}

// After a Shutdown that returned, OnLoad starts the module afresh, which may call the host again
// from inside the call (the old-host warning's box runs the host's loop).
void TestHost::OnLoad()
{
    void* onLoad = Export("OnLoad");
    if (!onLoad)
        return;
    shutDown = false;
    reinterpret_cast<PlainFunction>(onLoad)();
    PumpMessages();
}

void TestHost::Stop()
{
    if (!module)
        return;
    Shutdown();
    // Checked after Shutdown, whose own texts still belong to the stream.
    if (stream.InsideCommand())
        ADD_FAILURE() << "the client's stream ends inside a camera command";
    ForgetImportHooks(module);
    FreeLibrary(module);
    module = nullptr;
    messagePump = nullptr;
}

void TestHost::Unload()
{
    if (!module)
        return;
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    // The image size is read from the PE headers before Stop, since they are unmapped with the
    // module. A base of 0x10000000 and a size of 0x20000 give an end of 0x10020000, one past the
    // last byte.
    const IMAGE_NT_HEADERS* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    unloadedImageStart = base;
    unloadedImageEnd = base + headers->OptionalHeader.SizeOfImage;
    Stop();
}

void TestHost::Reload()
{
    if (!module)
        Start();
}

void TestHost::Restart()
{
    Stop();
    Start();
}

void TestHost::Activate(bool on)
{
    ActivateRaw(on ? 1u : 0u);
}

void TestHost::ActivateRaw(unsigned argument)
{
    if (void* activate = Export("Activate"))
        reinterpret_cast<ActivateFunction>(activate)(argument);
    PumpMessages();
}

void TestHost::Beckon()
{
    if (void* beckon = Export("Beckon"))
        reinterpret_cast<PlainFunction>(beckon)();
    PumpMessages();
}

int TestHost::MessagePump(unsigned event, const void* payload)
{
    if (!module) {
        // Called only for the failure it reports; there is no address to use.
        Export("MessagePump");
        return 0;
    }
    // A marker value: the module is expected to leave it alone, so finding 0 or 1 here afterwards
    // fails the test.
    unsigned char handled = 0xA5;
    int result = reinterpret_cast<MessagePumpFunction>(messagePump)(event, payload, 0x11111111, 0x22222222, &handled);
    if (handled != 0xA5)
        ADD_FAILURE() << "the module wrote the host's handled flag for event " << event;
    return result;
}

// Without a support library the module has no decoder, so the bytes do not matter.
void TestHost::Encode(unsigned value, unsigned char* at)
{
    if (!standIn.encodeNumber) {
        std::memset(at, 0, STANDIN_ENCODED_NUMBER_SIZE);
        return;
    }
    ASSERT_TRUE(standIn.encodeNumber(value, at)) << "the stand-in cannot carry " << value;
}

void TestHost::SendDream(const char* name, unsigned x, unsigned y)
{
    unsigned char nameArea[DREAM_NAME_AREA_SIZE] = {};
    // Copies at most one byte less than the area holds, so a longer name is cut and the zero at
    // the end stays.
    std::strncpy(reinterpret_cast<char*>(nameArea), name, sizeof nameArea - 1);
    SendDreamPayload(nameArea, x, y);
}

void TestHost::SendDreamPayload(const unsigned char* nameArea, unsigned x, unsigned y)
{
    // Allocated to the exact size, so a read past the payload lands outside it.
    std::vector<unsigned char> payload(DREAM_Y_OFFSET + STANDIN_ENCODED_NUMBER_SIZE);
    std::memcpy(payload.data(), nameArea, DREAM_NAME_AREA_SIZE);
    Encode(x, &payload[DREAM_X_OFFSET]);
    Encode(y, &payload[DREAM_Y_OFFSET]);
    MessagePump(HM_DREAM_ADD, payload.data());
}

void TestHost::SendDreamRemove(unsigned x, unsigned y)
{
    unsigned char payload[6];
    Encode(x, &payload[DREAM_REMOVE_X_OFFSET]);
    Encode(y, &payload[DREAM_REMOVE_Y_OFFSET]);
    MessagePump(HM_DREAM_REMOVE, payload);
}

void TestHost::SendDeltaObject(unsigned id, unsigned x, unsigned y)
{
    unsigned char payload[9];
    Encode(id, &payload[DELTA_OBJECT_ID_OFFSET]);
    Encode(x, &payload[DELTA_OBJECT_X_OFFSET]);
    Encode(y, &payload[DELTA_OBJECT_Y_OFFSET]);
    MessagePump(HM_DELTA_OBJECT, payload);
}

void TestHost::SendPosition(unsigned x, unsigned y, bool secondCode)
{
    unsigned char payload[6];
    Encode(x, &payload[POSITION_X_OFFSET]);
    Encode(y, &payload[POSITION_Y_OFFSET]);
    MessagePump(secondCode ? HM_POSITION_B : HM_POSITION_A, payload);
}

void TestHost::SendServerLine(const char* line)
{
    MessagePump(HM_SERVER_LINE, line);
}

void TestHost::SendDrawing(bool on)
{
    MessagePump(on ? HM_DRAWING_ON : HM_DRAWING_OFF, nullptr);
}

void TestHost::Resize(int width, int height)
{
    RECT frame = {0, 0, width, height};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(gameWindow, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    // GameWindowProc doesn't forward the window's own WM_SIZE, so the module is told here, once
    // the window has its new size.
    MessagePump(WM_SIZE, nullptr);
}

void TestHost::Paint(HDC dc)
{
    MessagePump(HM_PAINT, dc);
}

void TestHost::PostHostAction(std::function<void()> action)
{
    // Queued before the message is posted. Each message runs one action, in the order they were
    // posted.
    postedActions.push_back(std::move(action));
    PostMessageA(gameWindow, WM_HOST_ACTION, 0, 0);
}

void TestHost::RunPostedAction()
{
    if (postedActions.empty())
        return;
    // Taken off the queue before it runs, so an action that posts another or enters a modal loop
    // can't start itself again.
    std::function<void()> action = std::move(postedActions.front());
    postedActions.pop_front();
    action();
}

void TestHost::AnswerMessageBox()
{
    // A count rather than a flag, so an answer given before the box's loop begins is kept for it.
    ++boxAnswers;
}

void TestHost::RunModalLoop()
{
    DWORD start = GetTickCount();
    while (boxAnswers == 0) {
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The limit is looked at only when the queue is empty; the wait below ends after 50 ms
            // at the latest, so it is reached even if no message comes.
            if (GetTickCount() - start > UNANSWERED_BOX_LIMIT_MS) {
                ADD_FAILURE() << "a message box of the module was never answered";
                return;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // Uses up one answer. With one box nested in another, a single answer ends the inner loop and
    // takes the count from 1 to 0, so the outer one goes on waiting.
    --boxAnswers;
}

void TestHost::PumpInsideSend()
{
    // Copied, so that a change of the settings from inside the loop affects the next send and not
    // this one.
    const PumpingSend pumping = pumpingSend;
    if (pumpingInsideSend || (pumping.milliseconds == 0 && pumping.flyTicks == 0))
        return;
    pumpingInsideSend = true;
    // With 0 ms and 3 ticks the loop ends at the third tick or after 10000 ms; with 200 ms and 3
    // ticks, at whichever comes first; with 200 ms and 0 ticks, after the time alone.
    DWORD limit = pumping.milliseconds ? pumping.milliseconds : PUMPING_SEND_LIMIT_MS;
    DWORD start = GetTickCount();
    int ticks = 0;
    while (GetTickCount() - start < limit && (pumping.flyTicks == 0 || ticks < pumping.flyTicks)) {
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        bool flyTick = message.message == WM_TIMER && message.wParam == FLY_TIMER_ID;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        // Counted after the dispatch, so the last tick's handler has finished before the send
        // returns.
        ticks += flyTick;
    }
    pumpingInsideSend = false;
}

void TestHost::PumpMessages()
{
    MSG message;
    // Ends as soon as nothing is waiting; it doesn't wait for timers that fall due later.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::string ReadFileBytes(const std::string& path)
{
    // Sharing for writing lets the file be read while another handle has it open to write.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes;
    char buffer[4096];
    DWORD read;
    // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop.
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
    DWORD written;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

bool FileExists(const std::string& path)
{
    // True for a folder as well as a file.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> EntriesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // The folder must end in a backslash, because the pattern is simply appended.
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        names.push_back(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? name + "\\" : name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The order in which the system lists names depends on the file system; sorting by byte value
    // makes results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names = EntriesIn(folder);
    // A Windows file name can't contain a backslash, so one at the end marks a folder.
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& name) { return name.back() == '\\'; }),
                names.end());
    return names;
}
