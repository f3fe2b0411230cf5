// The options dialog's own computations: a colour split into and built from its components,
// and the number a field's text reads as.
#include "windows/ColourComponents.h"
#include "windows/FieldNumber.h"
#include <gtest/gtest.h>

// Red is the lowest byte and blue the third, so 0x00FFD800 has red 0, green 0xD8 = 216 and blue
// 255. The last case has three different bytes, which shows up any swap.
TEST(ColourComponents, SplitAndJoinInTheOrderRedGreenBlue)
{
    struct Case {
        Colour colour;
        unsigned red, green, blue;
    } cases[] = {
        {0x0000CB00, 0, 203, 0},
        {0x00FFD800, 0, 216, 255},
        {0x00947D00, 0, 125, 148},
        {0x000000FF, 255, 0, 0},
        {0x00123456, 0x56, 0x34, 0x12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.red, RedOf(c.colour)) << std::hex << c.colour;
        EXPECT_EQ(c.green, GreenOf(c.colour)) << std::hex << c.colour;
        EXPECT_EQ(c.blue, BlueOf(c.colour)) << std::hex << c.colour;
        EXPECT_EQ(c.colour, ColourFromComponents(c.red, c.green, c.blue));
    }
}

TEST(ColourComponents, TheTopByteIsNeitherShownNorKept)
{
    EXPECT_EQ(0x11u, RedOf(0xAB332211));
    EXPECT_EQ(0x22u, GreenOf(0xAB332211));
    EXPECT_EQ(0x33u, BlueOf(0xAB332211));
    EXPECT_EQ(0x00332211u, ColourFromComponents(RedOf(0xAB332211), GreenOf(0xAB332211), BlueOf(0xAB332211)));
}

// A component is cut, not clamped: 300 is 0x12C and leaves 0x2C. The cut also keeps excess bits
// out of the neighbouring component and the top byte.
TEST(ColourComponents, EachComponentKeepsItsLow8Bits)
{
    EXPECT_EQ(0x0000002Cu, ColourFromComponents(300, 0, 0));
    EXPECT_EQ(0x00000000u, ColourFromComponents(256, 256, 256));
    EXPECT_EQ(0x00FF0000u, ColourFromComponents(0, 0x100, 0xFFFFFFFF));
}

// The limit is on the value, not the length, so leading zeros are harmless. 4294967297 would wrap
// to 1 and 68719476735 to 4294967295 in 32 bits, so their 0 shows that overflow is detected. A
// refused text reads the same as "0", so a caller cannot tell them apart.
TEST(FieldNumber, OnlyDigitsThatFitIn32BitsCount)
{
    struct Case {
        const char* text;
        unsigned value;
    } cases[] = {
        {"0", 0},
        {"255", 255},
        {"007", 7},
        {"4294967295", 4294967295u},
        {"00000000000000000000004294967295", 4294967295u},
        {"4294967296", 0},
        {"4294967297", 0},
        {"68719476735", 0},
        {"99999999999999999999999", 0},
        {"", 0},
        {"abc", 0},
        {"12abc", 0},
        {"-5", 0},
        {"+5", 0},
        {" 12", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, ParseFieldNumber(c.text)) << '"' << c.text << '"';
}
