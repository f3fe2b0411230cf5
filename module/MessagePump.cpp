// Turns each host event into the call of the subsystem that reacts to it.
#include "module/Exports.h"
#include "module/HostEvents.h"
#include "module/MapReset.h"
#include "module/ModuleState.h"
#include "module/Scales.h"
#include "host/HostInterface.h"
#include "landmarks/Landmarks.h"
#include "landmarks/DeltaObjectReports.h"
#include "navigation/Positions.h"
#include "overlay/Compass.h"

// Starts false, so OnPaint draws nothing until the pump has taken an HM_DRAWING_ON; the compass
// also needs compassActive and a target.
bool drawingOn;

namespace {

// The offset counts bytes. Neither the payload nor the decoder is checked here: MessagePump has
// done both for the events CarriesNumbers lists.
unsigned NumberAt(const void* payload, unsigned offset)
{
    return HostDecodeNumber(static_cast<const unsigned char*>(payload) + offset);
}

// Keeps the low 16 bits: a decoded 70000 becomes 4464, and 65535 ends up as -1 once SetPlayerPos
// stores it in a short.
unsigned short CoordinateAt(const void* payload, unsigned offset)
{
    return static_cast<unsigned short>(NumberAt(payload, offset));
}

void OnGameWindowSized()
{
    Scales scales = GameWindowScales();
    RebuildPens(scales.x, scales.y);
    RebuildFonts(scales.x, scales.y);
}

void OnPaint(HDC dc)
{
    // The target check must stay ahead of DrawCompass, which dereferences target without looking.
    if (!compassActive || !drawingOn || !target)
        return;
    Scales scales = GameWindowScales();
    DrawCompass(dc, scales.x, scales.y);
}

void OnPosition(const void* payload)
{
    unsigned short x = CoordinateAt(payload, POSITION_X_OFFSET);
    unsigned short y = CoordinateAt(payload, POSITION_Y_OFFSET);
    // This also ends a running flight and moves the camera to the player's new tile.
    SetPlayerPos(x, y);
}

void OnDeltaObject(const void* payload)
{
    unsigned id = NumberAt(payload, DELTA_OBJECT_ID_OFFSET);
    unsigned short x = CoordinateAt(payload, DELTA_OBJECT_X_OFFSET);
    unsigned short y = CoordinateAt(payload, DELTA_OBJECT_Y_OFFSET);
    // An id of 0 reports that the object on this tile is gone, so the removal goes by coordinates
    // alone.
    if (id != 0)
        AddDeltaObject(id, x, y);
    else
        RemoveDeltaObject(x, y);
}

void OnDreamAdded(const void* payload)
{
    unsigned short x = CoordinateAt(payload, DREAM_X_OFFSET);
    unsigned short y = CoordinateAt(payload, DREAM_Y_OFFSET);
    AddDream(static_cast<const char*>(payload), x, y);
}

void OnDreamRemoved(const void* payload)
{
    // A removal carries its coordinates at the position report's offsets, not at the DREAM_ ones
    // an addition uses.
    unsigned short x = CoordinateAt(payload, POSITION_X_OFFSET);
    unsigned short y = CoordinateAt(payload, POSITION_Y_OFFSET);
    RemoveDream(x, y);
}

// Events that carry encoded numbers are dropped when the host gave no decoder.
bool CarriesNumbers(unsigned event)
{
    // An event whose handler calls NumberAt must be listed here, or a null payload would reach the
    // decoder.
    return event == HM_POSITION_A || event == HM_POSITION_B || event == HM_DELTA_OBJECT ||
           event == HM_DREAM_ADD || event == HM_DREAM_REMOVE;
}

}

// Only a running module takes events: before OnLoad has set it up, and once Shutdown has begun,
// every event is dropped, and nothing is decoded, allocated or drawn.
int __stdcall MessagePump(unsigned event, void* payload, unsigned, unsigned, unsigned char*)
{
    if (!ModuleRunning())
        return 0;
    if (CarriesNumbers(event) && (!payload || !HostCanDecodeNumbers()))
        return 0;

    switch (event) {
    case WM_SIZE:
        OnGameWindowSized();
        break;
    case HM_PAINT:
        OnPaint(static_cast<HDC>(payload));
        break;
    case HM_DRAWING_ON:
        drawingOn = true;
        break;
    case HM_DRAWING_OFF:
        drawingOn = false;
        break;
    case HM_SERVER_LINE:
        // The check above doesn't cover this event, so null is tested here.
        if (payload && IsMapResetLine(static_cast<const char*>(payload)))
            ResetMap();
        break;
    case HM_POSITION_A:
    case HM_POSITION_B:
        OnPosition(payload);
        break;
    case HM_DELTA_OBJECT:
        OnDeltaObject(payload);
        break;
    case HM_DREAM_ADD:
        OnDreamAdded(payload);
        break;
    case HM_DREAM_REMOVE:
        OnDreamRemoved(payload);
        break;
    }
    return 0;
}
