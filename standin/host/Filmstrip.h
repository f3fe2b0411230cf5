// A flight as one picture: frames of the game view at half their size, four to a row, each
// labelled, so that a person sees the steps side by side. The system's GIF encoder takes no
// frame delays under Wine, so the frames are laid out in a PNG rather than animated.
#pragma once
#include <string>
#include <vector>

class Filmstrip {
public:
    // The game view as it paints now; false when no bitmap could be had for it.
    bool AddGameView(const std::string& label);
    bool Write(const std::string& path, std::string& problem) const;

private:
    struct Frame {
        std::vector<unsigned char> pixels;   // blue, green, red, unused
        int width;
        int height;
        std::string label;
    };
    std::vector<Frame> frames;
};
