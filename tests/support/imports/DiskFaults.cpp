#include "tests/support/imports/DiskFaults.h"
#include "tests/support/imports/ImportHooks.h"
#include <gtest/gtest.h>

namespace {

BOOL WINAPI RefuseMove(LPCSTR, LPCSTR, DWORD)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

std::string WithoutSeparator(const std::string& folder)
{
    return folder.substr(0, folder.size() - 1);
}

}

const char* DiskFaultName(DiskFault fault)
{
    switch (fault) {
    case READ_ONLY_FILE:
        return "a read-only file";
    case FILE_LOCKED:
        return "a file held open without sharing";
    case FOLDER_REMOVED:
        return "the folder removed";
    case REPLACE_REFUSED:
        return "the replace refused";
    default:
        return "no fault";
    }
}

DiskFaults::DiskFaults(HMODULE module, const std::string& folder) : module(module), folder(folder) {}

DiskFaults::~DiskFaults()
{
    Lift();
}

void DiskFaults::Inject(DiskFault fault)
{
    Lift();
    std::string path = folder + "config.cfg";
    current = fault;
    injected = true;
    switch (fault) {
    case READ_ONLY_FILE:
        EXPECT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        break;
    case FILE_LOCKED:
        lock = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, lock) << "cannot lock " << path;
        break;
    case FOLDER_REMOVED:
        EXPECT_TRUE(MoveFileA(WithoutSeparator(folder).c_str(), (WithoutSeparator(folder) + ".away").c_str()))
            << "cannot move " << folder << " away, error " << GetLastError();
        break;
    case REPLACE_REFUSED:
        EXPECT_TRUE(HookImport(module, "kernel32.dll", "MoveFileExA", ImportLayer::REFUSAL, RefuseMove))
            << "the module does not import MoveFileExA";
        break;
    default:
        injected = false;
    }
}

void DiskFaults::Lift()
{
    if (!injected)
        return;
    injected = false;
    switch (current) {
    case READ_ONLY_FILE:
        SetFileAttributesA((folder + "config.cfg").c_str(), FILE_ATTRIBUTE_NORMAL);
        break;
    case FILE_LOCKED:
        if (lock != INVALID_HANDLE_VALUE)
            CloseHandle(lock);
        lock = INVALID_HANDLE_VALUE;
        break;
    case FOLDER_REMOVED:
        EXPECT_TRUE(MoveFileA((WithoutSeparator(folder) + ".away").c_str(), WithoutSeparator(folder).c_str()))
            << "cannot bring " << folder << " back, error " << GetLastError();
        break;
    case REPLACE_REFUSED:
        UnhookImport(module, "kernel32.dll", "MoveFileExA", RefuseMove);
        break;
    default:
        break;
    }
}
