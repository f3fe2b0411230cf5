// What the race between two savers agrees on: the names of the events that release them, and the
// place and column widths each of them leaves in its settings in each round.
#pragma once
#include <windows.h>
#include <string>

const int SAVERS = 2;

struct SaverPlace {
    RECT window;
    int nameColumn;
    int coordsColumn;
};

inline SaverPlace PlaceOfSaver(int saver, int round)
{
    int x = 60 + saver * 400 + round % 97;
    int y = 40 + round % 211;
    return {{x, y, x + 240 + saver, y + 330 + round % 7}, 100 + saver, 60 + round % 41};
}

// Each saver says it is ready, waits for the release that both share, and says when it has saved.
inline std::string RaceEventName(const std::string& race, const char* what, int saver)
{
    return "Local\\tandrel-race-" + race + "-" + what + "-" + std::to_string(saver);
}

inline std::string RaceReleaseName(const std::string& race)
{
    return "Local\\tandrel-race-" + race + "-release";
}
