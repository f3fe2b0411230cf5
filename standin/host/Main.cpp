// The stand-in host program: loads the stand-in support library and the module, owns the game
// window, replays a session script and, when asked, stays open for a person to use.
//
// StandInHost.exe [--out FOLDER] [--modules FOLDER] [--size WIDTHxHEIGHT] [--interactive] [SESSION]
#include "standin/host/GameWindow.h"
#include "standin/host/MessageLoop.h"
#include "standin/host/ModuleHost.h"
#include "standin/host/SessionRunner.h"
#include "standin/host/SessionScript.h"
#include "standin/host/Transcript.h"
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Bad arguments count as a failed setup too. The second code covers a session script that does not
// parse as well as one that fails while running.
const int EXIT_SETUP_FAILED = 1;
const int EXIT_BAD_SESSION = 2;

// An empty session path means that no script was given, and an empty library folder stands for the
// program's own folder.
struct Options {
    std::string sessionPath;
    std::string outputFolder = ".";
    std::string libraryFolder;
    int width = 640;
    int height = 480;
    bool interactive = false;
};

const char USAGE[] =
    "usage: StandInHost.exe [--out FOLDER] [--modules FOLDER] [--size WIDTHxHEIGHT] [--interactive] [SESSION]\n";

bool ReadSize(const char* text, int& width, int& height)
{
    unsigned w = 0, h = 0;
    char extra;
    // The extra character catches trailing text: "640x480" converts two values and passes,
    // "640x480p" converts three and is refused. Width and height keep their old values on failure.
    if (sscanf(text, "%ux%u%c", &w, &h, &extra) != 2 || w < 16 || h < 16 || w > 4096 || h > 4096)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool ReadOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // An option that needs a value but comes last matches none of its branches and ends up as
        // an unknown argument, as does a second script path.
        bool hasValue = i + 1 < argc;
        if (argument == "--interactive") {
            options.interactive = true;
        } else if (argument == "--out" && hasValue) {
            options.outputFolder = argv[++i];
        } else if (argument == "--modules" && hasValue) {
            options.libraryFolder = argv[++i];
        } else if (argument == "--size" && hasValue) {
            if (!ReadSize(argv[++i], options.width, options.height)) {
                fprintf(stderr, "StandInHost: --size needs WIDTHxHEIGHT, each 16 to 4096: %s\n", argv[i]);
                return false;
            }
        } else if (argument.compare(0, 2, "--") != 0 && options.sessionPath.empty()) {
            options.sessionPath = argument;
        } else {
            fprintf(stderr, "StandInHost: unknown argument %s\n%s", argument.c_str(), USAGE);
            return false;
        }
    }
    if (options.sessionPath.empty() && !options.interactive) {
        fprintf(stderr, "StandInHost: give a session script, or --interactive\n%s", USAGE);
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& text)
{
    // Binary mode hands over the bytes unchanged, line endings included.
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[65536];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, read);
    fclose(file);
    return true;
}

std::string BaseName(const std::string& path)
{
    // The colon counts as a separator, so that "C:session.txt" gives "session.txt".
    size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// A full path with backslashes and a closing one, the form the module appends its file to.
bool PrepareFolder(const std::string& given, std::string& folder)
{
    std::string path = given;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    // When the buffer is too small the call returns the size it needs, so a length that does not
    // fit counts as failure.
    if (length == 0 || length >= sizeof full)
        return false;
    folder = full;
    if (folder.back() != '\\')
        folder += '\\';
    // The result is ignored because the folder may well exist already; the attributes below
    // decide. One level is created, so a missing parent folder makes the check fail.
    CreateDirectoryA(folder.c_str(), nullptr);
    DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ProgramFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A path that was cut off fills the whole buffer. It is treated as empty, which leads to the
    // current folder below.
    std::string folder(path, length < sizeof path ? length : 0);
    size_t separator = folder.find_last_of('\\');
    return separator == std::string::npos ? std::string(".\\") : folder.substr(0, separator + 1);
}

}

int main(int argc, char** argv)
{
    Options options;
    if (!ReadOptions(argc, argv, options))
        return EXIT_SETUP_FAILED;

    // The whole script is read first: a bad line stops the run before anything happens.
    std::vector<SessionLine> lines;
    // Without a script the list of lines stays empty, and the session step further down is
    // skipped.
    if (!options.sessionPath.empty()) {
        std::string text;
        if (!ReadWholeFile(options.sessionPath, text)) {
            fprintf(stderr, "%s: cannot read the session script\n", options.sessionPath.c_str());
            return EXIT_SETUP_FAILED;
        }
        SessionError error;
        if (!ParseSession(text, lines, error)) {
            fprintf(stderr, "%s\n", DescribeSessionError(options.sessionPath, error).c_str());
            return EXIT_BAD_SESSION;
        }
    }

    std::string outputFolder;
    if (!PrepareFolder(options.outputFolder, outputFolder)) {
        fprintf(stderr, "StandInHost: cannot use the output folder %s\n", options.outputFolder.c_str());
        return EXIT_SETUP_FAILED;
    }
    std::string problem;
    // Opened before the window and the module exist, so that it is ready for whatever they record
    // from the start.
    if (!OpenTranscript(outputFolder, problem)) {
        fprintf(stderr, "StandInHost: %s\n", problem.c_str());
        return EXIT_SETUP_FAILED;
    }

    // The window and the session run on this same thread, so COM is set up here for a
    // single-threaded apartment, ahead of both.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The module's list window needs the list view class registered in the host's process.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    if (!CreateGameWindow(options.width, options.height)) {
        fprintf(stderr, "StandInHost: cannot create the game window\n");
        return EXIT_SETUP_FAILED;
    }
    std::string libraryFolder = options.libraryFolder.empty() ? ProgramFolder() : options.libraryFolder;
    // The game window must exist by now, since its handle is passed along. The output folder
    // already ends in a backslash, as PrepareFolder left it.
    if (!LoadModule(libraryFolder, outputFolder, gameWindow, problem)) {
        fprintf(stderr, "StandInHost: %s\n", problem.c_str());
        return EXIT_SETUP_FAILED;
    }
    PumpWithoutTimers();

    int status = 0;
    if (!lines.empty()) {
        SessionRun run = {options.sessionPath, BaseName(options.sessionPath), outputFolder};
        // A failed session does not return at once: the status is kept, and the module, window and
        // transcript are still closed in order below.
        if (!RunSession(run, lines, problem)) {
            fprintf(stderr, "%s\n", problem.c_str());
            status = EXIT_BAD_SESSION;
        }
    }
    // A session may have closed the window itself, which leaves the handle null and nothing for a
    // person to use. After a failed session the program ends instead of staying open.
    if (options.interactive && status == 0 && gameWindow) {
        SetTranscriptSource("interactive");
        printf("StandInHost: the game window is open: F2 switches Tandrel on and off, F3 opens its options,\n"
               "the arrow keys move the player; close the window to end\n");
        // The loop below blocks until the window is closed, so text held in a buffer would appear
        // too late when the output goes to a pipe or a file.
        fflush(stdout);
        RunUntilQuit();
    }

    // Closing the window has already unloaded the module through Quit, so this call must tolerate
    // being the second one. When the window is still open, the module has to go first, because
    // destroying the window would take the module's windows with it.
    UnloadModule();
    if (gameWindow)
        DestroyWindow(gameWindow);
    // Closed after the unload and the window's destruction, so that the transcript stays open for
    // anything recorded during them.
    CloseTranscript();
    // The folder as it was given, so that a person reads it in the form they wrote it.
    printf("StandInHost: %u texts sent to the client; transcript.txt, client-stream.bin and config.cfg are in %s\n",
           RecordedClientTexts(), options.outputFolder.c_str());
    CoUninitialize();
    return status;
}
