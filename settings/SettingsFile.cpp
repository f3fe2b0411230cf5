// Reading "config.cfg" over the defaults at start-up, and writing it so that a failed save
// never costs the settings already on disk.
#include "settings/Settings.h"
#include "settings/SettingsBytes.h"
#include "settings/SettingsLock.h"
#include "host/HostInterface.h"
#include "module/ModuleState.h"
#include <cstring>

namespace {

const char CONFIG_FILE_NAME[] = "config.cfg";
// The same length as the file's own name, so that whatever folder holds one holds both.
const char TEMPORARY_FILE_NAME[] = "config.tmp";

// False when the host cannot tell the folder, or when the folder leaves no room for the name.
bool BuildPath(char path[MAX_PATH], const char* fileName)
{
    if (!HostGetModuleFolder(moduleInstance, path))
        return false;
    if (std::strlen(path) + std::strlen(fileName) >= MAX_PATH)
        return false;
    std::strcat(path, fileName);
    return true;
}

// Windows refuses to replace a read-only file; Wine run as root does not, so it is asked first.
bool IsReadOnly(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool WriteWholeFile(const char* path, const unsigned char* bytes, DWORD size)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool complete = WriteFile(file, bytes, size, &written, nullptr) && written == size;
    complete = complete && FlushFileBuffers(file);
    return CloseHandle(file) && complete;
}

// The new bytes take the old file's place only once all of them are on disk. A file that another
// program holds open without sharing refuses the replace, so it is kept as it is.
bool SaveSettingsFile()
{
    char configPath[MAX_PATH];
    char temporaryPath[MAX_PATH];
    if (!BuildPath(configPath, CONFIG_FILE_NAME) || !BuildPath(temporaryPath, TEMPORARY_FILE_NAME))
        return false;
    if (IsReadOnly(configPath))
        return false;
    unsigned char bytes[SETTINGS_FILE_SIZE];
    SettingsFileBytes(settings, bytes);
    HANDLE lock = TakeSettingsLock(configPath);
    bool saved = WriteWholeFile(temporaryPath, bytes, sizeof bytes) &&
                 MoveFileExA(temporaryPath, configPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!saved)
        DeleteFileA(temporaryPath);
    ReleaseSettingsLock(lock);
    return saved;
}

}

void LoadSettings()
{
    char path[MAX_PATH];
    if (!BuildPath(path, CONFIG_FILE_NAME))
        return;
    HANDLE lock = TakeSettingsLock(path);
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ReleaseSettingsLock(lock);
        return;
    }
    unsigned char bytes[SETTINGS_FILE_SIZE];
    DWORD size = 0;
    DWORD read;
    while (size < sizeof bytes && ReadFile(file, bytes + size, sizeof bytes - size, &read, nullptr) && read > 0)
        size += read;
    CloseHandle(file);
    ReleaseSettingsLock(lock);
    OverlaySettingsFile(settings, bytes, size);
}

void SaveSettings()
{
    if (!SaveSettingsFile())
        MessageBoxA(gameWindow, "Couldn't write config file.", "Oops!", MB_OK | MB_ICONERROR);
}
