/*
 * Couples the bitmap's memory to a device context. The constructor reports no failure itself: a
 * handle that could not be made stays null, Ready() is then false, and the destructor releases
 * what exists.
 */
#include "standin/host/DibCanvas.h"
#include "standin/host/PngWriter.h"

DibCanvas::DibCanvas(int canvasWidth, int canvasHeight) : width(canvasWidth), height(canvasHeight)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory.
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

DibCanvas::~DibCanvas()
{
    // The bitmap must leave the device context before it can be deleted.
    if (previous)
        SelectObject(dc, previous);
    if (dc)
        DeleteDC(dc);
    if (bitmap)
        DeleteObject(bitmap);
}

bool DibCanvas::WritePng(const std::string& path, std::string& problem) const
{
    Flush();
    return ::WritePng(path, pixels, width, height, problem);
}
