// Looks up the face the compass's fonts are made in: bold "Arial" when the system has it in
// the ANSI character set, otherwise the system's default face.
#include "overlay/Compass.h"
#include "host/HostInterface.h"
#include <cstring>

LOGFONTA fontTemplate;

// Only the first face reported is taken.
int CALLBACK FontEnumCallback(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD, LPARAM)
{
    fontTemplate = reinterpret_cast<const ENUMLOGFONTEXA*>(logFont)->elfLogFont;
    fontTemplate.lfItalic = 0;
    fontTemplate.lfUnderline = 0;
    fontTemplate.lfStrikeOut = 0;
    fontTemplate.lfWeight = FW_BOLD;
    return 0;
}

void LookUpFontFace()
{
    LOGFONTA wanted;
    std::memset(&wanted, 0, sizeof wanted);
    std::strcpy(wanted.lfFaceName, "Arial");
    HDC dc = GetDC(gameWindow);
    if (!dc)
        return;
    EnumFontFamiliesExA(dc, &wanted, FontEnumCallback, 0, 0);
    ReleaseDC(gameWindow, dc);
}
