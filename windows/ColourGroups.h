// The options dialog's ten colour groups: which edits show which colour of the settings.
#pragma once
#include "settings/Settings.h"

struct ColourGroup {
    const char* label;
    int redEdit;
    int greenEdit;
    int blueEdit;
    Colour Settings::*field;
};

const int COLOUR_GROUP_COUNT = 10;
extern const ColourGroup COLOUR_GROUPS[COLOUR_GROUP_COUNT];
