/*
 * Packs three components into one number with red in the lowest byte, and takes them out again.
 */
#include "windows/ColourComponents.h"

Colour ColourFromComponents(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

unsigned RedOf(Colour colour)
{
    return colour & 0xFF;
}

unsigned GreenOf(Colour colour)
{
    return colour >> 8 & 0xFF;
}

unsigned BlueOf(Colour colour)
{
    return colour >> 16 & 0xFF;
}
