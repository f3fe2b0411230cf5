// Binding to the host's support library, which the host has already loaded into the process.
#include "host/HostInterface.h"

HostInfo hostInfo;
HostExports hostExports;

namespace {

const char HOST_LIBRARY[] = "QuorvaneModule.dll";

typedef void(__stdcall* FillFunction)(void* record);

void CallHostFill(const char* entryPoint, void* record)
{
    HMODULE library = GetModuleHandleA(HOST_LIBRARY);
    if (!library)
        return;
    FillFunction fill = reinterpret_cast<FillFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, entryPoint)));
    if (fill)
        fill(record);
}

// A host that cannot tell its version is taken to be older than the oldest supported one.
unsigned HostVersion()
{
    return hostExports.version ? hostExports.version() : 0;
}

}

void BindToHost()
{
    CallHostFill("FillQuorInfo", &hostInfo);
    CallHostFill("FillQuorExports", &hostExports);
}

void WarnAboutOldHost()
{
    if (HostVersion() < OLDEST_SUPPORTED_HOST_VERSION)
        MessageBoxA(gameWindow, "Warning: Tandrel is intended for proxy versions 1313 and above only.",
                    "Careful.", MB_OK | MB_ICONEXCLAMATION);
}
