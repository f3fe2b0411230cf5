// Reads the texts the module sends to the client as the client takes camera commands: "\n~\n"
// opens one, a position line names its tile, "\n=\n" closes it and moves the camera there. A
// lone equals line (as a flight step begins with) and any other text stand between commands.
// A position line outside a command, anything but a position line after a tilde line, anything
// but an equals line after a position line, and a stream that ends inside a command are faults:
// the client would take a cut or interleaved command.
#pragma once
#include <string>
#include <vector>

class ClientStreamCheck {
public:
    void Take(const std::string& text);

    bool InsideCommand() const { return state != BETWEEN_COMMANDS; }
    // Every fault so far, each with the text at which it showed and its place in the stream.
    const std::vector<std::string>& Faults() const { return faults; }
    // The complete camera commands, and the tile of the last one (its coordinates as decoded;
    // -1 when its position line was cut short by a zero byte).
    int Moves() const { return moves; }
    int LastMoveX() const { return lastX; }
    int LastMoveY() const { return lastY; }

private:
    enum State { BETWEEN_COMMANDS, AFTER_TILDE, AFTER_POSITION };
    void Fault(const std::string& text, const char* what);

    State state = BETWEEN_COMMANDS;
    int texts = 0;
    int moves = 0;
    int namedX = -1;
    int namedY = -1;
    int lastX = -1;
    int lastY = -1;
    std::vector<std::string> faults;
};
