#include "module/MapReset.h"
#include "landmarks/Landmarks.h"
#include "navigation/CameraFly.h"
#include "windows/ListWindow.h"
#include "windows/Resource.h"

bool IsMapResetLine(const char* line)
{
    return line[0] == ']' && line[1] == 'c' && line[2] == 'c';
}

// A flight ends here without bringing the camera back: the new map has no place for it.
void ResetMap()
{
    if (flying) {
        SetWindowTextA(GetDlgItem(listWindow, IDC_FLY), "Fly");
        flying = false;
        KillTimer(listWindow, FLY_TIMER_ID);
    }
    ClearDreams();
    ClearDeltaObjects();
    target = nullptr;
}
