#include "tests/support/pixels/Canvas.h"
#include <objbase.h>

Canvas::Canvas(int width, int height, COLORREF background) : dib(width, height)
{
    RECT all = {0, 0, width, height};
    HBRUSH fill = CreateSolidBrush(background);
    FillRect(dib.Dc(), &all, fill);
    DeleteObject(fill);
    dib.Flush();
}

Canvas::~Canvas() = default;

// DIB pixels are blue, green, red and an unused byte; colours are 0x00BBGGRR.
COLORREF Canvas::Pixel(int x, int y) const
{
    if (!dib.Ready() || x < 0 || y < 0 || x >= Width() || y >= Height())
        return CLR_INVALID;
    dib.Flush();
    const unsigned char* pixel = dib.Pixels() + 4 * (y * Width() + x);
    return RGB(pixel[2], pixel[1], pixel[0]);
}

int Canvas::Count(COLORREF colour) const
{
    int count = 0;
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            count += Pixel(x, y) == colour;
    return count;
}

void Canvas::CopyFrom(HWND window)
{
    HDC source = GetDC(window);
    BitBlt(Dc(), 0, 0, Width(), Height(), source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    dib.Flush();
}

bool Canvas::SavePng(const std::string& path) const
{
    if (!dib.Ready())
        return false;
    bool initialised = SUCCEEDED(CoInitialize(nullptr));
    std::string problem;
    bool saved = dib.WritePng(path, problem);
    if (initialised)
        CoUninitialize();
    return saved;
}
