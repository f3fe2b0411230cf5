#include "tests/support/imports/FaultInjection.h"
#include "tests/support/imports/ImportHooks.h"
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>

FaultInjection* FaultInjection::active;

namespace {

// The next function of each chain, which the calls let through are passed on to.
struct Originals {
    HPEN(WINAPI* createPen)(int, int, COLORREF);
    HBRUSH(WINAPI* createSolidBrush)(COLORREF);
    HFONT(WINAPI* createFontIndirectA)(const LOGFONTA*);
    int(WINAPI* enumFontFamiliesExA)(HDC, LPLOGFONTA, FONTENUMPROCA, LPARAM, DWORD);
    HGDIOBJ(WINAPI* selectObject)(HDC, HGDIOBJ);
    HGDIOBJ(WINAPI* getStockObject)(int);
    HDC(WINAPI* getDC)(HWND);
    HWND(WINAPI* createDialogParamA)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);
    UINT_PTR(WINAPI* setTimer)(HWND, UINT_PTR, UINT, TIMERPROC);
    BOOL(WINAPI* postMessageA)(HWND, UINT, WPARAM, LPARAM);
    LRESULT(WINAPI* sendMessageA)(HWND, UINT, WPARAM, LPARAM);
    int(WINAPI* messageBoxA)(HWND, LPCSTR, LPCSTR, UINT);
    HANDLE(WINAPI* createFileA)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
    BOOL(WINAPI* readFile)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
    BOOL(WINAPI* writeFile)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
    BOOL(WINAPI* flushFileBuffers)(HANDLE);
    BOOL(WINAPI* moveFileExA)(LPCSTR, LPCSTR, DWORD);
    BOOL(WINAPI* deleteFileA)(LPCSTR);
    DWORD(WINAPI* getFileAttributesA)(LPCSTR);
    void* (*malloc)(size_t);
};
Originals real;

#define REFUSED(function) (FaultInjection::active && \
    FaultInjection::active->Refuse(function, __builtin_return_address(0)))

HPEN WINAPI FaultyCreatePen(int style, int width, COLORREF colour)
{
    if (REFUSED("CreatePen"))
        return nullptr;
    return real.createPen(style, width, colour);
}

HBRUSH WINAPI FaultyCreateSolidBrush(COLORREF colour)
{
    if (REFUSED("CreateSolidBrush"))
        return nullptr;
    return real.createSolidBrush(colour);
}

HFONT WINAPI FaultyCreateFontIndirectA(const LOGFONTA* font)
{
    if (REFUSED("CreateFontIndirectA"))
        return nullptr;
    return real.createFontIndirectA(font);
}

// A system without the face reports none: the callback is never called.
int WINAPI FaultyEnumFontFamiliesExA(HDC dc, LPLOGFONTA font, FONTENUMPROCA callback, LPARAM data, DWORD flags)
{
    if (REFUSED("EnumFontFamiliesExA"))
        return 1;
    return real.enumFontFamiliesExA(dc, font, callback, data, flags);
}

HGDIOBJ WINAPI FaultySelectObject(HDC dc, HGDIOBJ object)
{
    if (REFUSED("SelectObject"))
        return nullptr;
    return real.selectObject(dc, object);
}

HGDIOBJ WINAPI FaultyGetStockObject(int which)
{
    if (REFUSED("GetStockObject"))
        return nullptr;
    return real.getStockObject(which);
}

HDC WINAPI FaultyGetDC(HWND window)
{
    if (REFUSED("GetDC"))
        return nullptr;
    return real.getDC(window);
}

HWND WINAPI FaultyCreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM data)
{
    if (REFUSED("CreateDialogParamA")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return real.createDialogParamA(instance, name, owner, procedure, data);
}

UINT_PTR WINAPI FaultySetTimer(HWND window, UINT_PTR id, UINT delay, TIMERPROC procedure)
{
    if (REFUSED("SetTimer")) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return 0;
    }
    return real.setTimer(window, id, delay, procedure);
}

BOOL WINAPI FaultyPostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (REFUSED("PostMessageA")) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return real.postMessageA(window, message, wParam, lParam);
}

// Only the messages that add an entry to a control can be refused; the rest pass uncounted.
LRESULT WINAPI FaultySendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const char* name = message == LVM_INSERTITEMA ? "SendMessageA(LVM_INSERTITEMA)"
                     : message == LVM_INSERTCOLUMNA ? "SendMessageA(LVM_INSERTCOLUMNA)"
                     : message == CB_ADDSTRING ? "SendMessageA(CB_ADDSTRING)"
                     : nullptr;
    if (name && REFUSED(name))
        return -1;
    return real.sendMessageA(window, message, wParam, lParam);
}

int WINAPI FaultyMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    if (FaultInjection::active)
        FaultInjection::active->NoteBox(text);
    if (REFUSED("MessageBoxA")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return real.messageBoxA(owner, text, caption, style);
}

HANDLE WINAPI FaultyCreateFileA(LPCSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security,
                                DWORD disposition, DWORD flags, HANDLE model)
{
    if (REFUSED("CreateFileA")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return real.createFileA(path, access, sharing, security, disposition, flags, model);
}

BOOL WINAPI FaultyReadFile(HANDLE file, LPVOID bytes, DWORD size, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (REFUSED("ReadFile")) {
        if (read)
            *read = 0;
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }
    return real.readFile(file, bytes, size, read, overlapped);
}

BOOL WINAPI FaultyWriteFile(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (REFUSED("WriteFile")) {
        if (written)
            *written = 0;
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return real.writeFile(file, bytes, size, written, overlapped);
}

BOOL WINAPI FaultyFlushFileBuffers(HANDLE file)
{
    if (REFUSED("FlushFileBuffers")) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return real.flushFileBuffers(file);
}

BOOL WINAPI FaultyMoveFileExA(LPCSTR from, LPCSTR to, DWORD flags)
{
    if (REFUSED("MoveFileExA")) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    BOOL moved = real.moveFileExA(from, to, flags);
    if (moved && FaultInjection::active)
        FaultInjection::active->NoteMoveDone();
    return moved;
}

BOOL WINAPI FaultyDeleteFileA(LPCSTR path)
{
    if (REFUSED("DeleteFileA")) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    return real.deleteFileA(path);
}

DWORD WINAPI FaultyGetFileAttributesA(LPCSTR path)
{
    if (REFUSED("GetFileAttributesA")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_FILE_ATTRIBUTES;
    }
    return real.getFileAttributesA(path);
}

void* FaultyMalloc(size_t size)
{
    if (REFUSED("malloc")) {
        errno = ENOMEM;
        return nullptr;
    }
    return real.malloc(size);
}

#undef REFUSED

template <typename Function>
void Take(HMODULE module, const char* library, const char* name, Function replacement, Function& next)
{
    HookImport(module, library, name, ImportLayer::REFUSAL, replacement, &next);
}

}

FaultInjection::FaultInjection()
{
    active = this;
}

FaultInjection::~FaultInjection()
{
    if (active == this)
        active = nullptr;
}

void FaultInjection::Install(HMODULE loaded)
{
    active = this;
    module = loaded;
    Take(module, "gdi32.dll", "CreatePen", FaultyCreatePen, real.createPen);
    Take(module, "gdi32.dll", "CreateSolidBrush", FaultyCreateSolidBrush, real.createSolidBrush);
    Take(module, "gdi32.dll", "CreateFontIndirectA", FaultyCreateFontIndirectA, real.createFontIndirectA);
    Take(module, "gdi32.dll", "EnumFontFamiliesExA", FaultyEnumFontFamiliesExA, real.enumFontFamiliesExA);
    Take(module, "gdi32.dll", "SelectObject", FaultySelectObject, real.selectObject);
    Take(module, "gdi32.dll", "GetStockObject", FaultyGetStockObject, real.getStockObject);
    Take(module, "user32.dll", "GetDC", FaultyGetDC, real.getDC);
    Take(module, "user32.dll", "CreateDialogParamA", FaultyCreateDialogParamA, real.createDialogParamA);
    Take(module, "user32.dll", "SetTimer", FaultySetTimer, real.setTimer);
    Take(module, "user32.dll", "PostMessageA", FaultyPostMessageA, real.postMessageA);
    Take(module, "user32.dll", "SendMessageA", FaultySendMessageA, real.sendMessageA);
    Take(module, "user32.dll", "MessageBoxA", FaultyMessageBoxA, real.messageBoxA);
    Take(module, "kernel32.dll", "CreateFileA", FaultyCreateFileA, real.createFileA);
    Take(module, "kernel32.dll", "ReadFile", FaultyReadFile, real.readFile);
    Take(module, "kernel32.dll", "WriteFile", FaultyWriteFile, real.writeFile);
    Take(module, "kernel32.dll", "FlushFileBuffers", FaultyFlushFileBuffers, real.flushFileBuffers);
    Take(module, "kernel32.dll", "MoveFileExA", FaultyMoveFileExA, real.moveFileExA);
    Take(module, "kernel32.dll", "DeleteFileA", FaultyDeleteFileA, real.deleteFileA);
    Take(module, "kernel32.dll", "GetFileAttributesA", FaultyGetFileAttributesA, real.getFileAttributesA);
    Take(module, "msvcrt.dll", "malloc", FaultyMalloc, real.malloc);
}

void FaultInjection::Arm(Mode armed, unsigned nth)
{
    mode = armed;
    n = nth;
    calls = 0;
    refusals = 0;
    step.clear();
    firstRefusal.clear();
    sequence.clear();
    refusedIn.clear();
    boxesIn.clear();
    movesIn.clear();
}

bool FaultInjection::Refuse(const char* function, void* returnAddress)
{
    ++calls;
    unsigned offset = static_cast<unsigned>(reinterpret_cast<UINT_PTR>(returnAddress) -
                                            reinterpret_cast<UINT_PTR>(module));
    ++sites[{function, offset}];
    sequence.push_back({function, offset});
    bool refuse = (mode == FAIL_NTH && calls == n) || (mode == FAIL_FROM_NTH && calls >= n);
    if (!refuse)
        return false;
    if (refusals++ == 0) {
        char at[32];
        snprintf(at, sizeof at, " at +0x%x in ", offset);
        firstRefusal = function + std::string(at) + step;
    }
    ++refusedIn[{function, step}];
    return true;
}

void FaultInjection::NoteBox(const char* text)
{
    ++boxesIn[{text ? text : "", step}];
}

void FaultInjection::NoteMoveDone()
{
    ++movesIn[step];
}

unsigned FaultInjection::RefusalsOf(const std::string& function, const std::string& inStep) const
{
    unsigned found = 0;
    for (const auto& entry : refusedIn)
        if (entry.first.first == function && (inStep.empty() || entry.first.second == inStep))
            found += entry.second;
    return found;
}

unsigned FaultInjection::BoxesTried(const std::string& text, const std::string& inStep) const
{
    auto found = boxesIn.find({text, inStep});
    return found == boxesIn.end() ? 0 : found->second;
}

unsigned FaultInjection::MovesDone(const std::string& inStep) const
{
    auto found = movesIn.find(inStep);
    return found == movesIn.end() ? 0 : found->second;
}
