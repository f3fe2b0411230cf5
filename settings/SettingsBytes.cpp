/*
 * Converts the settings record to and from the byte layout of the settings file. Both directions
 * pass through an array of 32-bit numbers, so the field order is set in one pair of functions and
 * the byte order in another. Reading a file starts from the caller's record, turned into bytes,
 * and replaces only what the file supplies.
 */
#include "settings/SettingsBytes.h"
#include <cstring>

// There is no terminating zero, so the magic must be copied and compared by its size, not as a
// string.
const unsigned char SETTINGS_MAGIC[SETTINGS_MAGIC_SIZE] = {'T', 'A', 'N', 'D'};

namespace {

// 68 / 4 = 17 numbers: the window rectangle takes four and the other thirteen fields one each.
const size_t FIELD_COUNT = SETTINGS_RECORD_SIZE / 4;

// The record's numbers in file order; the casts keep every bit of the signed fields.
struct FieldValues {
    DWORD value[FIELD_COUNT];
};

// The order here is the file format. It must match the indices in RecordOf, and changing it would
// make existing files load into the wrong fields.
FieldValues FieldsOf(const Settings& record)
{
    return {{
        static_cast<DWORD>(record.windowRect.left), static_cast<DWORD>(record.windowRect.top),
        static_cast<DWORD>(record.windowRect.right), static_cast<DWORD>(record.windowRect.bottom),
        static_cast<DWORD>(record.nameColumnWidth), static_cast<DWORD>(record.coordsColumnWidth),
        record.flyDelay,
        record.compassColour, record.compassBorderColour,
        record.needleColour, record.needleBorderColour,
        record.distanceColour, record.distanceShadowColour,
        record.cameraCoordsColour, record.cameraCoordsShadowColour,
        record.targetCoordsColour, record.targetCoordsShadowColour,
    }};
}

// The inverse of FieldsOf; casting back to LONG restores negative window coordinates.
Settings RecordOf(const FieldValues& values)
{
    const DWORD* fields = values.value;
    Settings record;
    record.windowRect.left = static_cast<LONG>(fields[0]);
    record.windowRect.top = static_cast<LONG>(fields[1]);
    record.windowRect.right = static_cast<LONG>(fields[2]);
    record.windowRect.bottom = static_cast<LONG>(fields[3]);
    record.nameColumnWidth = static_cast<LONG>(fields[4]);
    record.coordsColumnWidth = static_cast<LONG>(fields[5]);
    record.flyDelay = fields[6];
    record.compassColour = fields[7];
    record.compassBorderColour = fields[8];
    record.needleColour = fields[9];
    record.needleBorderColour = fields[10];
    record.distanceColour = fields[11];
    record.distanceShadowColour = fields[12];
    record.cameraCoordsColour = fields[13];
    record.cameraCoordsShadowColour = fields[14];
    record.targetCoordsColour = fields[15];
    record.targetCoordsShadowColour = fields[16];
    return record;
}

}

// Shifting out the bytes makes the result independent of the machine's byte order and of any
// padding in Settings. A right edge of 350, 0x15E, is written as 5E 01 00 00.
void SettingsToBytes(const Settings& record, unsigned char bytes[SETTINGS_RECORD_SIZE])
{
    FieldValues fields = FieldsOf(record);
    for (size_t field = 0; field < FIELD_COUNT; ++field)
        for (size_t byte = 0; byte < 4; ++byte)
            bytes[4 * field + byte] = static_cast<unsigned char>(fields.value[field] >> (8 * byte));
}

Settings SettingsFromBytes(const unsigned char bytes[SETTINGS_RECORD_SIZE])
{
    // The fields must start at zero because the bytes are merged in with OR.
    FieldValues fields = {};
    for (size_t field = 0; field < FIELD_COUNT; ++field)
        for (size_t byte = 0; byte < 4; ++byte)
            fields.value[field] |= static_cast<DWORD>(bytes[4 * field + byte]) << (8 * byte);
    return RecordOf(fields);
}

void SettingsFileBytes(const Settings& record, unsigned char file[SETTINGS_FILE_SIZE])
{
    std::memcpy(file, SETTINGS_MAGIC, SETTINGS_MAGIC_SIZE);
    SettingsToBytes(record, file + SETTINGS_MAGIC_SIZE);
}

bool OverlaySettingsFile(Settings& record, const unsigned char* file, size_t size)
{
    // The size is tested first, so a file shorter than the magic is never read past its end, and
    // the subtraction below can't wrap.
    if (size < SETTINGS_MAGIC_SIZE || std::memcmp(file, SETTINGS_MAGIC, SETTINGS_MAGIC_SIZE) != 0)
        return false;
    unsigned char bytes[SETTINGS_RECORD_SIZE];
    SettingsToBytes(record, bytes);
    // A 10-byte file leaves 6 bytes after the magic: they replace the left edge and the low two
    // bytes of the top edge. A file holding the magic alone gives 0 and still returns true.
    size_t present = (size < SETTINGS_FILE_SIZE ? size : SETTINGS_FILE_SIZE) - SETTINGS_MAGIC_SIZE;
    std::memcpy(bytes, file + SETTINGS_MAGIC_SIZE, present);
    record = SettingsFromBytes(bytes);
    return true;
}
