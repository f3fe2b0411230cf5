// The stand-in host's pure pieces: reading session scripts, reading the client's stream the
// way the game client does, and escaping it for the transcript.
#include "standin/host/ClientStream.h"
#include "standin/host/SessionScript.h"
#include <gtest/gtest.h>

namespace {

// A script that should parse but does not is reported with its line and message, and the test
// carries on with whatever lines came back.
std::vector<SessionLine> Parse(const std::string& text)
{
    std::vector<SessionLine> lines;
    SessionError error;
    EXPECT_TRUE(ParseSession(text, lines, error)) << "line " << error.lineNumber << ": " << error.message;
    return lines;
}

// One bad line must leave the result empty, even when good lines came before it.
SessionError ParseError(const std::string& text)
{
    std::vector<SessionLine> lines;
    SessionError error;
    EXPECT_FALSE(ParseSession(text, lines, error)) << text;
    EXPECT_TRUE(lines.empty());
    return error;
}

// One flat row stands for every kind of line; members a kind does not use are expected to be zero,
// false, Game or empty. A size line keeps its width in number.
struct ExpectedLine {
    SessionAction action;
    int lineNumber;
    unsigned x, y, number, height;
    bool on;
    ShotSource source;
    const char* text;
};

// The reader is passed in by the caller because it carries an open command or an unfinished line
// from one call to the next.
std::vector<ClientEvent> Read(ClientReader& reader, const std::string& text)
{
    std::vector<ClientEvent> events;
    ReadClientText(reader, text, events);
    return events;
}

}

TEST(SessionScript, ReadsEveryKindOfLineWithCommentsAndBlankLinesBetween)
{
    // Comments and blank lines yield no entry but still count, so 25 lines give 22 entries and the
    // first has line number 3. The script also mixes in carriage returns, tabs between words, and
    // a name whose inner double space is kept while its trailing spaces are dropped.
    const char script[] =
        "# a comment\n"
        "\n"
        "dream 12 14 Old  Mill|North  \n"
        "dream-remove 199 0\n"
        "object 4242 7 9\n"
        "   # an indented comment\r\n"
        "object 0 7 9\r\n"
        "object -1 65535 -32768\n"
        "position 10 10\n"
        "position-b 0 65535\n"
        "server ]cc and more\n"
        "drawing off\n"
        "size 800 600\n"
        "activate on\n"
        "beckon\n"
        "mode objects\n"
        "select Old Mill\n"
        "fly\n"
        "stop\n"
        "close\n"
        "tick 298\n"
        "wait 0\n"
        "screenshot options Tour_1.PNG\n"
        "fill objects\n"
        "\tsay\tflying now\n";
    // Negative numbers arrive as unsigned ones of the field's width: id -1 becomes 0xFFFFFFFF and
    // coordinate -32768 becomes 32768. The word "objects" sets the flag for both mode and fill.
    const ExpectedLine expected[] = {
        {SessionAction::DreamAdd, 3, 12, 14, 0, 0, false, ShotSource::Game, "Old  Mill|North"},
        {SessionAction::DreamRemove, 4, 199, 0, 0, 0, false, ShotSource::Game, ""},
        {SessionAction::DeltaObject, 5, 7, 9, 4242, 0, false, ShotSource::Game, ""},
        {SessionAction::DeltaObject, 7, 7, 9, 0, 0, false, ShotSource::Game, ""},
        {SessionAction::DeltaObject, 8, 65535, 32768, 0xFFFFFFFF, 0, false, ShotSource::Game, ""},
        {SessionAction::Position, 9, 10, 10, 0, 0, false, ShotSource::Game, ""},
        {SessionAction::PositionB, 10, 0, 65535, 0, 0, false, ShotSource::Game, ""},
        {SessionAction::ServerLine, 11, 0, 0, 0, 0, false, ShotSource::Game, "]cc and more"},
        {SessionAction::Drawing, 12, 0, 0, 0, 0, false, ShotSource::Game, ""},
        {SessionAction::Size, 13, 0, 0, 800, 600, false, ShotSource::Game, ""},
        {SessionAction::Activate, 14, 0, 0, 0, 0, true, ShotSource::Game, ""},
        {SessionAction::Beckon, 15, 0, 0, 0, 0, false, ShotSource::Game, ""},
        {SessionAction::Mode, 16, 0, 0, 0, 0, true, ShotSource::Game, ""},
        {SessionAction::Select, 17, 0, 0, 0, 0, false, ShotSource::Game, "Old Mill"},
        {SessionAction::Fly, 18, 0, 0, 0, 0, false, ShotSource::Game, ""},
        {SessionAction::Stop, 19, 0, 0, 0, 0, false, ShotSource::Game, ""},
        {SessionAction::Close, 20, 0, 0, 0, 0, false, ShotSource::Game, ""},
        {SessionAction::Tick, 21, 0, 0, 298, 0, false, ShotSource::Game, ""},
        {SessionAction::Wait, 22, 0, 0, 0, 0, false, ShotSource::Game, ""},
        {SessionAction::Screenshot, 23, 0, 0, 0, 0, false, ShotSource::Options, "Tour_1.PNG"},
        {SessionAction::Fill, 24, 0, 0, 0, 0, true, ShotSource::Game, ""},
        {SessionAction::Say, 25, 0, 0, 0, 0, false, ShotSource::Game, "flying now"},
    };
    std::vector<SessionLine> lines = Parse(script);
    // The counts must match before the loop, which indexes both lists with the same position.
    ASSERT_EQ(std::size(expected), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const SessionLine& line = lines[i];
        const ExpectedLine& want = expected[i];
        SCOPED_TRACE("line " + std::to_string(want.lineNumber));
        EXPECT_EQ(want.action, line.action);
        EXPECT_EQ(want.lineNumber, line.lineNumber);
        EXPECT_EQ(want.x, line.x);
        EXPECT_EQ(want.y, line.y);
        EXPECT_EQ(want.number, line.number);
        EXPECT_EQ(want.height, line.height);
        EXPECT_EQ(want.on, line.on);
        EXPECT_EQ(want.source, line.source);
        EXPECT_EQ(want.text, line.text);
    }
}

TEST(SessionScript, OptionsLinesTypeIntoTheEditsOfTheirFields)
{
    // The values stay text, just as a user would type them: 300 is not cut to a byte here, and an
    // empty component or an empty delay becomes an empty entry that is still listed.
    std::vector<SessionLine> lines =
        Parse("options ok fly-delay=0 needle=255,96,0 target-coords-shadow=300,,1\n"
              "options cancel compass-border=1,2,3 fly-delay=\n"
              "options ok\n");
    ASSERT_EQ(3u, lines.size());
    struct Typed {
        int editId;
        const char* text;
    };
    // A colour gives three entries in the order red, green, blue, and the fields keep the order of
    // the script. The edit ids do not rise in that order: needle=255,96,0 goes to 1013, 1012 and
    // 1014. A line without fields only presses its button.
    const std::vector<std::vector<Typed>> expected = {
        {{1021, "0"}, {1013, "255"}, {1012, "96"}, {1014, "0"}, {1038, "300"}, {1037, ""}, {1039, "1"}},
        {{1023, "1"}, {1022, "2"}, {1027, "3"}, {1021, ""}},
        {},
    };
    const SessionAction buttons[] = {SessionAction::OptionsOk, SessionAction::OptionsCancel, SessionAction::OptionsOk};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(buttons[i], lines[i].action);
        ASSERT_EQ(expected[i].size(), lines[i].entries.size()) << "line " << i + 1;
        for (size_t entry = 0; entry < expected[i].size(); ++entry) {
            EXPECT_EQ(expected[i][entry].editId, lines[i].entries[entry].editId);
            EXPECT_EQ(expected[i][entry].text, lines[i].entries[entry].text);
        }
    }
}

TEST(SessionScript, IdsTheStandInCanCarryAreTakenAtTheirEdges)
{
    // The ids run from -8388608 to 8388607, the range of a signed 24-bit number. A negative one
    // may also be written as its unsigned 32-bit value, so "-8388608" and "4286578688" both give
    // 0xFF800000.
    struct Case {
        const char* written;
        unsigned id;
    } cases[] = {
        {"8388607", 0x7FFFFF}, {"4286578688", 0xFF800000}, {"4294967295", 0xFFFFFFFF},
        {"-8388608", 0xFF800000}, {"-1", 0xFFFFFFFF}, {"0", 0},
    };
    for (const Case& c : cases) {
        std::vector<SessionLine> lines = Parse(std::string("object ") + c.written + " 1 2\n");
        ASSERT_EQ(1u, lines.size()) << c.written;
        EXPECT_EQ(c.id, lines[0].number) << c.written;
    }
}

TEST(SessionScript, ComplaintsNameTheFileAndTheLine)
{
    SessionError error = ParseError("say one\n\n# two\njump 1 2\nsay five\n");
    EXPECT_EQ("tour.session:4: unknown word \"jump\"", DescribeSessionError("tour.session", error));
}

TEST(ClientStream, CameraCommandsMoveTheCameraWhenTheyClose)
{
    // One reader serves the whole test, since the command stays open across separate calls: "~"
    // opens it, the "@" line sets the tile and "=" closes it. Only the closing line yields the
    // event, and the first "=", with nothing open, yields none.
    ClientReader reader;
    // A fly step as the module sends it: four texts, the position line naming tile (11, 10).
    EXPECT_TRUE(Read(reader, "\n=\n").empty());
    EXPECT_TRUE(Read(reader, "\n~\n").empty());
    EXPECT_TRUE(Read(reader, "\n@ + *\n").empty());
    std::vector<ClientEvent> events = Read(reader, "\n=\n");
    ASSERT_EQ(1u, events.size());
    EXPECT_TRUE(events[0].cameraMove);
    EXPECT_EQ(11u, events[0].x);
    // After the "@" come two digits for x and two for y, each counted from the space: the space is
    // 0, "+" is 11 and "*" is 10.
    EXPECT_EQ(10u, events[0].y);

    // The same command in one text, and a tile whose digits reach the top of the range.
    events = Read(reader, "\n~\n\n@!%~~\n\n=\n");
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(100u, events[0].x);
    // "!%" reads as 1 * 95 + 5 = 100, and "~~" as 94 * 95 + 94 = 9024, the largest value two
    // digits can hold.
    EXPECT_EQ(94u * 95 + 94, events[0].y);
}

TEST(ClientStream, OtherLinesAreMessagesAndLooseCameraLinesMoveNothing)
{
    ClientReader reader;
    // The line feeds around the text are not part of the message, and the empty line before it
    // yields no event.
    std::vector<ClientEvent> events = Read(reader, "\n(<> Tandrel: Target disappeared!\n");
    ASSERT_EQ(1u, events.size());
    EXPECT_FALSE(events[0].cameraMove);
    EXPECT_EQ("(<> Tandrel: Target disappeared!", events[0].message);

    // A position line outside a command, a command without a position, a position line of the
    // wrong length or with a digit below the space: none of them moves the camera.
    events = Read(reader, "\n@ + *\n\n~\n\n=\n\n~\n\n@ + \n\n=\n\n~\n\n@\x1F+ *\n\n=\n");
    // Four cases give three events: the command without a position closes silently, while each
    // position line that is refused comes back as an ordinary message with its bytes unchanged.
    ASSERT_EQ(3u, events.size());
    for (const ClientEvent& event : events)
        EXPECT_FALSE(event.cameraMove) << event.message;
    EXPECT_EQ("@ + *", events[0].message);
    EXPECT_EQ("@ + ", events[1].message);
    EXPECT_EQ("@\x1F+ *", events[2].message);

    // A line is only complete at its line feed, even when it comes in pieces.
    EXPECT_TRUE(Read(reader, "hello ").empty());
    // The reader kept "hello " from the call before, so both pieces come out as one message.
    events = Read(reader, "there\n");
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("hello there", events[0].message);
}

TEST(ClientStream, DecodesBothDigitsOfACoordinate)
{
    // The last two rows lie one step outside the digits, which run from 0x20 to 0x7E: 0x7F is too
    // high and 0x1F too low.
    struct Case {
        unsigned char high, low;
        bool valid;
        unsigned value;
    } cases[] = {
        {0x20, 0x20, true, 0}, {0x20, 0x2A, true, 10}, {0x21, 0x20, true, 95}, {0x21, 0x25, true, 100},
        {0x22, 0x29, true, 199}, {0x7E, 0x7E, true, 9024}, {0x7F, 0x20, false, 0}, {0x20, 0x1F, false, 0},
    };
    for (const Case& c : cases) {
        // The start value is above the 9024 that two digits can reach, so a decoder that reports
        // success without storing a value fails the check. For refused digits the value is not
        // looked at.
        unsigned value = 12345;
        EXPECT_EQ(c.valid, DecodeCoordinate(c.high, c.low, value)) << int(c.high) << " " << int(c.low);
        if (c.valid) {
            EXPECT_EQ(c.value, value);
        }
    }
}

TEST(ClientStream, EscapesEveryByteThatIsNotPrintable)
{
    // Spaces stay as they are.
    EXPECT_EQ("\\n@ + *\\n", EscapeClientText("\n@ + *\n"));
    // The length is given because the text holds a zero byte, which would otherwise end it after
    // five characters. The backslash is doubled so that it cannot be mistaken for the start of an
    // escape, and "~" (0x7E) is the last byte left as it is.
    EXPECT_EQ("a\\\\b\\r\\t\\x00\\x1F\\x7F\\x80\\xFF~", EscapeClientText(std::string("a\\b\r\t\0\x1F\x7F\x80\xFF~", 11)));
    EXPECT_EQ("\\n(<> Tandrel: Target disappeared!\\n", EscapeClientText("\n(<> Tandrel: Target disappeared!\n"));
}
