/*
 * Takes pictures in two ways: the game window paints itself into a canvas, while other windows are
 * copied from the screen with their frames.
 */
#include "standin/host/Screenshot.h"
#include "standin/host/GameWindow.h"

namespace {

void PumpPaints()
{
    MSG message;
    // Only paint messages are taken, so input and timer ticks stay queued and the picture does not
    // advance the session.
    while (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageA(&message);
}

}

std::unique_ptr<DibCanvas> CaptureGameView()
{
    RECT client;
    GetClientRect(gameWindow, &client);
    std::unique_ptr<DibCanvas> canvas(new DibCanvas(client.right, client.bottom));
    if (canvas->Ready()) {
        SendMessageA(gameWindow, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->Dc()), PRF_CLIENT);
        // Drawing must be finished before the canvas's pixels are read.
        canvas->Flush();
    }
    return canvas;
}

bool ShootGameView(const std::string& path, std::string& problem)
{
    std::unique_ptr<DibCanvas> canvas = CaptureGameView();
    if (!canvas->Ready()) {
        problem = path + ": no bitmap for the picture";
        return false;
    }
    return canvas->WritePng(path, problem);
}

bool ShootWindow(HWND window, const std::string& path, std::string& problem)
{
    // Raised without being moved, resized or activated, because the copy below takes whatever lies
    // on top.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPaints();
    // GDI batches drawing calls; the batch has to reach the screen before it is copied.
    GdiFlush();
    RECT outer;
    GetWindowRect(window, &outer);
    DibCanvas canvas(outer.right - outer.left, outer.bottom - outer.top);
    if (!canvas.Ready()) {
        problem = path + ": no bitmap for the picture";
        return false;
    }
    HDC screen = GetDC(nullptr);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), screen, outer.left, outer.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return canvas.WritePng(path, problem);
}
