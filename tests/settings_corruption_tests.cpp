// "config.cfg" as a crash, a full disk or another program may leave it: random bytes of every
// length from 0 to 200, with and without the magic. Start-up never crashes, every field then in
// force comes from the file's own bytes or from the defaults and from nowhere else, and the
// module goes on working with whatever values the file held.
#include "tests/support/host/KnownSettings.h"
#include "tests/support/pixels/Canvas.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/windows/OptionsDialogDriver.h"
#include "tests/support/host/TestHost.h"
#include "windows/Resource.h"
#include <gtest/gtest.h>
#include <random>

namespace {


// Where the fields that the list window does not touch begin: the fly delay, then the colours.
const size_t FLY_DELAY_OFFSET = 28;


// Each byte of the record from the file where the file has it after a good magic; from the
// defaults everywhere else.
std::string ExpectedRecord(const std::string& file)
{
    std::string expected = DEFAULTS;
    if (file.compare(0, 4, "TAND") == 0 && file.size() > 4)
        expected.replace(4, std::min<size_t>(file.size(), 72) - 4, file.substr(4, 68));
    return expected;
}

unsigned FieldAt(const std::string& record, size_t offset)
{
    unsigned value = 0;
    for (int byte = 3; byte >= 0; --byte)
        value = value << 8 | static_cast<unsigned char>(record[offset + byte]);
    return value;
}

// Mostly files that begin with the magic, some with part of it, some without.
std::string CorruptFile(std::mt19937& random)
{
    std::string file(random() % 201, '\0');
    for (char& byte : file)
        byte = static_cast<char>(random());
    const char* beginnings[] = {"TAND", "TAND", "TAND", "TAN", "tand", ""};
    std::string beginning = beginnings[random() % 6];
    file.replace(0, std::min(file.size(), beginning.size()), beginning.substr(0, file.size()));
    return file;
}

void ExpectTheDialogShows(TestHost& host, const std::string& record)
{
    host.Beckon();
    OptionsDialogDriver options(host.GameWindow());
    ASSERT_TRUE(options.Exists());
    EXPECT_EQ(std::to_string(FieldAt(record, FLY_DELAY_OFFSET)), options.Field(IDC_FLY_DELAY));
    for (int colour = 0; colour < 10; ++colour) {
        unsigned value = FieldAt(record, FLY_DELAY_OFFSET + 4 + 4 * colour);
        for (int component = 0; component < 3; ++component)
            EXPECT_EQ(std::to_string(value >> (8 * component) & 0xFF), options.Field(COLOUR_EDITS[colour][component]))
                << "colour " << colour << " component " << component;
    }
    host.Beckon();
}

// What a player does with the loaded values: the list window on the loaded rectangle and
// columns, a target, the compass in the loaded colours, a flight at the loaded delay.
void UseTheModule(TestHost& host, Canvas& canvas)
{
    host.SendDream("Alpha", 3, 4);
    host.SendDeltaObject(5, 6, 7);
    host.Activate(true);
    ListWindowDriver list(host.GameWindow());
    ASSERT_TRUE(list.Exists());
    list.SelectRow(0);
    host.SendDrawing(true);
    host.Paint(canvas.Dc());
    list.ClickFly();
    list.Tick(2);
    host.Resize(320, 240);
    host.Paint(canvas.Dc());
    host.Activate(false);
    host.Resize(640, 480);
}

}

TEST(CorruptSettingsFile, StartUpTakesOnlyTheFilesOwnBytesAndTheModuleWorksOnWithThem)
{
    std::mt19937 random(20261222);
    Canvas canvas(640, 480);
    TestHost host;
    int withMagic = 0;
    for (int round = 0; round < 200; ++round) {
        std::string file = CorruptFile(random);
        withMagic += file.compare(0, 4, "TAND") == 0;
        SCOPED_TRACE(testing::Message() << "round " << round << ": a " << file.size() << "-byte file");
        WriteFileBytes(host.ConfigPath(), file);
        host.Start();
        std::string expected = ExpectedRecord(file);
        if (round % 10 == 0)
            ExpectTheDialogShows(host, expected);
        bool used = round % 5 == 0;
        if (used)
            UseTheModule(host, canvas);
        host.Stop();

        std::string saved = ReadFileBytes(host.ConfigPath());
        if (used) {
            ASSERT_EQ(72u, saved.size());
            EXPECT_EQ(expected.substr(FLY_DELAY_OFFSET), saved.substr(FLY_DELAY_OFFSET))
                << "the list window keeps only its own place and columns";
        } else {
            EXPECT_EQ(expected, saved);
        }
        EXPECT_TRUE(host.messageBoxes.empty());
        host.messageBoxes.clear();
        host.clientTexts.clear();
        host.activeCalls.clear();
        if (testing::Test::HasFailure())
            return;
    }
    EXPECT_LT(50, withMagic) << "files that pass the magic";
}
