// The bytes of "config.cfg": field order, offsets, little-endian numbers, and a cut file.
#include "settings/SettingsBytes.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

// Every field distinct, with negative numbers and a colour whose top byte is set.
Settings Chosen()
{
    Settings record;
    record.windowRect = {-1, -200, 0x12345678, 0x7FFFFFFF};
    // Written as a subtraction because 2147483648 does not fit in a 32-bit int, so it cannot be
    // negated as one; the file holds it as 00 00 00 80.
    record.nameColumnWidth = -2147483647 - 1;
    record.coordsColumnWidth = 75;
    record.flyDelay = 0xFFFFFFFE;
    record.compassColour = 0x01020304;
    record.compassBorderColour = 0x05060708;
    record.needleColour = 0x090A0B0C;
    record.needleBorderColour = 0x0D0E0F10;
    record.distanceColour = 0x11121314;
    record.distanceShadowColour = 0x15161718;
    record.cameraCoordsColour = 0x191A1B1C;
    record.cameraCoordsShadowColour = 0x1D1E1F20;
    record.targetCoordsColour = 0x21222324;
    record.targetCoordsShadowColour = 0xFF00FF00;
    return record;
}

// Four magic bytes come first, then 17 fields of four bytes: 4 + 17 * 4 = 72. Each field has its
// lowest byte first, so -200, which is 0xFFFFFF38, lies as 38 FF FF FF.
const unsigned char CHOSEN_FILE[72] = {
    'T',  'A',  'N',  'D',
    0xFF, 0xFF, 0xFF, 0xFF,  0x38, 0xFF, 0xFF, 0xFF,  0x78, 0x56, 0x34, 0x12,  0xFF, 0xFF, 0xFF, 0x7F,
    0x00, 0x00, 0x00, 0x80,  0x4B, 0x00, 0x00, 0x00,  0xFE, 0xFF, 0xFF, 0xFF,
    0x04, 0x03, 0x02, 0x01,  0x08, 0x07, 0x06, 0x05,  0x0C, 0x0B, 0x0A, 0x09,  0x10, 0x0F, 0x0E, 0x0D,
    0x14, 0x13, 0x12, 0x11,  0x18, 0x17, 0x16, 0x15,  0x1C, 0x1B, 0x1A, 0x19,  0x20, 0x1F, 0x1E, 0x1D,
    0x24, 0x23, 0x22, 0x21,  0x00, 0xFF, 0x00, 0xFF,
};

// Records are compared through their file bytes, which covers every field at once.
std::vector<unsigned char> BytesOf(const Settings& record)
{
    std::vector<unsigned char> bytes(SETTINGS_FILE_SIZE);
    SettingsFileBytes(record, bytes.data());
    return bytes;
}

}

TEST(SettingsBytes, FieldsLieInFileOrderAsLittleEndianNumbers)
{
    EXPECT_EQ(std::vector<unsigned char>(CHOSEN_FILE, CHOSEN_FILE + 72), BytesOf(Chosen()));
}

TEST(SettingsBytes, TheRecordComesBackBitForBit)
{
    // SettingsFromBytes starts at the first field, so the magic is skipped here, while
    // OverlaySettingsFile below is given the file from its very start.
    Settings record = SettingsFromBytes(CHOSEN_FILE + SETTINGS_MAGIC_SIZE);
    EXPECT_EQ(BytesOf(Chosen()), BytesOf(record));
    EXPECT_EQ(-1, record.windowRect.left);
    EXPECT_EQ(-200, record.windowRect.top);
    EXPECT_EQ(0xFF00FF00u, record.targetCoordsShadowColour);
}

TEST(SettingsBytes, AFileCutInsideAFieldKeepsThatFieldsLastBytes)
{
    Settings record = {};
    record.targetCoordsShadowColour = 0xAABBCCDD;
    record.targetCoordsColour = 0x11111111;
    // The last field begins at byte 68, so 70 bytes bring only its two low bytes, 00 FF. The
    // record's own upper bytes AA BB stay, which gives 0xAABBFF00.
    ASSERT_TRUE(OverlaySettingsFile(record, CHOSEN_FILE, 70));
    EXPECT_EQ(0xAABBFF00u, record.targetCoordsShadowColour);
    EXPECT_EQ(0x21222324u, record.targetCoordsColour);
    EXPECT_EQ(-1, record.windowRect.left);
}
