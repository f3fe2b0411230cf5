// The bytes of "config.cfg": the magic "TAND", then the record's fourteen fields in order,
// every number a 32-bit little-endian value, 72 bytes in all.
#pragma once
#include "settings/Settings.h"
#include <cstddef>

const size_t SETTINGS_MAGIC_SIZE = 4;
const size_t SETTINGS_RECORD_SIZE = 68;
const size_t SETTINGS_FILE_SIZE = SETTINGS_MAGIC_SIZE + SETTINGS_RECORD_SIZE;
extern const unsigned char SETTINGS_MAGIC[SETTINGS_MAGIC_SIZE];

void SettingsToBytes(const Settings& record, unsigned char bytes[SETTINGS_RECORD_SIZE]);
Settings SettingsFromBytes(const unsigned char bytes[SETTINGS_RECORD_SIZE]);

// The whole file as the module writes it.
void SettingsFileBytes(const Settings& record, unsigned char file[SETTINGS_FILE_SIZE]);

// Lays the bytes a file holds over the record's own: what the file leaves out, even the tail of
// a field it cuts short, keeps the record's value, and bytes past the record are ignored. A file
// that does not begin with the magic changes nothing; the result tells whether it did.
bool OverlaySettingsFile(Settings& record, const unsigned char* file, size_t size);
