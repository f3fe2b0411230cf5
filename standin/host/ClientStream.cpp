/*
 * Turns the client's text stream into camera moves and messages. ReadClientText gathers bytes
 * until a line feed and hands the finished line to ReadLine, which keeps the state of an open
 * camera command in the reader. The same reader must therefore be passed for successive pieces of
 * one stream, as a line or a command may be split between calls.
 */
#include "standin/host/ClientStream.h"

namespace {

const unsigned char DIGIT_BASE = 0x20;
const unsigned DIGITS = 95;

void ReadLine(ClientReader& reader, const std::string& line, std::vector<ClientEvent>& events)
{
    if (line.empty())
        return;
    if (line == "~") {
        reader.inCameraCommand = true;
        reader.tileNamed = false;
        return;
    }
    // The closing line is consumed even when no tile was named, but then yields no event.
    if (line == "=") {
        if (reader.inCameraCommand && reader.tileNamed)
            events.push_back({true, reader.x, reader.y, std::string()});
        reader.inCameraCommand = false;
        reader.tileNamed = false;
        return;
    }
    unsigned x, y;
    // A tile line that is malformed or outside a command falls through and becomes a message.
    if (reader.inCameraCommand && line.size() == 5 && line[0] == '@' &&
        DecodeCoordinate(line[1], line[2], x) && DecodeCoordinate(line[3], line[4], y)) {
        reader.x = x;
        reader.y = y;
        reader.tileNamed = true;
        return;
    }
    events.push_back({false, 0, 0, line});
}

}

void ReadClientText(ClientReader& reader, const std::string& text, std::vector<ClientEvent>& events)
{
    for (char c : text) {
        if (c != '\n') {
            reader.line += c;
            continue;
        }
        std::string line;
        line.swap(reader.line);
        ReadLine(reader, line, events);
    }
}

bool DecodeCoordinate(unsigned char high, unsigned char low, unsigned& value)
{
    if (high < DIGIT_BASE || high >= DIGIT_BASE + DIGITS || low < DIGIT_BASE || low >= DIGIT_BASE + DIGITS)
        return false;
    // The bytes "!" and "%" are digits 1 and 5, giving 1 * 95 + 5 = 100.
    value = (high - DIGIT_BASE) * DIGITS + (low - DIGIT_BASE);
    return true;
}

std::string EscapeClientText(const std::string& bytes)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string escaped;
    for (char c : bytes) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte == '\\')
            escaped += "\\\\";
        else if (byte == '\n')
            escaped += "\\n";
        else if (byte == '\r')
            escaped += "\\r";
        else if (byte == '\t')
            escaped += "\\t";
        else if (byte >= 0x20 && byte < 0x7F)
            escaped += c;
        else {
            escaped += "\\x";
            escaped += HEX[byte >> 4];
            escaped += HEX[byte & 15];
        }
    }
    return escaped;
}
