// The stream of text that the game client receives from the server and from modules, read the
// way the client reads it: line by line, with the camera lines taken as commands that move the
// client's camera, and every other line shown as a message.
#pragma once
#include <string>
#include <vector>

// A camera command: "\n~\n" opens it, "\n@" with four coordinate bytes and "\n" names the
// tile, "\n=\n" closes it and moves the camera there.
struct ClientEvent {
    bool cameraMove;
    unsigned x;
    unsigned y;
    std::string message;    // a line that is not a camera line
};

struct ClientReader {
    std::string line;       // bytes since the last line feed
    bool inCameraCommand = false;
    bool tileNamed = false;
    unsigned x = 0;
    unsigned y = 0;
};

void ReadClientText(ClientReader& reader, const std::string& text, std::vector<ClientEvent>& events);

// Two base-95 digits from the space on, the high one first; false when either byte lies
// outside them.
bool DecodeCoordinate(unsigned char high, unsigned char low, unsigned& value);

// Printable ASCII as it is, "\\" for a backslash, "\n", "\r", "\t", and "\xNN" for every other
// byte, so that a transcript line holds exactly one text sent to the client.
std::string EscapeClientText(const std::string& bytes);
