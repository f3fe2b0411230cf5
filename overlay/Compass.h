// The compass drawn over the game view, and the pens, brush and fonts it is drawn with.
#pragma once
#include <windows.h>

void DrawCompass(HDC dc, float xScale, float yScale);
void RebuildPens(float xScale, float yScale);
void RebuildFonts(float xScale, float yScale);
void LookUpFontFace();
void DeleteDrawingObjects();
