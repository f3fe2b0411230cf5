#include "settings/SettingsLock.h"

namespace {

// A holder keeps the lock only for a read or a write of 72 bytes and a rename; one that keeps it
// longer is stuck, and the host's thread does not wait on it.
const DWORD LOCK_WAIT_MS = 2000;

}

void SettingsLockName(const char* fullPath, char name[SETTINGS_LOCK_NAME_SIZE])
{
    // FNV-1a over the path's bytes, letters folded: folders are named without regard to case.
    unsigned long long hash = 14695981039346656037ull;
    for (const char* at = fullPath; *at; ++at) {
        unsigned char byte = static_cast<unsigned char>(*at);
        if (byte >= 'a' && byte <= 'z')
            byte = static_cast<unsigned char>(byte - 'a' + 'A');
        if (byte == '/')
            byte = '\\';
        hash = (hash ^ byte) * 1099511628211ull;
    }
    const char prefix[] = "Local\\Tandrel-";
    const char digits[] = "0123456789ABCDEF";
    size_t length = 0;
    for (; prefix[length]; ++length)
        name[length] = prefix[length];
    for (int shift = 60; shift >= 0 && length < SETTINGS_LOCK_NAME_SIZE - 1; shift -= 4)
        name[length++] = digits[(hash >> shift) & 0xF];
    name[length] = '\0';
}

HANDLE TakeSettingsLock(const char* path)
{
    char fullPath[MAX_PATH];
    DWORD length = GetFullPathNameA(path, MAX_PATH, fullPath, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    char name[SETTINGS_LOCK_NAME_SIZE];
    SettingsLockName(fullPath, name);
    HANDLE lock = CreateMutexA(nullptr, FALSE, name);
    if (!lock)
        return nullptr;
    // An abandoned lock was left by a process that ended inside a save; it is this one's now.
    DWORD waited = WaitForSingleObject(lock, LOCK_WAIT_MS);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return lock;
    CloseHandle(lock);
    return nullptr;
}

void ReleaseSettingsLock(HANDLE lock)
{
    if (!lock)
        return;
    ReleaseMutex(lock);
    CloseHandle(lock);
}
