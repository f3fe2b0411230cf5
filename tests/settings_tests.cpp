// "config.cfg" as the host and the user meet it: the defaults at the first start, what a file
// brings back at the next start, files that are short, long or foreign, and saves that fail.
#include "tests/support/host/KnownSettings.h"
#include "tests/support/host/SaveBox.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleTest.h"
#include "tests/support/imports/ImportHooks.h"
#include "tests/support/windows/ScreenScale.h"
#include <algorithm>
#include <climits>

namespace {


// A window at (-300, 40)-(-20, 500), columns 150 and 60, a fly delay of 0, and colours that
// use all four bytes.
const unsigned char CHOSEN_FILE[72] = {
    'T',  'A',  'N',  'D',
    0xD4, 0xFE, 0xFF, 0xFF,  0x28, 0x00, 0x00, 0x00,  0xEC, 0xFF, 0xFF, 0xFF,  0xF4, 0x01, 0x00, 0x00,
    0x96, 0x00, 0x00, 0x00,  0x3C, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,
    0x01, 0x02, 0x03, 0x04,  0x05, 0x06, 0x07, 0x08,  0x09, 0x0A, 0x0B, 0x0C,  0x0D, 0x0E, 0x0F, 0x10,
    0x11, 0x12, 0x13, 0x14,  0x15, 0x16, 0x17, 0x18,  0x19, 0x1A, 0x1B, 0x1C,  0x1D, 0x1E, 0x1F, 0x20,
    0x21, 0x22, 0x23, 0x24,  0xAA, 0xBB, 0xCC, 0xFF,
};

std::string Bytes(const unsigned char* bytes, size_t size)
{
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

const std::string CHOSEN = Bytes(CHOSEN_FILE, sizeof CHOSEN_FILE);

std::vector<std::string> OnlyTheConfigFile()
{
    return {"config.cfg"};
}

// The host's folder spelled out to exactly the given length; it names the same folder.
std::string FolderOfLength(const std::string& folder, size_t length)
{
    std::string padding;
    if ((length - folder.size()) % 2 != 0)
        padding = "x\\..\\";
    while (folder.size() + padding.size() < length)
        padding += ".\\";
    return folder + padding;
}

class SettingsFileTest : public ModuleTest {
protected:
    // Starts the module anew over a settings file with these bytes.
    void StartWith(const std::string& file)
    {
        host.Stop();
        WriteFileBytes(host.ConfigPath(), file);
        host.Start();
    }

    std::string SavedAtShutdown()
    {
        host.Shutdown();
        return ReadFileBytes(host.ConfigPath());
    }
};

}

TEST_F(SettingsFileTest, TheFirstStartUsesTheDefaultsAndTheFirstSaveWritesThem)
{
    EXPECT_FALSE(FileExists(host.ConfigPath()));
    EXPECT_EQ(DEFAULTS, SavedAtShutdown());
    EXPECT_EQ(OnlyTheConfigFile(), FilesIn(host.Folder()));
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(SettingsFileTest, EveryFieldComesBackBitForBit)
{
    StartWith(CHOSEN);
    EXPECT_EQ(CHOSEN, SavedAtShutdown());
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(SettingsFileTest, TheLoadedSettingsPlaceTheListWindow)
{
    StartWith(CHOSEN);
    host.Activate(true);
    ListWindowDriver list(host.GameWindow());
    ASSERT_TRUE(list.Exists());
    RECT place;
    GetWindowRect(list.Window(), &place);
    EXPECT_EQ(-300, place.left);
    EXPECT_EQ(40, place.top);
    EXPECT_EQ(-20, place.right);
    EXPECT_EQ(500, place.bottom);
    EXPECT_EQ(150, list.ColumnWidth(0));
    EXPECT_EQ(60, list.ColumnWidth(1));
}

// A stored place whose corners lie as far apart as 32-bit numbers go still opens the window, at
// a size the system allows; the place it then has is what the next save keeps.
TEST_F(SettingsFileTest, AStoredPlaceAsWideAsTheNumbersGoStillOpensTheWindow)
{
    std::string file = DEFAULTS;
    const RECT corners = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    memcpy(&file[4], &corners, sizeof corners);
    StartWith(file);
    host.Activate(true);
    ListWindowDriver list(host.GameWindow());
    ASSERT_TRUE(list.Exists());
    RECT place;
    GetWindowRect(list.Window(), &place);
    EXPECT_LE(150, place.right - place.left);
    EXPECT_LE(230, place.bottom - place.top);
    host.Activate(false);
    std::string saved = SavedAtShutdown();
    ASSERT_EQ(72u, saved.size());
    RECT kept;
    memcpy(&kept, saved.data() + 4, sizeof kept);
    EXPECT_EQ(place.left, kept.left);
    EXPECT_EQ(place.top, kept.top);
    EXPECT_EQ(place.right, kept.right);
    EXPECT_EQ(place.bottom, kept.bottom);
}

TEST_F(SettingsFileTest, AForeignOrTinyFileChangesNothingAndIsReplacedAtTheNextSave)
{
    std::string wrongMagic = CHOSEN;
    wrongMagic[3] = 'X';
    std::string lowerCase = CHOSEN;
    lowerCase.replace(0, 4, "tand");
    const std::string files[] = {"", "T", "TA", "TAN", "TAND", wrongMagic, lowerCase, CHOSEN.substr(1)};
    for (const std::string& file : files) {
        SCOPED_TRACE(testing::Message() << file.size() << "-byte file beginning \"" << file.substr(0, 4) << "\"");
        StartWith(file);
        EXPECT_EQ(DEFAULTS, SavedAtShutdown());
        EXPECT_TRUE(host.messageBoxes.empty());
    }
}

// Each field that the file holds comes from it; a field it cuts keeps its own last bytes.
TEST_F(SettingsFileTest, AShortFileSetsWhatItHoldsAndALongOneIsReadToByte72)
{
    const size_t cuts[] = {5, 10, 20, 37, 71};
    for (size_t size : cuts) {
        SCOPED_TRACE(testing::Message() << size << "-byte file");
        StartWith(CHOSEN.substr(0, size));
        EXPECT_EQ(CHOSEN.substr(0, size) + DEFAULTS.substr(size), SavedAtShutdown());
    }
    StartWith(CHOSEN + "trailing bytes that are not settings");
    EXPECT_EQ(CHOSEN, SavedAtShutdown());
}

TEST_F(SettingsFileTest, SeventyBytesLeaveTheLastColourItsBlueAndTopBytes)
{
    StartWith(CHOSEN.substr(0, 70));
    std::string saved = SavedAtShutdown();
    ASSERT_EQ(72u, saved.size());
    EXPECT_EQ(CHOSEN.substr(0, 68), saved.substr(0, 68));
    EXPECT_EQ(std::string("\xAA\xBB\x00\x00", 4), saved.substr(68));
}

// A crash in the middle of an earlier save may leave its temporary file behind, longer than
// what a save writes; the next save must not keep any of its bytes, nor the file itself.
TEST_F(SettingsFileTest, AStaleTemporaryFileFromACrashLeavesNoTrace)
{
    host.Stop();
    WriteFileBytes(host.ConfigPath(), CHOSEN);
    WriteFileBytes(host.Folder() + "config.tmp", std::string(300, '\xEE'));
    host.Start();
    std::string saved = SavedAtShutdown();
    EXPECT_EQ(72u, saved.size());
    EXPECT_EQ(CHOSEN, saved);
    EXPECT_EQ(OnlyTheConfigFile(), FilesIn(host.Folder()));
    EXPECT_TRUE(host.messageBoxes.empty());
}

namespace {

// A save that cannot finish says so once and leaves the settings on disk as they were, with no
// half-written file beside them. The module's record (the defaults) differs from the file.
struct SaveFailure {
    const char* what;
    std::string (*folderTold)(const std::string& folder);   // null: the host tells the folder itself
    void (*lock)(const std::string& path);                   // done to the file before the save
};

HANDLE heldOpen = INVALID_HANDLE_VALUE;

const SaveFailure SAVE_FAILURES[] = {
    {"a read-only file", nullptr,
     [](const std::string& path) { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY); }},
    {"a file held open without sharing", nullptr,
     [](const std::string& path) {
         heldOpen = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
         ASSERT_NE(INVALID_HANDLE_VALUE, heldOpen);
     }},
    {"a folder that does not exist", [](const std::string& folder) { return folder + "missing\\"; }, nullptr},
    {"a folder string too long for the file's name",
     [](const std::string& folder) { return FolderOfLength(folder, 250); }, nullptr},
};

}

TEST(SettingsSave, AFailedSaveShowsTheBoxOnceAndKeepsThePreviousFile)
{
    for (const SaveFailure& failure : SAVE_FAILURES) {
        SCOPED_TRACE(failure.what);
        TestHost host;
        if (failure.folderTold)
            host.setup.folderOverride = failure.folderTold(host.Folder());
        host.Start();
        EXPECT_TRUE(host.messageBoxes.empty()) << "loading stays silent";
        WriteFileBytes(host.ConfigPath(), CHOSEN);
        if (failure.lock)
            failure.lock(host.ConfigPath());

        host.Shutdown();
        if (heldOpen != INVALID_HANDLE_VALUE)
            CloseHandle(heldOpen);
        heldOpen = INVALID_HANDLE_VALUE;
        ExpectTheSaveBox(host);
        EXPECT_EQ(CHOSEN, ReadFileBytes(host.ConfigPath()));
        EXPECT_EQ(OnlyTheConfigFile(), FilesIn(host.Folder()));
        EXPECT_FALSE(FileExists(host.Folder() + "missing"));
    }
}

TEST(SettingsSave, TheFolderMayTake249CharactersAndNotOneMore)
{
    TestHost fits;
    fits.setup.folderOverride = FolderOfLength(fits.Folder(), 249);
    WriteFileBytes(fits.ConfigPath(), CHOSEN);
    fits.Start();
    WriteFileBytes(fits.ConfigPath(), DEFAULTS);
    fits.Shutdown();
    EXPECT_TRUE(fits.messageBoxes.empty());
    EXPECT_EQ(CHOSEN, ReadFileBytes(fits.ConfigPath())) << "loaded at the start and saved at the end";

    TestHost tooLong;
    tooLong.setup.folderOverride = FolderOfLength(tooLong.Folder(), 250);
    WriteFileBytes(tooLong.ConfigPath(), CHOSEN);
    tooLong.Start();
    EXPECT_TRUE(tooLong.messageBoxes.empty());
    tooLong.Activate(true);
    EXPECT_EQ(AcrossTheScreen(105), ListWindowDriver(tooLong.GameWindow()).ColumnWidth(0))
        << "not loaded: the default width";
    tooLong.Activate(false);
    tooLong.Shutdown();
    ExpectTheSaveBox(tooLong);
    EXPECT_EQ(CHOSEN, ReadFileBytes(tooLong.ConfigPath()));
}

namespace {

// Failing one step of the save from inside the module: the open, a write, the flush, the replace.
HANDLE WINAPI RefuseCreate(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
}

BOOL WINAPI RefuseWrite(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED)
{
    if (written)
        *written = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

decltype(&WriteFile) realWriteFile;

// Reports success but puts only part of the bytes down, as a full disk may.
BOOL WINAPI WriteShort(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    return realWriteFile(file, bytes, size > 10 ? size - 10 : 0, written, overlapped);
}

BOOL WINAPI RefuseFlush(HANDLE)
{
    SetLastError(ERROR_IO_DEVICE);
    return FALSE;
}

BOOL WINAPI RefuseMove(LPCSTR, LPCSTR, DWORD)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

struct FailingStep {
    const char* function;
    void* replacement;
    void* next;
};

}

TEST(SettingsSave, AStepThatFailsLeavesTheOldFileByteForByteAndNoTemporaryFile)
{
    const FailingStep steps[] = {
        {"CreateFileA", reinterpret_cast<void*>(RefuseCreate), nullptr},
        {"WriteFile", reinterpret_cast<void*>(RefuseWrite), nullptr},
        {"WriteFile", reinterpret_cast<void*>(WriteShort), &realWriteFile},
        {"FlushFileBuffers", reinterpret_cast<void*>(RefuseFlush), nullptr},
        {"MoveFileExA", reinterpret_cast<void*>(RefuseMove), nullptr},
    };
    for (const FailingStep& step : steps) {
        SCOPED_TRACE(step.function);
        TestHost host;
        WriteFileBytes(host.ConfigPath(), CHOSEN);
        host.Start();
        WriteFileBytes(host.ConfigPath(), DEFAULTS);
        ASSERT_TRUE(HookImportAddress(host.Module(), "kernel32.dll", step.function, ImportLayer::REFUSAL,
                                      step.replacement, step.next))
            << "the module does not import " << step.function;

        host.Shutdown();
        ExpectTheSaveBox(host);
        EXPECT_EQ(DEFAULTS, ReadFileBytes(host.ConfigPath()));
        EXPECT_EQ(OnlyTheConfigFile(), FilesIn(host.Folder()));
    }
}
