// Writes pictures as PNG files with the system's imaging component.
#pragma once
#include <string>

// pixels: width by height, top row first, four bytes a pixel (blue, green, red, unused).
bool WritePng(const std::string& path, const unsigned char* pixels, int width, int height, std::string& problem);
