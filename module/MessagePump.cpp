// Turns each host event into the call of the subsystem that reacts to it.
#include "module/Exports.h"
#include "module/HostEvents.h"
#include "module/MapReset.h"
#include "module/ModuleState.h"
#include "module/Scales.h"
#include "host/HostInterface.h"
#include "landmarks/Landmarks.h"
#include "navigation/Positions.h"
#include "overlay/Compass.h"

bool drawingOn;

namespace {

// The payload of an event that carries numbers, with the host's decoder read once for all of
// them: the server reports landmarks by the million, each with three numbers. The dispatch has
// made sure the host gave a decoder.
struct NumberedPayload {
    const unsigned char* bytes;
    decltype(hostExports.decodeNumber) decode;

    unsigned NumberAt(unsigned offset) const
    {
        return decode(bytes + offset);
    }

    unsigned short CoordinateAt(unsigned offset) const
    {
        return static_cast<unsigned short>(NumberAt(offset));
    }
};

void OnGameWindowSized()
{
    Scales scales = GameWindowScales();
    RebuildPens(scales.x, scales.y);
    RebuildFonts(scales.x, scales.y);
}

void OnPaint(HDC dc)
{
    if (!compassActive || !drawingOn || !target)
        return;
    Scales scales = GameWindowScales();
    DrawCompass(dc, scales.x, scales.y);
}

void OnPosition(const NumberedPayload& payload)
{
    unsigned short x = payload.CoordinateAt(POSITION_X_OFFSET);
    unsigned short y = payload.CoordinateAt(POSITION_Y_OFFSET);
    SetPlayerPos(x, y);
}

void OnDeltaObject(const NumberedPayload& payload)
{
    unsigned id = payload.NumberAt(DELTA_OBJECT_ID_OFFSET);
    unsigned short x = payload.CoordinateAt(DELTA_OBJECT_X_OFFSET);
    unsigned short y = payload.CoordinateAt(DELTA_OBJECT_Y_OFFSET);
    if (id != 0)
        AddDeltaObject(id, x, y);
    else
        RemoveDeltaObject(x, y);
}

void OnDreamAdded(const NumberedPayload& payload)
{
    unsigned short x = payload.CoordinateAt(DREAM_X_OFFSET);
    unsigned short y = payload.CoordinateAt(DREAM_Y_OFFSET);
    AddDream(reinterpret_cast<const char*>(payload.bytes), x, y);
}

void OnDreamRemoved(const NumberedPayload& payload)
{
    unsigned short x = payload.CoordinateAt(POSITION_X_OFFSET);
    unsigned short y = payload.CoordinateAt(POSITION_Y_OFFSET);
    RemoveDream(x, y);
}

// Events that carry encoded numbers are dropped when the host gave no decoder.
bool CarriesNumbers(unsigned event)
{
    return event == HM_DELTA_OBJECT || event == HM_DREAM_ADD || event == HM_DREAM_REMOVE ||
           event == HM_POSITION_A || event == HM_POSITION_B;
}

// Delta objects come first: over a full map the server reports them by the million, and each
// test passed on their way costs every one of them.
void OnNumberedEvent(unsigned event, const NumberedPayload& payload)
{
    if (event == HM_DELTA_OBJECT)
        OnDeltaObject(payload);
    else if (event == HM_DREAM_ADD)
        OnDreamAdded(payload);
    else if (event == HM_DREAM_REMOVE)
        OnDreamRemoved(payload);
    else
        OnPosition(payload);
}

}

// Only a running module takes events: before OnLoad has set it up, and once Shutdown has begun,
// every event is dropped, and nothing is decoded, allocated or drawn.
int __stdcall MessagePump(unsigned event, void* payload, unsigned, unsigned, unsigned char*)
{
    if (!ModuleRunning())
        return 0;
    if (CarriesNumbers(event)) {
        if (payload && HostCanDecodeNumbers())
            OnNumberedEvent(event, {static_cast<const unsigned char*>(payload), hostExports.decodeNumber});
        return 0;
    }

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
        if (payload && IsMapResetLine(static_cast<const char*>(payload)))
            ResetMap();
        break;
    }
    return 0;
}
