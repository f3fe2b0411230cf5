/*
 * Owns the game window and turns its input into calls on the module. Keys and menu commands share
 * the same handlers, which name the transcript source before they act. A paint draws the backdrop
 * first and then lets a loaded module draw over it. The window exists before the module is loaded
 * and can outlive it, so the paths that reach the module check ModuleLoaded() first. Closing or
 * quitting unloads the module and then destroys the window, which ends the message loop.
 */
#include "standin/host/GameWindow.h"
#include "standin/host/Backdrop.h"
#include "standin/host/HostWorld.h"
#include "standin/host/ModuleHost.h"
#include "standin/host/Transcript.h"

// Null until CreateGameWindow succeeds and again once the window is destroyed, so callers can test
// it to learn whether the window still exists.
HWND gameWindow;

namespace {

const char GAME_WINDOW_CLASS[] = "TandrelStandInGame";
const DWORD GAME_WINDOW_STYLE = WS_OVERLAPPEDWINDOW;
// To the right of where the list window first opens, so that it does not cover the view.
const int GAME_WINDOW_LEFT = 360;
const int GAME_WINDOW_TOP = 0;

enum MenuCommand : UINT {
    COMMAND_SWITCH = 1,
    COMMAND_OPTIONS = 2,
    COMMAND_QUIT = 3,
};

// The key names after the tabs are just text; OnKey is what handles the keys. The window takes
// over the menu bar and destroys it along with itself.
HMENU BuildMenu()
{
    HMENU module = CreatePopupMenu();
    AppendMenuA(module, MF_STRING, COMMAND_SWITCH, "Switch Tandrel on/off\tF2");
    AppendMenuA(module, MF_STRING, COMMAND_OPTIONS, "Tandrel options\tF3");
    AppendMenuA(module, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(module, MF_STRING, COMMAND_QUIT, "Quit");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(module), "&Module");
    return bar;
}

void SwitchModule()
{
    SetTranscriptSource("keyboard");
    ActivateModule(!ModuleOn());
}

void ShowOptions()
{
    SetTranscriptSource("keyboard");
    BeckonModule();
}

void MovePlayer(int dx, int dy)
{
    SetTranscriptSource("keyboard");
    // Signed arithmetic turns a step left from column 0 into -1, which is refused below, where an
    // unsigned value would wrap. The upper limit is the 16 bits that TileKey keeps.
    int x = static_cast<int>(world.playerX) + dx;
    int y = static_cast<int>(world.playerY) + dy;
    if (x < 0 || y < 0 || x > 0xFFFF || y > 0xFFFF)
        return;
    ReportPosition(static_cast<unsigned>(x), static_cast<unsigned>(y), false);
}

// The module is shut down while its windows still exist, as the host does before it unloads
// a module; destroying the game window first would destroy the module's windows under it.
void Quit(HWND window)
{
    UnloadModule();
    DestroyWindow(window);
}

void OnKey(WPARAM key)
{
    if (!ModuleLoaded())
        return;
    switch (key) {
    case VK_F2:
        SwitchModule();
        break;
    case VK_F3:
        ShowOptions();
        break;
    case VK_LEFT:
        MovePlayer(-1, 0);
        break;
    case VK_RIGHT:
        MovePlayer(1, 0);
        break;
    case VK_UP:
        // Two rows at a time, because neighbouring rows are staggered: from tile 3, 4 to tile 3, 2
        // the centre stays at x = 248, while a single row would also shift it sideways by 31.
        MovePlayer(0, -2);
        break;
    case VK_DOWN:
        MovePlayer(0, 2);
        break;
    }
}

void OnCommand(HWND window, UINT command)
{
    // Handled before the module check, so that the window can be closed with no module loaded.
    if (command == COMMAND_QUIT) {
        Quit(window);
        return;
    }
    if (!ModuleLoaded())
        return;
    if (command == COMMAND_SWITCH)
        SwitchModule();
    else if (command == COMMAND_OPTIONS)
        ShowOptions();
}

LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintGameView(dc);
        EndPaint(window, &paint);
        return 0;
    }
    // The sender supplies its own device context in wParam, so BeginPaint is not used here.
    case WM_PRINTCLIENT:
        PaintGameView(reinterpret_cast<HDC>(wParam));
        return 0;
    // The backdrop fills the whole client area, so erasing it first would only cause flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        // Sizes also arrive while the window is being created and shown, before there is a module
        // to tell.
        if (ModuleLoaded())
            ForwardSize();
        // The picture scales with the window, so all of it must be redrawn and not just the newly
        // uncovered part.
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        OnKey(wParam);
        return 0;
    case WM_COMMAND:
        OnCommand(window, LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        Quit(window);
        return 0;
    case WM_DESTROY:
        // Cleared so that the end of the program does not destroy the window a second time.
        gameWindow = nullptr;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

RECT FrameFor(int clientWidth, int clientHeight)
{
    RECT frame = {0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&frame, GAME_WINDOW_STYLE, TRUE);
    return frame;
}

}

bool CreateGameWindow(int clientWidth, int clientHeight)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = GameWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = GAME_WINDOW_CLASS;
    if (!RegisterClassA(&windowClass))
        return false;
    RECT frame = FrameFor(clientWidth, clientHeight);
    gameWindow = CreateWindowA(GAME_WINDOW_CLASS, "Game (Tandrel stand-in host)", GAME_WINDOW_STYLE,
                               GAME_WINDOW_LEFT, GAME_WINDOW_TOP, frame.right - frame.left,
                               frame.bottom - frame.top, nullptr, BuildMenu(), GetModuleHandleA(nullptr), nullptr);
    if (!gameWindow)
        return false;
    ShowWindow(gameWindow, SW_SHOWNORMAL);
    // A menu bar that wraps takes room from the client area; the size asked for is what counts.
    SetGameClientSize(clientWidth, clientHeight);
    UpdateWindow(gameWindow);
    return true;
}

void SetGameClientSize(int width, int height)
{
    RECT frame = FrameFor(width, height);
    SetWindowPos(gameWindow, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(gameWindow, &client);
    // The frame was computed for a menu bar of one line. If the bar wraps and 480 rows were asked
    // for but 460 came out, the outer height grows by the missing 20.
    if (client.right != width || client.bottom != height) {
        RECT outer;
        GetWindowRect(gameWindow, &outer);
        SetWindowPos(gameWindow, nullptr, 0, 0, outer.right - outer.left + width - client.right,
                     outer.bottom - outer.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void PaintGameView(HDC dc)
{
    RECT client;
    GetClientRect(gameWindow, &client);
    // Keeps the backdrop's text colour and background mode from carrying over into the module's
    // overlay.
    int saved = SaveDC(dc);
    DrawBackdrop(dc, client.right, client.bottom);
    RestoreDC(dc, saved);
    if (ModuleLoaded())
        RaisePaint(dc);
}
