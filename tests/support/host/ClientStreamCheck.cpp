/*
 * A small state machine takes the texts one at a time and records a fault when the three lines of
 * a camera command do not follow each other. The tile from the position line is held aside and
 * becomes the last move only when the equals line arrives.
 */
#include "tests/support/host/ClientStreamCheck.h"
#include "standin/host/ClientStream.h"

namespace {

const char TILDE[] = "\n~\n";
const char EQUALS[] = "\n=\n";

bool IsPositionLine(const std::string& text)
{
    return text.size() >= 2 && text[0] == '\n' && text[1] == '@';
}

int Coordinate(const std::string& text, size_t at)
{
    unsigned value;
    // A full position line has seven characters, with x at 2 and 3 and y at 4 and 5; any other
    // length gives -1.
    if (text.size() != 7 || !DecodeCoordinate(text[at], text[at + 1], value))
        return -1;
    return static_cast<int>(value);
}

}

void ClientStreamCheck::Fault(const std::string& text, const char* what)
{
    faults.push_back(std::string(what) + " at text " + std::to_string(texts) + " (" +
                     EscapeClientText(text) + ")");
    // The text at fault is used up: a second tilde line in a row is a fault and opens no command.
    state = BETWEEN_COMMANDS;
}

void ClientStreamCheck::Take(const std::string& text)
{
    ++texts;
    switch (state) {
    case BETWEEN_COMMANDS:
        if (text == TILDE)
            state = AFTER_TILDE;
        else if (IsPositionLine(text))
            Fault(text, "a position line outside a camera command");
        break;
    case AFTER_TILDE:
        if (!IsPositionLine(text)) {
            Fault(text, "a camera command cut after its tilde line");
            break;
        }
        namedX = Coordinate(text, 2);
        namedY = Coordinate(text, 4);
        state = AFTER_POSITION;
        break;
    case AFTER_POSITION:
        if (text != EQUALS) {
            Fault(text, "a camera command cut after its position line");
            break;
        }
        ++moves;
        lastX = namedX;
        lastY = namedY;
        state = BETWEEN_COMMANDS;
        break;
    }
}
