// Reads session scripts: words split at blanks, numbers in decimal, the last argument of a few
// lines taken as the rest of the line so that names and server lines keep their spaces.
#include "standin/host/SessionScript.h"
#include "windows/Resource.h"
#include <cstring>

// Pairs the name a script writes before the equals sign with the three edits that take its red,
// green and blue. OptionsField compares whole names, so "compass" does not catch "compass-border"
// and the row order is free. COLOUR_FIELD_COUNT fixes the size: with fewer rows the rest would
// hold null names, which the comparison with a std::string cannot take.
const ColourField COLOUR_FIELDS[COLOUR_FIELD_COUNT] = {
    {"compass", IDC_COMPASS_RED, IDC_COMPASS_GREEN, IDC_COMPASS_BLUE},
    {"compass-border", IDC_COMPASS_BORDER_RED, IDC_COMPASS_BORDER_GREEN, IDC_COMPASS_BORDER_BLUE},
    {"needle", IDC_NEEDLE_RED, IDC_NEEDLE_GREEN, IDC_NEEDLE_BLUE},
    {"needle-border", IDC_NEEDLE_BORDER_RED, IDC_NEEDLE_BORDER_GREEN, IDC_NEEDLE_BORDER_BLUE},
    {"distance", IDC_DISTANCE_RED, IDC_DISTANCE_GREEN, IDC_DISTANCE_BLUE},
    {"distance-shadow", IDC_DISTANCE_SHADOW_RED, IDC_DISTANCE_SHADOW_GREEN, IDC_DISTANCE_SHADOW_BLUE},
    {"camera-coords", IDC_CAMERA_COORDS_RED, IDC_CAMERA_COORDS_GREEN, IDC_CAMERA_COORDS_BLUE},
    {"camera-coords-shadow", IDC_CAMERA_COORDS_SHADOW_RED, IDC_CAMERA_COORDS_SHADOW_GREEN,
     IDC_CAMERA_COORDS_SHADOW_BLUE},
    {"target-coords", IDC_TARGET_COORDS_RED, IDC_TARGET_COORDS_GREEN, IDC_TARGET_COORDS_BLUE},
    {"target-coords-shadow", IDC_TARGET_COORDS_SHADOW_RED, IDC_TARGET_COORDS_SHADOW_GREEN,
     IDC_TARGET_COORDS_SHADOW_BLUE},
};

namespace {

// The payload of a dream report holds its name in 2048 bytes, the terminating zero included.
const size_t DREAM_NAME_AREA = 2048;
// The limits from here to MAX_EDIT_DIGITS are inclusive: the checks refuse only what lies beyond
// them.
const unsigned MAX_TICKS = 100000;
// A filmstrip stays a picture a person takes in at a glance: at most eight rows of four frames.
const unsigned MAX_FILM_TICKS = 31;
const unsigned MAX_WAIT = 600000;
const unsigned MIN_SIDE = 16;
const unsigned MAX_SIDE = 4096;
// What one edit of the options dialog can take in a script: digits, as a user types them.
const size_t MAX_EDIT_DIGITS = 10;

// usage is quoted after "expected:" when the argument count is wrong. Nothing ties it to the
// counts in LineReader::Read, so change the two together.
struct Syntax {
    const char* word;
    SessionAction action;
    const char* usage;
};

// Both forms of "options" start out as OptionsOk; LineReader::Options sets the final action once
// it has seen the button. A new word needs a row here and a case in LineReader::Read.
const Syntax SYNTAX[] = {
    {"dream", SessionAction::DreamAdd, "dream X Y NAME"},
    {"dream-remove", SessionAction::DreamRemove, "dream-remove X Y"},
    {"object", SessionAction::DeltaObject, "object ID X Y"},
    {"position", SessionAction::Position, "position X Y"},
    {"position-b", SessionAction::PositionB, "position-b X Y"},
    {"server", SessionAction::ServerLine, "server TEXT"},
    {"drawing", SessionAction::Drawing, "drawing on|off"},
    {"size", SessionAction::Size, "size WIDTH HEIGHT"},
    {"activate", SessionAction::Activate, "activate on|off"},
    {"beckon", SessionAction::Beckon, "beckon"},
    {"mode", SessionAction::Mode, "mode dreams|objects"},
    {"select", SessionAction::Select, "select TEXT"},
    {"fly", SessionAction::Fly, "fly"},
    {"stop", SessionAction::Stop, "stop"},
    {"close", SessionAction::Close, "close"},
    {"tick", SessionAction::Tick, "tick COUNT"},
    {"wait", SessionAction::Wait, "wait MILLISECONDS"},
    {"options", SessionAction::OptionsOk, "options ok|cancel [FIELD=VALUE ...]"},
    {"screenshot", SessionAction::Screenshot, "screenshot game|list|options FILE.png"},
    {"film", SessionAction::Film, "film TICKS FILE.png"},
    {"fill", SessionAction::Fill, "fill dreams|objects"},
    {"say", SessionAction::Say, "say TEXT"},
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The words of a line, each with the offset where it starts, so that the rest of the line
// can be taken from any word on.
struct Words {
    std::string line;
    std::vector<std::string> words;
    // starts[i] is the offset of words[i] in line; RestFrom depends on both vectors growing
    // together.
    std::vector<size_t> starts;

    // "dream 3 4  Old Mill" gives five words with starts 0, 6, 8, 11 and 15, so RestFrom(3)
    // returns "Old Mill".
    explicit Words(const std::string& text) : line(text)
    {
        size_t at = 0;
        while (at < line.size()) {
            while (at < line.size() && IsBlank(line[at]))
                ++at;
            // Blanks at the end of the line lead here; without the break an empty word would be
            // added and counted as an argument.
            if (at == line.size())
                break;
            size_t start = at;
            while (at < line.size() && !IsBlank(line[at]))
                ++at;
            words.push_back(line.substr(start, at - start));
            starts.push_back(start);
        }
    }

    size_t Count() const { return words.size(); }

    std::string RestFrom(size_t word) const
    {
        if (word >= words.size())
            return std::string();
        size_t end = line.size();
        // Only blanks at the end are cut, those between words stay. The loop stops within the word
        // at the latest, since a word never begins with a blank.
        while (end > starts[word] && IsBlank(line[end - 1]))
            --end;
        return line.substr(starts[word], end - starts[word]);
    }
};

bool AllDigits(const std::string& word)
{
    if (word.empty())
        return false;
    for (char c : word)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A decimal number with an optional minus sign, within -2^32 .. 2^32 - 1.
bool ReadInteger(const std::string& word, long long& value)
{
    // A lone "-" leaves no digits and is refused by AllDigits, as is a leading plus sign.
    bool negative = !word.empty() && word[0] == '-';
    std::string digits = negative ? word.substr(1) : word;
    // Ten digits at most keep the sum far inside a long long. Leading zeros count too, so an
    // eleven-digit "00000000001" is refused.
    if (!AllDigits(digits) || digits.size() > 10)
        return false;
    value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    // The magnitude is tested before the sign is applied, so -4294967295 is the lowest number that
    // passes. Callers narrow the range to their own needs.
    if (value > 0xFFFFFFFFLL)
        return false;
    if (negative)
        value = -value;
    return true;
}

// Checks the arguments of one line and stores them in the SessionLine. It keeps references to the
// caller's objects, so it must not outlive them. The helpers report through Fail, and the &&
// chains in Read stop at the first false, so the message kept is that of the first bad argument.
class LineReader {
public:
    LineReader(const Words& words, const Syntax& syntax, SessionLine& line, std::string& problem)
        : words(words), syntax(syntax), line(line), problem(problem)
    {
    }

    bool Read()
    {
        // The counts include the command word itself, at index 0. Needs has to come first in each
        // chain, because the helpers after it index the words without a check of their own.
        switch (syntax.action) {
        case SessionAction::DreamAdd:
            return Needs(4, true) && Tile(1) && Name(3);
        case SessionAction::DreamRemove:
        case SessionAction::Position:
        case SessionAction::PositionB:
            return Needs(3) && Tile(1);
        case SessionAction::DeltaObject:
            return Needs(4) && Id(1) && Tile(2);
        case SessionAction::ServerLine:
        case SessionAction::Select:
        case SessionAction::Say:
            if (!Needs(2, true))
                return false;
            line.text = words.RestFrom(1);
            return true;
        case SessionAction::Drawing:
        case SessionAction::Activate:
            return Needs(2) && OnOff(1);
        case SessionAction::Size:
            return Needs(3) && Bounded(1, "WIDTH", MIN_SIDE, MAX_SIDE, line.number) &&
                   Bounded(2, "HEIGHT", MIN_SIDE, MAX_SIDE, line.height);
        case SessionAction::Mode:
        case SessionAction::Fill:
            return Needs(2) && Choice(1, "dreams", "objects", line.on);
        case SessionAction::Tick:
            return Needs(2) && Bounded(1, "COUNT", 1, MAX_TICKS, line.number);
        case SessionAction::Wait:
            return Needs(2) && Bounded(1, "MILLISECONDS", 0, MAX_WAIT, line.number);
        case SessionAction::OptionsOk:
        case SessionAction::OptionsCancel:
            return Options();
        case SessionAction::Screenshot:
            return Needs(3) && Source(1) && FileName(2);
        case SessionAction::Film:
            return Needs(3) && Bounded(1, "TICKS", 1, MAX_FILM_TICKS, line.number) && FileName(2);
        case SessionAction::Beckon:
        case SessionAction::Fly:
        case SessionAction::Stop:
        case SessionAction::Close:
            return Needs(1);
        }
        // Reached by an action that has no case above; problem is then still empty, so the user
        // would see a line number without a reason.
        return false;
    }

private:
    const Words& words;
    const Syntax& syntax;
    SessionLine& line;
    std::string& problem;

    bool Fail(const std::string& message)
    {
        problem = message;
        return false;
    }

    // The line has exactly count words, or at least count when its last argument is the rest
    // of the line.
    bool Needs(size_t count, bool restOfLine = false)
    {
        // For "position X Y", which needs 3, "position 3" stops here with two words and "position
        // 3 4 5" at the next test with four.
        if (words.Count() < count)
            return Fail(std::string("missing argument, expected: ") + syntax.usage);
        if (words.Count() > count && !restOfLine)
            return Fail(std::string("too many arguments, expected: ") + syntax.usage);
        return true;
    }

    bool Coordinate(size_t word, const char* name, unsigned& value)
    {
        long long number;
        if (!ReadInteger(words.words[word], number))
            return Fail(std::string(name) + " is not a number: \"" + words.words[word] + "\"");
        // Signed and unsigned readings of 16 bits are both taken: -1 and 65535 each become 0xFFFF,
        // and -32768 becomes 0x8000.
        if (number < -32768 || number > 65535)
            return Fail(std::string(name) + " does not fit 16 bits: " + words.words[word]);
        value = static_cast<unsigned>(number) & 0xFFFF;
        return true;
    }

    bool Tile(size_t word)
    {
        return Coordinate(word, "X", line.x) && Coordinate(word + 1, "Y", line.y);
    }

    // The stand-in's encoding carries 0 .. 0x7FFFFF and 0xFF800000 .. 0xFFFFFFFF.
    bool Id(size_t word)
    {
        long long number;
        if (!ReadInteger(words.words[word], number))
            return Fail("ID is not a number: \"" + words.words[word] + "\"");
        // The cast wraps modulo 2^32, so -1 becomes 0xFFFFFFFF.
        unsigned id = static_cast<unsigned>(number);
        // The sign is judged on number, not on the wrapped id: -4294967295 wraps to 1 and would
        // otherwise pass as a small positive id. The ranges match those StandInEncodeNumber
        // accepts, so keep them in step.
        bool carried = (number >= 0 && (id <= 0x7FFFFFu || id >= 0xFF800000u)) || (number < 0 && number >= -0x800000);
        if (!carried)
            return Fail("ID " + words.words[word] +
                        " cannot be carried to the module: use 0 to 8388607, -8388608 to -1, "
                        "or 4286578688 to 4294967295");
        line.number = id;
        return true;
    }

    bool Name(size_t word)
    {
        line.text = words.RestFrom(word);
        // A name of 2047 bytes passes and one of 2048 does not, as the zero needs the last byte.
        // Bytes count here, not characters.
        if (line.text.size() >= DREAM_NAME_AREA)
            return Fail("the name is longer than 2047 bytes");
        return true;
    }

    bool OnOff(size_t word)
    {
        // Choice answers true for its second word, here "off", so the result is turned round
        // before it is stored.
        bool off;
        if (!Choice(word, "on", "off", off))
            return false;
        line.on = !off;
        return true;
    }

    // first gives false, second true.
    bool Choice(size_t word, const char* first, const char* second, bool& value)
    {
        const std::string& given = words.words[word];
        if (given != first && given != second)
            return Fail(std::string("expected ") + first + " or " + second + ": \"" + given + "\"");
        // The test above leaves only the two words, so one comparison decides.
        value = given == second;
        return true;
    }

    bool Bounded(size_t word, const char* name, unsigned low, unsigned high, unsigned& value)
    {
        long long number;
        if (!ReadInteger(words.words[word], number))
            return Fail(std::string(name) + " is not a number: \"" + words.words[word] + "\"");
        // The comparison is done in long long, so a negative number stays negative and fails even
        // where low is 0. The narrowing cast below relies on this check.
        if (number < low || number > high)
            return Fail(std::string(name) + " must be " + std::to_string(low) + " to " + std::to_string(high) +
                        ": " + words.words[word]);
        value = static_cast<unsigned>(number);
        return true;
    }

    bool Source(size_t word)
    {
        const std::string& given = words.words[word];
        if (given == "game")
            line.source = ShotSource::Game;
        else if (given == "list")
            line.source = ShotSource::List;
        else if (given == "options")
            line.source = ShotSource::Options;
        else
            return Fail("expected game, list or options: \"" + given + "\"");
        return true;
    }

    // Pictures go into the output folder, so only a plain file name is taken.
    bool FileName(size_t word)
    {
        const std::string& name = words.words[word];
        // Five characters is the least that leaves something before ".png". Slashes, backslashes,
        // colons and blanks are outside the accepted set, so the name cannot lead to another
        // folder.
        bool plain = name.size() > 4 && name[0] != '.';
        for (char c : name)
            plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                              c == '-' || c == '_' || c == '.');
        // Only this copy is lowered for the comparison: "Shot.PNG" is accepted and keeps its
        // capitals in line.text.
        std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : std::string();
        for (char& c : extension)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (!plain || extension != ".png")
            return Fail("the picture needs a plain file name ending in .png: \"" + name + "\"");
        line.text = name;
        return true;
    }

    // An empty value clears the edit, as deleting its text does.
    bool Digits(const std::string& field, const std::string& value)
    {
        // Only the form and length are judged, not the size of the number: "999" for a colour
        // passes and is handed on as typed.
        if ((!value.empty() && !AllDigits(value)) || value.size() > MAX_EDIT_DIGITS)
            return Fail(field + " is not a number: \"" + value + "\"");
        return true;
    }

    bool Options()
    {
        // Needs does not fit here, since any number of fields, even none, may follow the button.
        if (words.Count() < 2)
            return Fail(std::string("missing argument, expected: ") + syntax.usage);
        const std::string& button = words.words[1];
        if (button != "ok" && button != "cancel")
            return Fail("expected ok or cancel: \"" + button + "\"");
        line.action = button == "ok" ? SessionAction::OptionsOk : SessionAction::OptionsCancel;
        // Words were split at blanks, so an assignment cannot contain any: "needle=1, 2, 3" fails
        // at "needle=1,". A repeated field is not refused; its entries are appended again in
        // script order.
        for (size_t word = 2; word < words.Count(); ++word)
            if (!OptionsField(words.words[word]))
                return false;
        return true;
    }

    bool OptionsField(const std::string& assignment)
    {
        // The first equals sign divides the two parts. "fly-delay=" gives an empty value, and a
        // second equals sign would stay in the value and fail as a non-digit.
        size_t equals = assignment.find('=');
        if (equals == std::string::npos)
            return Fail("expected FIELD=VALUE: \"" + assignment + "\"");
        std::string field = assignment.substr(0, equals);
        std::string value = assignment.substr(equals + 1);
        if (field == "fly-delay") {
            if (!Digits(field, value))
                return false;
            line.entries.push_back({IDC_FLY_DELAY, value});
            return true;
        }
        for (const ColourField& colour : COLOUR_FIELDS) {
            if (field != colour.name)
                continue;
            size_t first = value.find(',');
            // A missing first comma is passed on as npos, so the next test catches none, one or
            // more than two commas. "255,,0" has commas at 3 and 4, which makes green empty and
            // clears that edit.
            size_t second = first == std::string::npos ? first : value.find(',', first + 1);
            if (second == std::string::npos || value.find(',', second + 1) != std::string::npos)
                return Fail(field + " needs RED,GREEN,BLUE: \"" + value + "\"");
            std::string red = value.substr(0, first);
            std::string green = value.substr(first + 1, second - first - 1);
            std::string blue = value.substr(second + 1);
            // All three parts are checked before any entry is added, so a colour is never half
            // entered.
            if (!Digits(field + " red", red) || !Digits(field + " green", green) || !Digits(field + " blue", blue))
                return false;
            line.entries.push_back({colour.redEdit, red});
            line.entries.push_back({colour.greenEdit, green});
            line.entries.push_back({colour.blueEdit, blue});
            return true;
        }
        return Fail("unknown options field \"" + field + "\"");
    }
};

}

bool ReadObjectId(const std::string& word, unsigned& id)
{
    long long number;
    // After this bound the cast wraps negatives: -1 gives 4294967295 and -2147483648 gives
    // 2147483648. id is left alone on failure.
    if (!ReadInteger(word, number) || number < -0x80000000LL)
        return false;
    id = static_cast<unsigned>(number);
    return true;
}

bool ParseSession(const std::string& text, std::vector<SessionLine>& lines, SessionError& error)
{
    // Lines gather here and reach the caller only through the swap at the end, so a failed parse
    // leaves the caller's vector as it was.
    std::vector<SessionLine> read;
    size_t at = 0;
    int lineNumber = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(at, end - at);
        // For a last line without a newline this moves past the end of the text and finishes the
        // loop. A final newline does not produce an extra line.
        at = end + 1;
        // Counted before blank and comment lines are skipped, so that messages give the line's
        // true place in the script.
        ++lineNumber;
        // Lines may end in CR LF. A carriage return is no blank to IsBlank, so it would stick to
        // the last word and make "fly" unknown.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();

        Words words(raw);
        // The count is tested first because a blank line has no word 0. Only a line whose first
        // word begins with # is a comment; in "say # hello" it is text.
        if (words.Count() == 0 || words.words[0][0] == '#')
            continue;
        const Syntax* syntax = nullptr;
        for (const Syntax& candidate : SYNTAX)
            if (words.words[0] == candidate.word)
                syntax = &candidate;
        if (!syntax) {
            error = {lineNumber, "unknown word \"" + words.words[0] + "\""};
            return false;
        }
        SessionLine line;
        // Set before the reader runs, because Options may replace it.
        line.action = syntax->action;
        line.lineNumber = lineNumber;
        std::string problem;
        if (!LineReader(words, *syntax, line, problem).Read()) {
            error = {lineNumber, problem};
            return false;
        }
        read.push_back(line);
    }
    lines.swap(read);
    return true;
}

std::string DescribeSessionError(const std::string& fileName, const SessionError& error)
{
    return fileName + ":" + std::to_string(error.lineNumber) + ": " + error.message;
}
