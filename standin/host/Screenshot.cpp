#include "standin/host/Screenshot.h"
#include "standin/host/GameWindow.h"
#include "standin/host/PngWriter.h"

namespace {

struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;

    Canvas(int canvasWidth, int canvasHeight) : width(canvasWidth), height(canvasHeight)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<unsigned char*>(bits);
        dc = CreateCompatibleDC(nullptr);
        if (dc && bitmap)
            previous = SelectObject(dc, bitmap);
    }

    ~Canvas()
    {
        if (previous)
            SelectObject(dc, previous);
        if (dc)
            DeleteDC(dc);
        if (bitmap)
            DeleteObject(bitmap);
    }

    bool Ready() const { return dc && bitmap && pixels; }

    bool Write(const std::string& path, std::string& problem)
    {
        GdiFlush();
        return WritePng(path, pixels, width, height, problem);
    }
};

void PumpPaints()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageA(&message);
}

}

bool ShootGameView(const std::string& path, std::string& problem)
{
    RECT client;
    GetClientRect(gameWindow, &client);
    Canvas canvas(client.right, client.bottom);
    if (!canvas.Ready()) {
        problem = path + ": no bitmap for the picture";
        return false;
    }
    SendMessageA(gameWindow, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc), PRF_CLIENT);
    return canvas.Write(path, problem);
}

bool ShootWindow(HWND window, const std::string& path, std::string& problem)
{
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPaints();
    GdiFlush();
    RECT outer;
    GetWindowRect(window, &outer);
    Canvas canvas(outer.right - outer.left, outer.bottom - outer.top);
    if (!canvas.Ready()) {
        problem = path + ": no bitmap for the picture";
        return false;
    }
    HDC screen = GetDC(nullptr);
    BitBlt(canvas.dc, 0, 0, canvas.width, canvas.height, screen, outer.left, outer.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return canvas.Write(path, problem);
}
