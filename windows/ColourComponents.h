// A colour as the options dialog shows it: red, green and blue, each 0 to 255.
#pragma once
#include "settings/Settings.h"

// Keeps the low 8 bits of each component, so 300 becomes 44; the top byte is 0.
Colour ColourFromComponents(unsigned red, unsigned green, unsigned blue);
unsigned RedOf(Colour colour);
unsigned GreenOf(Colour colour);
unsigned BlueOf(Colour colour);
