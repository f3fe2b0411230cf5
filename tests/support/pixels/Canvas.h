// A device context for the module to paint on: a memory DC with a 32-bit DIB section of a
// given size, whose pixels a test reads back, and which it can save as a PNG picture.
#pragma once
#include <windows.h>
#include "standin/host/DibCanvas.h"
#include <string>

class Canvas {
public:
    Canvas(int width, int height, COLORREF background = RGB(0, 0, 0));
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dib.Dc(); }
    int Width() const { return dib.Width(); }
    int Height() const { return dib.Height(); }
    COLORREF Pixel(int x, int y) const;
    // How many pixels hold this colour.
    int Count(COLORREF colour) const;
    // Copies what a window shows into the canvas, from its top-left corner.
    void CopyFrom(HWND window);
    // Writes the pixels with the system's PNG encoder; false when it could not.
    bool SavePng(const std::string& path) const;

private:
    DibCanvas dib;
};
