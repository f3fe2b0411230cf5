// The compass drawn over the game view, and the pens, brush and fonts it is drawn with.
#pragma once
#include <windows.h>

// Built ahead of time by the rebuilds, so that a paint only selects them; null until built or
// when the system refused one.
extern HPEN compassPen;
extern HPEN compassBorderPen;
extern HBRUSH needleBrush;
extern HPEN needleBorderPen;
extern HFONT distanceFont;
extern HFONT coordsFont;
// The face the fonts are made in; only its sizes are set until the face has been looked up.
extern LOGFONTA fontTemplate;

void DrawCompass(HDC dc, float xScale, float yScale);
void RebuildPens(float xScale, float yScale);
void RebuildFonts(float xScale, float yScale);
void LookUpFontFace();
int CALLBACK FontEnumCallback(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD fontType, LPARAM lParam);
void DeleteDrawingObjects();
