// The Windows entry point: remembers the module's instance, whose resources hold the dialogs.
#include "module/ModuleState.h"

HINSTANCE moduleInstance;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        moduleInstance = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
