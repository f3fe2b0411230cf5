/*
 * Collects half-size copies of the game view and lays them out as one labelled picture.
 * AddGameView captures and shrinks the view at once, so later changes to the window do not affect
 * a stored frame. Write sizes its cells by the largest frame, then paints in three steps:
 * background through GDI, frames by direct pixel copy, labels through GDI again. Write leaves the
 * frames in place.
 */
#include "standin/host/Filmstrip.h"
#include "standin/host/DibCanvas.h"
#include "standin/host/Screenshot.h"
#include <algorithm>

namespace {

const int COLUMNS = 4;
const int GAP = 6;
const int LABEL_PADDING = 3;
const COLORREF STRIP_BACKGROUND = RGB(8, 10, 14);
const COLORREF LABEL_BACKGROUND = RGB(0, 0, 0);
const COLORREF LABEL_TEXT = RGB(255, 255, 255);

// Each pixel of the half-size frame is the mean of the four it stands for.
std::vector<unsigned char> HalveSize(const unsigned char* pixels, int width, int height)
{
    int halfWidth = width / 2;
    int halfHeight = height / 2;
    // An odd last row or column is dropped, and the unused fourth byte stays 0.
    std::vector<unsigned char> half(static_cast<size_t>(halfWidth) * halfHeight * 4, 0);
    for (int y = 0; y < halfHeight; ++y) {
        for (int x = 0; x < halfWidth; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += pixels[((2 * y + dy) * width + 2 * x + dx) * 4 + channel];
                // Adding 2 rounds to nearest: 10, 11, 11 and 10 sum to 42, and 44 / 4 gives 11
                // instead of 10.
                half[(y * halfWidth + x) * 4 + channel] = static_cast<unsigned char>((sum + 2) / 4);
            }
        }
    }
    return half;
}

void DrawLabel(HDC dc, int left, int top, const std::string& text)
{
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent;
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT box = {left, top, left + extent.cx + 2 * LABEL_PADDING, top + extent.cy + 2 * LABEL_PADDING};
    HBRUSH brush = CreateSolidBrush(LABEL_BACKGROUND);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, LABEL_TEXT);
    TextOutA(dc, left + LABEL_PADDING, top + LABEL_PADDING, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, oldFont);
}

}

bool Filmstrip::AddGameView(const std::string& label)
{
    std::unique_ptr<DibCanvas> view = CaptureGameView();
    if (!view->Ready())
        return false;
    frames.push_back({HalveSize(view->Pixels(), view->Width(), view->Height()), view->Width() / 2,
                      view->Height() / 2, label});
    return true;
}

bool Filmstrip::Write(const std::string& path, std::string& problem) const
{
    // Starting from 1 keeps the bitmap's size valid when there are no frames.
    int cellWidth = 1;
    int cellHeight = 1;
    for (const Frame& frame : frames) {
        cellWidth = std::max(cellWidth, frame.width);
        cellHeight = std::max(cellHeight, frame.height);
    }
    int count = static_cast<int>(frames.size());
    int columns = std::max(1, std::min(COLUMNS, count));
    // Rounds up to whole rows. Five frames of 320 by 240 take 4 columns and 2 rows, so the strip
    // is 6 + 4 * 326 = 1310 wide and 6 + 2 * 246 = 498 high.
    int rows = std::max(1, (count + COLUMNS - 1) / COLUMNS);
    DibCanvas strip(GAP + columns * (cellWidth + GAP), GAP + rows * (cellHeight + GAP));
    if (!strip.Ready()) {
        problem = path + ": no bitmap for the picture";
        return false;
    }
    RECT all = {0, 0, strip.Width(), strip.Height()};
    HBRUSH background = CreateSolidBrush(STRIP_BACKGROUND);
    FillRect(strip.Dc(), &all, background);
    DeleteObject(background);
    // GDI may still hold the fill back, and it would then land on top of the pixels copied below.
    strip.Flush();

    for (int index = 0; index < count; ++index) {
        const Frame& frame = frames[index];
        int left = GAP + (index % COLUMNS) * (cellWidth + GAP);
        int top = GAP + (index / COLUMNS) * (cellHeight + GAP);
        // Copied row by row because the strip's rows are longer than the frame's. A frame smaller
        // than its cell sits at the top left, with background around it.
        for (int y = 0; y < frame.height; ++y)
            std::copy_n(&frame.pixels[static_cast<size_t>(y) * frame.width * 4], frame.width * 4,
                        strip.Pixels() + (static_cast<size_t>(top + y) * strip.Width() + left) * 4);
    }
    for (int index = 0; index < count; ++index)
        DrawLabel(strip.Dc(), GAP + (index % COLUMNS) * (cellWidth + GAP), GAP + (index / COLUMNS) * (cellHeight + GAP),
                  frames[index].label);
    return strip.WritePng(path, problem);
}
