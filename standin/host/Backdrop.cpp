/*
 * Paints the host's map picture from the shared world state, back to front: background, tiles,
 * landmark markers, labels, player ring, camera cross and status text. TileCentre turns a tile
 * into map units, and a View built from the client size and the camera tile turns those units into
 * pixels, which puts the camera tile in the middle. Tiles and landmarks are walked over the same
 * range around the camera. The marker, ring and cross helpers put back the pens and brushes they
 * replace, while DrawTile leaves that to its caller. Text colour and background mode stay changed
 * in the device context.
 */
#include "standin/host/Backdrop.h"
#include "standin/host/HostWorld.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// With rows 16 units apart and odd rows shifted by 31, diamonds of these half sizes share their
// edges and leave no gaps. A change here has to go together with TileCentre.
const int TILE_HALF_WIDTH = 31;
const int TILE_HALF_HEIGHT = 16;
const int GRID_SIDE = 200;
// Labels only while few landmarks are in view, so that a full map stays readable.
const int MOST_LABELS = 24;

const COLORREF BACKGROUND = RGB(18, 22, 30);
const COLORREF MAP_TILE = RGB(44, 60, 44);
const COLORREF MAP_TILE_ALTERNATE = RGB(50, 68, 50);
const COLORREF OFF_MAP_TILE = RGB(28, 30, 38);
const COLORREF TILE_EDGE = RGB(70, 92, 70);
const COLORREF DREAM_FILL = RGB(236, 140, 40);
const COLORREF DREAM_EDGE = RGB(120, 64, 10);
const COLORREF OBJECT_FILL = RGB(176, 96, 224);
const COLORREF OBJECT_EDGE = RGB(80, 30, 110);
const COLORREF PLAYER = RGB(250, 250, 250);
const COLORREF CAMERA = RGB(255, 240, 120);
const COLORREF LABEL = RGB(230, 230, 210);
const COLORREF STATUS = RGB(200, 200, 200);
const COLORREF MESSAGE = RGB(255, 255, 170);

struct View {
    float xScale;
    float yScale;
    int centreX;
    int centreY;
    PlanePoint camera;

    // Scales the distance from the camera tile and adds it to the middle of the view. In a 1280 by
    // 960 view both scales are 2: with the camera on tile 10, 10 at (682, 176), tile 10, 11 at
    // (651, 192) lands on pixel 640 - 62 = 578, 480 + 32 = 512.
    POINT Place(int tileX, int tileY) const
    {
        PlanePoint tile = TileCentre(tileX, tileY);
        POINT point;
        point.x = centreX + static_cast<int>((tile.x - camera.x) * xScale);
        point.y = centreY + static_cast<int>((tile.y - camera.y) * yScale);
        return point;
    }
};

bool OnMap(int x, int y)
{
    return x >= 0 && x < GRID_SIDE && y >= 0 && y < GRID_SIDE;
}

void DrawTile(HDC dc, const View& view, int x, int y, HBRUSH mapBrush, HBRUSH alternateBrush, HBRUSH offMapBrush)
{
    POINT centre = view.Place(x, y);
    int halfWidth = static_cast<int>(TILE_HALF_WIDTH * view.xScale);
    int halfHeight = static_cast<int>(TILE_HALF_HEIGHT * view.yScale);
    POINT corners[4] = {
        {centre.x - halfWidth, centre.y},
        {centre.x, centre.y - halfHeight},
        {centre.x + halfWidth, centre.y},
        {centre.x, centre.y + halfHeight},
    };
    // The map test comes first, so the chequered pair of brushes is used on the map alone. The
    // chosen brush stays selected, and the caller must select another before deleting it.
    SelectObject(dc, !OnMap(x, y) ? offMapBrush : (x + y) % 2 ? alternateBrush : mapBrush);
    Polygon(dc, corners, 4);
}

void DrawMarker(HDC dc, POINT at, int radiusX, int radiusY, bool round, COLORREF fill, COLORREF edge)
{
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, edge);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // GDI leaves out the right and bottom bounds, so the added 1 keeps the shape symmetrical: a
    // radius of 3 covers 7 pixels.
    if (round)
        Ellipse(dc, at.x - radiusX, at.y - radiusY, at.x + radiusX + 1, at.y + radiusY + 1);
    else
        Rectangle(dc, at.x - radiusX, at.y - radiusY, at.x + radiusX + 1, at.y + radiusY + 1);
    // A pen or brush cannot be properly deleted while it is selected, so the old ones go back
    // first.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawLabel(HDC dc, POINT at, const std::string& text)
{
    SetTextColor(dc, LABEL);
    TextOutA(dc, at.x, at.y, text.c_str(), static_cast<int>(text.size()));
}

void DrawRing(HDC dc, POINT at, int radiusX, int radiusY, COLORREF colour, int width)
{
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The hollow brush keeps whatever marker lies inside the ring visible.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, at.x - radiusX, at.y - radiusY, at.x + radiusX + 1, at.y + radiusY + 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
}

void DrawCross(HDC dc, POINT at, int size, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 2, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, at.x - size, at.y, nullptr);
    LineTo(dc, at.x + size + 1, at.y);
    MoveToEx(dc, at.x, at.y - size, nullptr);
    LineTo(dc, at.x, at.y + size + 1);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void DrawStatus(HDC dc, int width, int height)
{
    char status[160];
    snprintf(status, sizeof status, "player %u, %u    camera %u, %u    dreams %u    delta objects %u",
             world.playerX, world.playerY, world.cameraX, world.cameraY,
             static_cast<unsigned>(world.dreams.size()), static_cast<unsigned>(world.objects.size()));
    // The strip's height follows the font the caller has selected, so the font must be in place
    // before this call.
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    int lineHeight = metrics.tmHeight + 2;
    RECT strip = {0, height - lineHeight - 4, width, height};
    HBRUSH brush = CreateSolidBrush(BACKGROUND);
    FillRect(dc, &strip, brush);
    DeleteObject(brush);
    SetTextColor(dc, STATUS);
    TextOutA(dc, 6, height - lineHeight - 2, status, static_cast<int>(strlen(status)));
    // The message goes one line above the strip, straight over the map, and relies on the
    // transparent background mode set by the caller.
    if (!world.lastMessage.empty()) {
        SetTextColor(dc, MESSAGE);
        TextOutA(dc, 6, height - 2 * lineHeight - 4, world.lastMessage.c_str(),
                 static_cast<int>(world.lastMessage.size()));
    }
}

}

PlanePoint TileCentre(int x, int y)
{
    PlanePoint point;
    // Tile 3, 4 lies at (248, 80) and tile 3, 5 at (217, 96), half a tile to the left. The test is
    // against 0 because the remainder of a negative odd row is -1, and rows above the map are
    // drawn too.
    point.x = y % 2 != 0 ? 62 * x + 31 : 62 * (x + 1);
    point.y = 16 * (y + 1);
    return point;
}

void DrawBackdrop(HDC dc, int width, int height)
{
    View view;
    view.xScale = width / 640.0f;
    view.yScale = height / 480.0f;
    view.centreX = width / 2;
    view.centreY = height / 2;
    // Signed copies let the loops below run to negative tiles near the map's edge, where unsigned
    // values would wrap round.
    int cameraX = static_cast<int>(world.cameraX);
    int cameraY = static_cast<int>(world.cameraY);
    view.camera = TileCentre(cameraX, cameraY);

    RECT all = {0, 0, width, height};
    HBRUSH background = CreateSolidBrush(BACKGROUND);
    FillRect(dc, &all, background);
    DeleteObject(background);

    // At every scale the view spans the same 640 by 480 units of the map.
    const int columns = 640 / (2 * TILE_HALF_WIDTH) / 2 + 2;
    // These are counts to either side of the camera, with 2 spare to cover the edges: 640 / 62 / 2
    // + 2 gives 7 columns and 480 / 16 / 2 + 2 gives 17 rows, so 15 by 35 tiles are drawn.
    const int rows = 480 / TILE_HALF_HEIGHT / 2 + 2;
    HBRUSH mapBrush = CreateSolidBrush(MAP_TILE);
    HBRUSH alternateBrush = CreateSolidBrush(MAP_TILE_ALTERNATE);
    HBRUSH offMapBrush = CreateSolidBrush(OFF_MAP_TILE);
    HPEN edge = CreatePen(PS_SOLID, 1, TILE_EDGE);
    HGDIOBJ oldPen = SelectObject(dc, edge);
    // Selected here mainly to obtain the old brush, since DrawTile selects its own for every tile.
    HGDIOBJ oldBrush = SelectObject(dc, mapBrush);
    for (int y = cameraY - rows; y <= cameraY + rows; ++y)
        for (int x = cameraX - columns; x <= cameraX + columns; ++x)
            DrawTile(dc, view, x, y, mapBrush, alternateBrush, offMapBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(mapBrush);
    DeleteObject(alternateBrush);
    DeleteObject(offMapBrush);
    DeleteObject(edge);

    int markerX = static_cast<int>(8 * view.xScale) + 1;
    int markerY = static_cast<int>(8 * view.yScale) + 1;
    struct Label {
        POINT at;
        std::string text;
    };
    // Labels are gathered first and drawn after the markers, so that no marker covers a text and
    // their number is known beforehand. The count includes landmarks just outside the view,
    // because the loops run past its edges.
    std::vector<Label> labels;
    for (int y = cameraY - rows; y <= cameraY + rows; ++y) {
        for (int x = cameraX - columns; x <= cameraX + columns; ++x) {
            // TileKey keeps 16 bits of a coordinate, so column -1 would otherwise look up the
            // landmarks of column 65535.
            if (x < 0 || y < 0 || x > 0xFFFF || y > 0xFFFF)
                continue;
            POINT centre = view.Place(x, y);
            auto dream = world.dreams.find(TileKey(x, y));
            auto object = world.objects.find(TileKey(x, y));
            // A tile with both kinds shows them side by side, the dream moved left and the object
            // moved right by one marker radius.
            bool both = dream != world.dreams.end() && object != world.objects.end();
            if (dream != world.dreams.end()) {
                POINT at = {centre.x - (both ? markerX : 0), centre.y};
                DrawMarker(dc, at, markerX, markerY, true, DREAM_FILL, DREAM_EDGE);
                labels.push_back({{at.x + markerX + 2, at.y - markerY}, dream->second});
            }
            if (object != world.objects.end()) {
                POINT at = {centre.x + (both ? markerX : 0), centre.y};
                DrawMarker(dc, at, markerX * 3 / 4, markerY * 3 / 4, false, OBJECT_FILL, OBJECT_EDGE);
                labels.push_back({{at.x + markerX + 2, at.y - markerY}, std::to_string(static_cast<int>(object->second))});
            }
        }
    }

    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    if (labels.size() <= MOST_LABELS)
        for (const Label& label : labels)
            DrawLabel(dc, label.at, label.text);

    POINT player = view.Place(static_cast<int>(world.playerX), static_cast<int>(world.playerY));
    DrawRing(dc, player, markerX + 5, markerY + 5, PLAYER, 2);
    DrawCross(dc, view.Place(cameraX, cameraY), markerX + 8, CAMERA);
    DrawStatus(dc, width, height);
    SelectObject(dc, oldFont);
}
