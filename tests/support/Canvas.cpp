/*
 * Gives tests an off-screen 32-bit bitmap to draw on and reads its pixels straight from memory.
 * The constructor selects a DIB section into a memory DC and fills it; drawing goes through that
 * DC, while Pixel, Count and SavePng read the same bits. GDI may hold drawing calls back in a
 * batch, so GdiFlush has to come before each read of the memory.
 */
#include "tests/support/Canvas.h"
#include "standin/host/PngWriter.h"
#include <objbase.h>

Canvas::Canvas(int width, int height, COLORREF background) : width(width), height(height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is the top row and bits[y * width + x]
    // needs no flipping.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    void* pixels = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    bits = static_cast<DWORD*>(pixels);
    // Kept for the destructor, which must select it back first, since a bitmap still selected into
    // a DC cannot be deleted.
    previousBitmap = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    HBRUSH fill = CreateSolidBrush(background);
    FillRect(dc, &all, fill);
    DeleteObject(fill);
    GdiFlush();
}

Canvas::~Canvas()
{
    SelectObject(dc, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// DIB pixels are 0x00RRGGBB; colours are 0x00BBGGRR.
COLORREF Canvas::Pixel(int x, int y) const
{
    if (!bits || x < 0 || y < 0 || x >= width || y >= height)
        return CLR_INVALID;
    GdiFlush();
    DWORD pixel = bits[y * width + x];
    // The pixel 0x00112233 gives RGB(0x11, 0x22, 0x33), which is the COLORREF 0x00332211.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

int Canvas::Count(COLORREF colour) const
{
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += Pixel(x, y) == colour;
    return count;
}

void Canvas::CopyFrom(HWND window)
{
    HDC source = GetDC(window);
    BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    GdiFlush();
}

bool Canvas::SavePng(const std::string& path) const
{
    if (!bits)
        return false;
    GdiFlush();
    bool initialised = SUCCEEDED(CoInitialize(nullptr));
    std::string problem;
    bool saved = WritePng(path, reinterpret_cast<const unsigned char*>(bits), width, height, problem);
    if (initialised)
        CoUninitialize();
    return saved;
}
