// The map reset: a server line that begins with "]cc" forgets every landmark.
#pragma once

bool IsMapResetLine(const char* line);
void ResetMap();
