#include "standin/host/FillLandmarks.h"

std::string FillDreamName(unsigned index)
{
    static const char* const SYLLABLES[] = {"ka", "vel", "tor", "mi", "sha", "run", "elo", "dra",
                                            "quin", "bo", "ler", "yth", "an", "cor", "ish", "pa"};
    unsigned state = index * 2654435761u + 12345u;
    std::string name;
    for (int syllable = 0; syllable < 3; ++syllable) {
        state = state * 1103515245u + 12345u;
        name += SYLLABLES[(state >> 16) % 16];
    }
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name + " " + std::to_string(index);
}

unsigned FillObjectId(unsigned index)
{
    // Spread over the ids the stand-in can carry, so that the sorted list is not the map order.
    return (index * 7919u) % 0x7FFFFFu + 1;
}
