/*
 * Runs StandInHost.exe as a child process whose output goes to files in a scratch folder, either
 * to its end in one call or as a RunningHostProgram that a test can work with meanwhile. The
 * constructor starts the process, the two window waits poll for its windows, and Finish waits for
 * the end, collects the exit code and both texts and closes the handle. The output files have
 * fixed names, so a scratch folder serves one run at a time.
 */
#include "tests/support/host/HostProgram.h"
#include "tests/support/host/TestHost.h"
#include <windows.h>
#include <gtest/gtest.h>

namespace {

// Works depth first, because a directory must be empty before RemoveDirectoryA will take it. The
// path must end in a backslash, which the recursive call adds for each subfolder.
void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            // These two entries name the folder itself and its parent; following them would
            // recurse without end or delete outside the tree.
            if (name == "." || name == "..")
                continue;
            std::string path = folder + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path + "\\");
            } else {
                // Clears a read-only attribute, which would make the deletion fail.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

HANDLE InheritableFile(const std::string& path)
{
    // A child can use the handle only if it is marked inheritable here and CreateProcessA is also
    // told to inherit handles.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A backslash before the closing quote would escape it, so a closing one is doubled.
std::string Quoted(const std::string& argument)
{
    bool closingBackslash = !argument.empty() && argument.back() == '\\';
    return "\"" + argument + (closingBackslash ? "\\" : "") + "\"";
}

// The program writes its console output in text mode.
std::string WithPlainLineFeeds(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            plain += text[i];
    return plain;
}

}

ScratchFolder::ScratchFolder()
{
    static unsigned counter;
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    for (;;) {
        char name[MAX_PATH];
        // With the process id 812 and the counter at 3, the folder is named standin-host-812-3.
        // CreateDirectoryA fails on a name that exists, and the loop moves on to the next number.
        snprintf(name, sizeof name, "%sstandin-host-%lu-%u\\", base, GetCurrentProcessId(), ++counter);
        if (CreateDirectoryA(name, nullptr)) {
            path = name;
            return;
        }
    }
}

ScratchFolder::~ScratchFolder()
{
    RemoveTree(path);
}

std::string ScratchFolder::Write(const std::string& name, const std::string& text) const
{
    WriteFileBytes(path + name, text);
    return path + name;
}

std::string ProgramFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

namespace {

// Both limits are in milliseconds: ten seconds for a window to appear, and one minute for the
// program to end once Finish is called.
const DWORD WINDOW_PATIENCE = 10000;
const DWORD RUN_PATIENCE = 60000;

// A null className or owner leaves that test out. The caption is compared only when an owner is
// given, and must not be null then.
struct WindowSearch {
    DWORD processId;
    const char* className;
    HWND owner;
    const char* caption;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND candidate, LPARAM context)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(context);
    DWORD processId = 0;
    GetWindowThreadProcessId(candidate, &processId);
    // EnumWindows goes through the windows of every process on the desktop, so those of other
    // programs are passed over first; TRUE means go on.
    if (processId != search->processId)
        return TRUE;
    char text[128] = "";
    if (search->className) {
        GetClassNameA(candidate, text, sizeof text);
        if (std::string(text) != search->className)
            return TRUE;
    }
    if (search->owner) {
        GetWindowTextA(candidate, text, sizeof text);
        if (GetWindow(candidate, GW_OWNER) != search->owner || std::string(text) != search->caption)
            return TRUE;
    }
    search->found = candidate;
    // FALSE ends the enumeration, so the first match is the one returned.
    return FALSE;
}

// Looks at once and then about every 20 ms, since the program opens its windows in its own time.
// Returns null when the limit passes without a match, so callers must check the result.
HWND WaitFor(WindowSearch search)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < WINDOW_PATIENCE) {
        search.found = nullptr;
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(20);
    }
    return nullptr;
}

}

RunningHostProgram::RunningHostProgram(const std::vector<std::string>& arguments, const ScratchFolder& folder)
    : scratch(folder)
{
    std::string commandLine = Quoted(ProgramFolder() + "StandInHost.exe");
    for (const std::string& argument : arguments)
        commandLine += " " + Quoted(argument);
    HANDLE out = InheritableFile(scratch.Path() + "host-stdout.txt");
    HANDLE err = InheritableFile(scratch.Path() + "host-stderr.txt");
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION started = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, scratch.Path().c_str(), &startup,
                       &started)) {
        // The process handle stays open for Finish and the destructor, while the thread handle has
        // no further use.
        process = started.hProcess;
        processId = started.dwProcessId;
        CloseHandle(started.hThread);
    } else {
        ADD_FAILURE() << "cannot start " << commandLine << ", error " << GetLastError();
    }
    // The child has inherited its own copies. Were these left open, Finish could not delete the
    // files.
    CloseHandle(out);
    CloseHandle(err);
}

RunningHostProgram::~RunningHostProgram()
{
    if (!process)
        return;
    // A wait of zero only asks whether the process still runs. One that does is ended here, so
    // that a test that stops early leaves no program behind.
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
        TerminateProcess(process, 1);
    CloseHandle(process);
}

HWND RunningHostProgram::WaitForWindow(const char* className) const
{
    return WaitFor({processId, className, nullptr, nullptr, nullptr});
}

HWND RunningHostProgram::WaitForOwnedWindow(HWND owner, const char* caption) const
{
    // No class name is given, so owner and caption alone decide within this process.
    return WaitFor({processId, nullptr, owner, caption, nullptr});
}

HostProgramRun RunningHostProgram::Finish()
{
    // An exit code of ~0ul with empty texts marks a run that gave no result: never started,
    // already collected, or still running at the time limit.
    HostProgramRun run = {~0ul, "", ""};
    if (!process)
        return run;
    if (WaitForSingleObject(process, RUN_PATIENCE) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the host program did not end";
        // The handle is kept on this path, so the destructor can still end the program.
        return run;
    }
    GetExitCodeProcess(process, &run.exitCode);
    CloseHandle(process);
    // Tells the destructor and a second Finish that the handle is already closed.
    process = nullptr;
    std::string outPath = scratch.Path() + "host-stdout.txt";
    std::string errPath = scratch.Path() + "host-stderr.txt";
    // Read only after the process has ended, when its output is complete.
    run.out = WithPlainLineFeeds(ReadFileBytes(outPath));
    run.err = WithPlainLineFeeds(ReadFileBytes(errPath));
    DeleteFileA(outPath.c_str());
    DeleteFileA(errPath.c_str());
    return run;
}

HostProgramRun RunHostProgram(const std::vector<std::string>& arguments, const ScratchFolder& scratch)
{
    // If Finish gives up waiting, this object's destructor ends the program before the function
    // returns.
    RunningHostProgram program(arguments, scratch);
    return program.Finish();
}
