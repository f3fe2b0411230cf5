#include "tests/support/imports/GdiRecorder.h"
#include "tests/support/imports/ImportHooks.h"
#include <algorithm>

GdiRecorder* GdiRecorder::active;

namespace {

// The next function of each chain, which every call is passed on to once it is noted.
struct Next {
    decltype(&CreatePen) createPen;
    decltype(&CreateSolidBrush) createSolidBrush;
    decltype(&CreateFontIndirectA) createFontIndirectA;
    decltype(&DeleteObject) deleteObject;
    decltype(&SelectObject) selectObject;
    decltype(&GetStockObject) getStockObject;
    decltype(&Ellipse) ellipse;
    decltype(&ExtTextOutA) extTextOutA;
    decltype(&SetTextAlign) setTextAlign;
    decltype(&SetBkMode) setBkMode;
    decltype(&SetTextColor) setTextColor;
};
Next next;

GdiCall& Record(const char* function, HDC dc = nullptr)
{
    GdiCall call;
    call.function = function;
    call.dc = dc;
    GdiRecorder::active->calls.push_back(call);
    return GdiRecorder::active->calls.back();
}

void NoteContext(GdiCall& call)
{
    call.pen = GetCurrentObject(call.dc, OBJ_PEN);
    call.brush = GetCurrentObject(call.dc, OBJ_BRUSH);
    call.selectedFont = GetCurrentObject(call.dc, OBJ_FONT);
    call.textColour = GetTextColor(call.dc);
    call.textAlign = GetTextAlign(call.dc);
    call.backgroundMode = GetBkMode(call.dc);
}

template <typename Handle>
Handle Created(GdiCall& call, Handle (*create)(const GdiCall&))
{
    GdiRecorder* recorder = GdiRecorder::active;
    Handle handle = (recorder->refuse && recorder->refuse(call)) ? nullptr : create(call);
    call.object = handle;
    recorder->creations.push_back(call);
    if (handle)
        recorder->live.insert(handle);
    return handle;
}

HPEN WINAPI RecordCreatePen(int style, int width, COLORREF colour)
{
    GdiCall& call = Record("CreatePen");
    call.style = style;
    call.width = width;
    call.colour = colour;
    return Created<HPEN>(call, [](const GdiCall& c) { return next.createPen(c.style, c.width, c.colour); });
}

HBRUSH WINAPI RecordCreateSolidBrush(COLORREF colour)
{
    GdiCall& call = Record("CreateSolidBrush");
    call.colour = colour;
    return Created<HBRUSH>(call, [](const GdiCall& c) { return next.createSolidBrush(c.colour); });
}

HFONT WINAPI RecordCreateFontIndirectA(const LOGFONTA* font)
{
    GdiCall& call = Record("CreateFontIndirectA");
    call.font = *font;
    return Created<HFONT>(call, [](const GdiCall& c) { return next.createFontIndirectA(&c.font); });
}

BOOL WINAPI RecordDeleteObject(HGDIOBJ object)
{
    GdiRecorder* recorder = GdiRecorder::active;
    Record("DeleteObject").object = object;
    if (!recorder->live.erase(object))
        recorder->strayDeletions.push_back(object);
    return next.deleteObject(object);
}

HGDIOBJ WINAPI RecordSelectObject(HDC dc, HGDIOBJ object)
{
    Record("SelectObject", dc).object = object;
    return next.selectObject(dc, object);
}

HGDIOBJ WINAPI RecordGetStockObject(int which)
{
    GdiCall& call = Record("GetStockObject");
    call.value = which;
    call.object = next.getStockObject(which);
    return call.object;
}

BOOL WINAPI RecordEllipse(HDC dc, int left, int top, int right, int bottom)
{
    GdiCall& call = Record("Ellipse", dc);
    call.rect = {left, top, right, bottom};
    NoteContext(call);
    return next.ellipse(dc, left, top, right, bottom);
}

BOOL WINAPI RecordExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rectangle, LPCSTR text,
                              UINT length, const INT* spacing)
{
    GdiCall& call = Record("ExtTextOutA", dc);
    call.at = {x, y};
    call.options = options;
    call.clipRectangle = rectangle != nullptr;
    call.spacing = spacing != nullptr;
    call.text.assign(text, length);
    NoteContext(call);
    return next.extTextOutA(dc, x, y, options, rectangle, text, length, spacing);
}

UINT WINAPI RecordSetTextAlign(HDC dc, UINT align)
{
    Record("SetTextAlign", dc).value = align;
    return next.setTextAlign(dc, align);
}

int WINAPI RecordSetBkMode(HDC dc, int mode)
{
    Record("SetBkMode", dc).value = mode;
    return next.setBkMode(dc, mode);
}

COLORREF WINAPI RecordSetTextColor(HDC dc, COLORREF colour)
{
    Record("SetTextColor", dc).colour = colour;
    return next.setTextColor(dc, colour);
}

template <typename Function>
void Patch(HMODULE module, const char* function, Function replacement, Function& passedTo)
{
    HookImport(module, "gdi32.dll", function, ImportLayer::RECORDER, replacement, &passedTo);
}

}

GdiRecorder::GdiRecorder()
{
    active = this;
}

GdiRecorder::~GdiRecorder()
{
    if (active == this)
        active = nullptr;
}

void GdiRecorder::Install(HMODULE module)
{
    active = this;
    Patch(module, "CreatePen", RecordCreatePen, next.createPen);
    Patch(module, "CreateSolidBrush", RecordCreateSolidBrush, next.createSolidBrush);
    Patch(module, "CreateFontIndirectA", RecordCreateFontIndirectA, next.createFontIndirectA);
    Patch(module, "DeleteObject", RecordDeleteObject, next.deleteObject);
    Patch(module, "SelectObject", RecordSelectObject, next.selectObject);
    Patch(module, "GetStockObject", RecordGetStockObject, next.getStockObject);
    Patch(module, "Ellipse", RecordEllipse, next.ellipse);
    Patch(module, "ExtTextOutA", RecordExtTextOutA, next.extTextOutA);
    Patch(module, "SetTextAlign", RecordSetTextAlign, next.setTextAlign);
    Patch(module, "SetBkMode", RecordSetBkMode, next.setBkMode);
    Patch(module, "SetTextColor", RecordSetTextColor, next.setTextColor);
}

std::vector<GdiCall> GdiRecorder::Calls(const std::string& function) const
{
    std::vector<GdiCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&](const GdiCall& call) { return call.function == function; });
    return found;
}

HGDIOBJ GdiRecorder::Created(const std::string& function, COLORREF colour) const
{
    for (auto call = creations.rbegin(); call != creations.rend(); ++call)
        if (call->function == function && call->colour == colour)
            return call->object;
    return nullptr;
}

HGDIOBJ GdiRecorder::CreatedFont(LONG height) const
{
    for (auto call = creations.rbegin(); call != creations.rend(); ++call)
        if (call->function == "CreateFontIndirectA" && call->font.lfHeight == height)
            return call->object;
    return nullptr;
}
