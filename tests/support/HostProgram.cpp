/*
 * Runs StandInHost.exe to its end and returns its exit code and what it wrote to standard output
 * and standard error. RunHostProgram gives the child two inheritable file handles in the scratch
 * folder, waits without a time limit, then reads and deletes both files. ScratchFolder makes a new
 * directory under the temp path and removes the whole tree in its destructor, so it has to outlive
 * the run.
 */
#include "tests/support/HostProgram.h"
#include "tests/support/TestHost.h"
#include <windows.h>
#include <gtest/gtest.h>

namespace {

// The folder must end in a backslash, because the search pattern and the child paths are made by
// plain appending. Contents go first, subfolders by recursion, since RemoveDirectoryA removes only
// empty directories.
void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string path = folder + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path + "\\");
            } else {
                // DeleteFileA refuses a read-only file, so its attributes are reset first.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        // An open search handle can keep the directory in use, so it is closed before the removal
        // below.
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

HANDLE InheritableFile(const std::string& path)
{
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
    // Only a carriage return directly before a line feed is dropped: "a\r\nb" becomes "a\nb", and
    // a lone one stays.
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
        // The process id keeps test programs that run at the same time apart, and the counter
        // keeps the folders of one program apart. When a name is already taken, the next number is
        // tried.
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
    // The last backslash is kept, so that a file name can be appended directly.
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

HostProgramRun RunHostProgram(const std::vector<std::string>& arguments, const ScratchFolder& scratch)
{
    std::string commandLine = Quoted(ProgramFolder() + "StandInHost.exe");
    for (const std::string& argument : arguments)
        commandLine += " " + Quoted(argument);
    std::string outPath = scratch.Path() + "host-stdout.txt";
    std::string errPath = scratch.Path() + "host-stderr.txt";
    HANDLE out = InheritableFile(outPath);
    HANDLE err = InheritableFile(errPath);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    // CreateProcessA takes the command line as a writable buffer, so the text is copied into a
    // vector and needs its own terminating null.
    line.push_back('\0');
    // The exit code stays ~0ul when the program cannot be started.
    HostProgramRun run = {~0ul, "", ""};
    // Inheritance is switched on for the two output files, and the scratch folder is the current
    // directory, so relative paths in the arguments resolve there.
    BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  scratch.Path().c_str(), &startup, &process);
    // The child holds its own copies; these must be closed for the files to be deleted after the
    // run.
    CloseHandle(out);
    CloseHandle(err);
    if (!started) {
        ADD_FAILURE() << "cannot start " << commandLine << ", error " << GetLastError();
        return run;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    run.out = WithPlainLineFeeds(ReadFileBytes(outPath));
    run.err = WithPlainLineFeeds(ReadFileBytes(errPath));
    DeleteFileA(outPath.c_str());
    DeleteFileA(errPath.c_str());
    return run;
}
