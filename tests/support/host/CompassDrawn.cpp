/*
 * Paints once with the earlier recorded calls cleared, then returns the first drawn text that
 * starts with "You:".
 */
#include "tests/support/host/CompassDrawn.h"
#include "tests/support/pixels/Canvas.h"

std::string CameraLineDrawn(TestHost& host, GdiRecorder& gdi)
{
    Canvas canvas(640, 480);
    host.SendDrawing(true);
    gdi.calls.clear();
    host.Paint(canvas.Dc());
    for (const GdiCall& call : gdi.Calls("ExtTextOutA"))
        if (call.text.compare(0, 4, "You:") == 0)
            return call.text;
    return std::string();
}
