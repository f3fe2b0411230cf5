#include "overlay/Compass.h"

void DrawCompass(HDC, float, float)
{
}
