/*
 * Turns a client area's size in pixels into drawing factors, for a size passed in or for the game
 * window as it stands at the call.
 */
#include "module/Scales.h"
#include "host/HostInterface.h"

Scales ScalesForClientSize(LONG width, LONG height)
{
    const float perReferenceWidth = 1.0f / 640.0f;
    const float perReferenceHeight = 1.0f / 480.0f;
    Scales scales;
    scales.x = static_cast<float>(width) * perReferenceWidth;
    scales.y = static_cast<float>(height) * perReferenceHeight;
    return scales;
}

Scales GameWindowScales()
{
    // A client rectangle starts at (0, 0), so right and bottom are already its width and height.
    RECT client = {0, 0, 0, 0};
    GetClientRect(gameWindow, &client);
    return ScalesForClientSize(client.right, client.bottom);
}
