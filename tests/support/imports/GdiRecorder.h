// Records the module's GDI calls through its imports: the pens, brushes and fonts it creates
// and deletes, what it selects, draws and sets on a device context, and which of its objects
// are still alive. It can also make chosen creations fail, as a system short of GDI objects
// would. Install it from HostSetup::moduleLoaded to see what OnLoad creates.
#pragma once
#include <windows.h>
#include <functional>
#include <set>
#include <string>
#include <vector>

struct GdiCall {
    std::string function;
    HDC dc = nullptr;
    HGDIOBJ object = nullptr;   // created, selected, deleted or stock object (null: refused)
    int style = 0;              // CreatePen
    int width = 0;              // CreatePen
    COLORREF colour = 0;        // CreatePen, CreateSolidBrush, SetTextColor
    UINT value = 0;             // SetTextAlign, SetBkMode, GetStockObject
    LOGFONTA font = {};         // CreateFontIndirectA
    RECT rect = {};             // Ellipse
    POINT at = {};              // ExtTextOutA
    UINT options = 0;           // ExtTextOutA
    bool clipRectangle = false; // ExtTextOutA was given a rectangle
    bool spacing = false;       // ExtTextOutA was given a spacing array
    std::string text;           // ExtTextOutA, as many bytes as its length said
    // What the context held when Ellipse or ExtTextOutA drew.
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ selectedFont = nullptr;
    COLORREF textColour = 0;
    UINT textAlign = 0;
    int backgroundMode = 0;
};

class GdiRecorder {
public:
    GdiRecorder();
    ~GdiRecorder();

    void Install(HMODULE module);

    // Asked before each CreatePen, CreateSolidBrush and CreateFontIndirectA: true makes the
    // call fail with a null handle.
    std::function<bool(const GdiCall&)> refuse;

    std::vector<GdiCall> calls;
    std::vector<GdiCall> creations;         // every CreatePen, CreateSolidBrush, CreateFontIndirectA
    std::set<HGDIOBJ> live;                 // created by the module and not deleted yet
    std::vector<HGDIOBJ> strayDeletions;    // DeleteObject on anything not alive

    std::vector<GdiCall> Calls(const std::string& function) const;
    // The object the module created last with this function and colour (pens, brushes); these
    // look in the creations, which a test does not clear.
    HGDIOBJ Created(const std::string& function, COLORREF colour) const;
    // The font the module created last with this height.
    HGDIOBJ CreatedFont(LONG height) const;

    static GdiRecorder* active;
};
