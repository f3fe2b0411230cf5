#include "overlay/Compass.h"

void RebuildPens(float, float)
{
}

void RebuildFonts(float, float)
{
}

void LookUpFontFace()
{
}

void DeleteDrawingObjects()
{
}
