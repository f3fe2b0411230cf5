// Reads a dialog template (the plain DLGTEMPLATE form) out of a loaded module's resources.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct TemplateControl {
    std::string className;  // upper case; the system's class ordinals become their names
    unsigned id;
    short x, y, cx, cy;
    DWORD style;
    DWORD extendedStyle;
    std::string text;
};

struct DialogTemplate {
    bool found = false;
    DWORD style = 0;
    DWORD extendedStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;
    std::string className;
    std::string caption;
    unsigned pointSize = 0;
    std::string face;
    std::vector<TemplateControl> controls;
};

DialogTemplate ReadDialogTemplate(HMODULE module, unsigned id);
