// A session script: one host event or user action a line, read into records that the runner
// replays. The format is described in the README (Session scripts).
#pragma once
#include <string>
#include <vector>

enum class SessionAction {
    DreamAdd,       // dream X Y NAME
    DreamRemove,    // dream-remove X Y
    DeltaObject,    // object ID X Y (id 0 removes)
    Position,       // position X Y
    PositionB,      // position-b X Y
    ServerLine,     // server TEXT
    Drawing,        // drawing on|off
    Size,           // size WIDTH HEIGHT
    Activate,       // activate on|off
    Beckon,         // beckon
    Mode,           // mode dreams|objects
    Select,         // select TEXT
    Fly,            // fly
    Stop,           // stop
    Close,          // close
    Tick,           // tick COUNT
    Wait,           // wait MILLISECONDS
    OptionsOk,      // options ok [FIELD=VALUE ...]
    OptionsCancel,  // options cancel [FIELD=VALUE ...]
    Screenshot,     // screenshot game|list|options FILE.png
    Film,           // film TICKS FILE.png
    Fill,           // fill dreams|objects
    Say,            // say TEXT
};

enum class ShotSource { Game, List, Options };

// One edit of the options dialog and the text typed into it.
struct OptionsEntry {
    int editId;
    std::string text;
};

struct SessionLine {
    SessionAction action;
    int lineNumber = 0;
    unsigned x = 0;
    unsigned y = 0;
    unsigned number = 0;    // object id, tick count, milliseconds, width
    unsigned height = 0;
    bool on = false;        // drawing, activate; mode: true for delta objects; fill: objects
    ShotSource source = ShotSource::Game;
    std::string text;       // dream name, server line, row text, file name, said text
    std::vector<OptionsEntry> entries;
};

struct SessionError {
    int lineNumber = 0;
    std::string message;
};

// Reads the whole script. On the first bad line returns false with its number and what is
// wrong; lines are only returned when every line is good.
bool ParseSession(const std::string& text, std::vector<SessionLine>& lines, SessionError& error);

// An object id as scripts write it: 0 to 4294967295, or -2147483648 to -1 for the same 32
// bits; false for anything else. Whether the stand-in can carry it is not asked here.
bool ReadObjectId(const std::string& word, unsigned& id);

// "FILE:LINE: MESSAGE", the form every complaint about a script line takes.
std::string DescribeSessionError(const std::string& fileName, const SessionError& error);

// The colour edits of the options dialog, by the field names that scripts use.
struct ColourField {
    const char* name;
    int redEdit;
    int greenEdit;
    int blueEdit;
};
const int COLOUR_FIELD_COUNT = 10;
extern const ColourField COLOUR_FIELDS[COLOUR_FIELD_COUNT];
