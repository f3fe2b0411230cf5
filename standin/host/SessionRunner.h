// Replays a session script against the loaded module: host events through the module's
// exports, user actions on the module's windows, pictures into the output folder.
#pragma once
#include "standin/host/SessionScript.h"
#include <string>
#include <vector>

struct SessionRun {
    std::string path;           // as the user gave it, for messages
    std::string name;           // the file's own name, for the transcript
    std::string outputFolder;   // ends in a backslash
};

// Stops at the first line that cannot be carried out, before anything after it happens, and
// returns false with "FILE:LINE: what was wrong".
bool RunSession(const SessionRun& run, const std::vector<SessionLine>& lines, std::string& problem);
