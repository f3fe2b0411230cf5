// What the compass shows when the host paints the game view: read from the text calls the GDI
// recorder sees.
#pragma once
#include "tests/support/host/TestHost.h"
#include "tests/support/imports/GdiRecorder.h"
#include <string>

// The camera's line ("You: ...") of the compass as one paint on a 640 by 480 canvas draws it,
// with drawing allowed; empty when nothing is drawn.
std::string CameraLineDrawn(TestHost& host, GdiRecorder& gdi);
