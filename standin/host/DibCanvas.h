// A 32-bit top-down bitmap selected into a memory device context: what pictures are painted
// into and then read as pixels (blue, green, red, unused) or written as PNG.
#pragma once
#include <windows.h>
#include <string>

class DibCanvas {
public:
    DibCanvas(int width, int height);
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    bool Ready() const { return dc && bitmap && pixels; }
    HDC Dc() const { return dc; }
    int Width() const { return width; }
    int Height() const { return height; }
    // Valid once GDI has finished drawing: Flush() first.
    unsigned char* Pixels() const { return pixels; }
    void Flush() const { GdiFlush(); }
    bool WritePng(const std::string& path, std::string& problem) const;

private:
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    unsigned char* pixels = nullptr;
    int width;
    int height;
};
