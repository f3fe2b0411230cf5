#include "tests/support/host/StartingThreads.h"
#include <windows.h>
#include <tlhelp32.h>

namespace {

// The threads that have reached the program's thread-attach callback, which Wine calls in a new
// thread only once its own start-up of the thread is done. Plain data, so that a thread a library
// starts before the program's constructors have run is counted too.
const int MOST_THREADS = 1024;
SRWLOCK startedLock = SRWLOCK_INIT;
DWORD started[MOST_THREADS];
int startedCount;

void NTAPI NoteThreadStartOrEnd(PVOID, DWORD reason, PVOID)
{
    const DWORD thread = GetCurrentThreadId();
    AcquireSRWLockExclusive(&startedLock);
    if (reason == DLL_THREAD_ATTACH && startedCount < MOST_THREADS) {
        started[startedCount++] = thread;
    } else if (reason == DLL_THREAD_DETACH) {
        for (int i = 0; i < startedCount; ++i)
            if (started[i] == thread) {
                started[i] = started[--startedCount];
                break;
            }
    }
    ReleaseSRWLockExclusive(&startedLock);
}

bool HasStarted(DWORD thread)
{
    AcquireSRWLockShared(&startedLock);
    bool found = false;
    for (int i = 0; i < startedCount && !found; ++i)
        found = started[i] == thread;
    ReleaseSRWLockShared(&startedLock);
    return found;
}

bool AnotherThreadIsStarting()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    const DWORD process = GetCurrentProcessId();
    const DWORD self = GetCurrentThreadId();
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    bool starting = false;
    for (BOOL more = Thread32First(snapshot, &entry); more && !starting; more = Thread32Next(snapshot, &entry))
        starting = entry.th32OwnerProcessID == process && entry.th32ThreadID != self && !HasStarted(entry.th32ThreadID);
    CloseHandle(snapshot);
    return starting;
}

}

// The loader calls each callback between the C runtime's .CRT$XLA and .CRT$XLZ for every thread.
#ifdef _MSC_VER
#pragma comment(linker, "/INCLUDE:__tls_used")
#pragma comment(linker, "/INCLUDE:_tandrelNoteThreadStartOrEnd")
#pragma const_seg(".CRT$XLT")
extern "C" const PIMAGE_TLS_CALLBACK tandrelNoteThreadStartOrEnd = NoteThreadStartOrEnd;
#pragma const_seg()
#else
extern "C" __attribute__((used, section(".CRT$XLT"))) const PIMAGE_TLS_CALLBACK tandrelNoteThreadStartOrEnd =
    NoteThreadStartOrEnd;
#endif

void WaitForStartingThreads()
{
    const ULONGLONG giveUp = GetTickCount64() + 10000;
    while (AnotherThreadIsStarting() && GetTickCount64() < giveUp)
        Sleep(1);
}
