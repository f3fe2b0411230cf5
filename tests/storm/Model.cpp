// The rules of the storm's model written out: the list's name order, the settings file's bytes,
// what a typed field reads as, the position lines, the flight's steps and the names a record keeps.
#include "tests/storm/Model.h"
#include "tests/support/windows/ScreenScale.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace storm {

namespace {

unsigned Fold(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') ? byte + 32 : byte;
}

// Two base-95 digits from ' ', for the coordinate's 16 bits taken as a signed number.
std::string CoordinateDigits(int coordinate)
{
    int value = static_cast<short>(coordinate);
    return {static_cast<char>(value / 95 + 32), static_cast<char>(value % 95 + 32)};
}

}

// The order the list must keep, written out independently of the module's code.
int ReferenceNameOrder(const std::string& a, const std::string& b)
{
    for (size_t i = 0;; ++i) {
        unsigned x = i < a.size() ? Fold(a[i]) : 0;
        unsigned y = i < b.size() ? Fold(b[i]) : 0;
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

// A list window that opens on the default place takes it, and the widths, at the screen's scale.
void OpenAtTheScreensScale(SettingsFields& fields)
{
    if (!std::equal(fields.begin(), fields.begin() + 4, DEFAULT_FIELDS.begin()))
        return;
    const RECT place = DefaultListRect();
    fields[0] = place.left;
    fields[1] = place.top;
    fields[2] = place.right;
    fields[3] = place.bottom;
    fields[4] = AcrossTheScreen(fields[4]);
    fields[5] = AcrossTheScreen(fields[5]);
}

std::string FileBytes(const SettingsFields& fields)
{
    std::string bytes = "TAND";
    for (DWORD field : fields)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>(field >> shift);
    return bytes;
}

// What an options field reads as: decimal digits that fit in 32 bits, anything else 0.
DWORD FieldValue(const std::string& text)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    unsigned long long value = std::stoull(text);
    return value > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(value);
}

std::string PositionLine(Tile tile)
{
    return "\n@" + CoordinateDigits(tile.x) + CoordinateDigits(tile.y) + "\n";
}

bool IsPositionLine(const std::string& text)
{
    return text.size() == 7 && text[0] == '\n' && text[1] == '@' && text[6] == '\n';
}

// The tile of a position line, for the tiles whose digits are printable.
bool DecodePositionLine(const std::string& line, Tile& tile)
{
    int digits[4];
    for (int i = 0; i < 4; ++i) {
        digits[i] = static_cast<unsigned char>(line[2 + i]) - 32;
        if (digits[i] < 0 || digits[i] > 94)
            return false;
    }
    tile = {digits[0] * 95 + digits[1], digits[2] * 95 + digits[3]};
    return true;
}

// A text for a failure message, its control bytes escaped.
std::string Shown(const std::string& text)
{
    std::string shown = "\"";
    for (unsigned char byte : text) {
        char escaped[8];
        if (byte == '\n')
            snprintf(escaped, sizeof escaped, "\\n");
        else if (byte == '"' || byte == '\\')
            snprintf(escaped, sizeof escaped, "\\%c", byte);
        else
            snprintf(escaped, sizeof escaped, (byte < 32 || byte > 126) ? "\\x%02X" : "%c", byte);
        shown += escaped;
    }
    return shown + "\"";
}

// The tile a flight step moves the camera to, written out from the flight's rules rather than
// the module's code: toward the target in the staggered plane (rows 16 units apart, tiles 62
// apart along a row, odd rows 31 to the left), the direction scaled to |ux| + |uy| = 1 and
// grown by the single-precision 1.05 until the candidate leaves the camera's tile. Tiles are
// 16-bit numbers taken as signed; the result is kept as its 16 bits.
Tile ReferenceFlyStep(Tile camera, Tile goal)
{
    auto planeX = [](int x, int y) { return (y % 2 != 0) ? 62 * x + 31 : 62 * (x + 1); };
    int cx = static_cast<short>(camera.x);
    int cy = static_cast<short>(camera.y);
    int gx = static_cast<short>(goal.x);
    int gy = static_cast<short>(goal.y);
    int fromX = planeX(cx, cy);
    int fromY = 16 * (cy + 1);
    int dx = planeX(gx, gy) - fromX;
    int dy = 16 * (gy + 1) - fromY;
    double n = std::abs(dx) + std::abs(dy);
    double ux = dx / n;
    double uy = dy / n;
    int nx = cx;
    int ny = cy;
    for (int tries = 0; tries < 10; ++tries) {
        int px = fromX + static_cast<int>(62 * ux);
        int py = fromY + static_cast<int>(32 * uy);
        ny = (py - 16) / 16;
        nx = (ny % 2 != 0) ? (px - 31) / 62 : (px - 62) / 62;
        if (static_cast<short>(nx) != cx || static_cast<short>(ny) != cy)
            break;
        ux *= static_cast<double>(1.05f);
        uy *= static_cast<double>(1.05f);
    }
    return {static_cast<unsigned short>(nx), static_cast<unsigned short>(ny)};
}

std::string StoredName(const std::string& reported)
{
    std::string name = reported.substr(0, std::min<size_t>(reported.find('\0'), 49));
    std::replace(name.begin(), name.end(), '|', ' ');
    return name;
}

}  // namespace storm
