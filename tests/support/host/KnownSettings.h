// Tables of the settings that several suites compare against: the bytes of "config.cfg" holding
// the defaults, spelled out, and the options dialog's red, green and blue edits of each colour
// in file order.
#pragma once
#include "windows/Resource.h"
#include <string>

const unsigned char DEFAULT_FILE[72] = {
    'T',  'A',  'N',  'D',
    0x7D, 0x00, 0x00, 0x00,  0x7D, 0x00, 0x00, 0x00,  0x5E, 0x01, 0x00, 0x00,  0x26, 0x02, 0x00, 0x00,
    0x69, 0x00, 0x00, 0x00,  0x4B, 0x00, 0x00, 0x00,  0x64, 0x00, 0x00, 0x00,
    0x00, 0xCB, 0x00, 0x00,  0x00, 0x4B, 0x00, 0x00,  0x00, 0xD8, 0xFF, 0x00,  0x00, 0x7D, 0x94, 0x00,
    0xFF, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,  0x00, 0xFF, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,
};

const std::string DEFAULTS(reinterpret_cast<const char*>(DEFAULT_FILE), sizeof DEFAULT_FILE);

const int COLOUR_EDITS[10][3] = {
    {IDC_COMPASS_RED, IDC_COMPASS_GREEN, IDC_COMPASS_BLUE},
    {IDC_COMPASS_BORDER_RED, IDC_COMPASS_BORDER_GREEN, IDC_COMPASS_BORDER_BLUE},
    {IDC_NEEDLE_RED, IDC_NEEDLE_GREEN, IDC_NEEDLE_BLUE},
    {IDC_NEEDLE_BORDER_RED, IDC_NEEDLE_BORDER_GREEN, IDC_NEEDLE_BORDER_BLUE},
    {IDC_DISTANCE_RED, IDC_DISTANCE_GREEN, IDC_DISTANCE_BLUE},
    {IDC_DISTANCE_SHADOW_RED, IDC_DISTANCE_SHADOW_GREEN, IDC_DISTANCE_SHADOW_BLUE},
    {IDC_CAMERA_COORDS_RED, IDC_CAMERA_COORDS_GREEN, IDC_CAMERA_COORDS_BLUE},
    {IDC_CAMERA_COORDS_SHADOW_RED, IDC_CAMERA_COORDS_SHADOW_GREEN, IDC_CAMERA_COORDS_SHADOW_BLUE},
    {IDC_TARGET_COORDS_RED, IDC_TARGET_COORDS_GREEN, IDC_TARGET_COORDS_BLUE},
    {IDC_TARGET_COORDS_SHADOW_RED, IDC_TARGET_COORDS_SHADOW_GREEN, IDC_TARGET_COORDS_SHADOW_BLUE},
};
