// Reads a PNG file back into pixels with the system's imaging component, so that a test can
// look at what a picture shows.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;   // top row first

    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// False when the file cannot be read as a PNG.
bool ReadPng(const std::string& path, Picture& picture);
