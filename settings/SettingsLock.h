// Two game clients may run from one installation and save into one folder at the same moment:
// each module holds the folder's lock, a mutex named after the file's full path, while it reads
// or replaces the file, so that neither replace meets the other's file still open.
#pragma once
#include <windows.h>

// The lock's name for the file's path: the same for every spelling of one path that differs only
// in the case of its letters. The name holds 30 characters and the NUL.
const size_t SETTINGS_LOCK_NAME_SIZE = 31;
void SettingsLockName(const char* fullPath, char name[SETTINGS_LOCK_NAME_SIZE]);

// Null when the lock cannot be had in time; the file is then used without it.
HANDLE TakeSettingsLock(const char* path);
void ReleaseSettingsLock(HANDLE lock);
