// The Windows entry point: remembers the module's instance, whose resources hold the dialogs, and
// gives back what the language runtime linked into the module took for itself at load.
#include "module/ModuleState.h"
#include <cstddef>  // defines __GLIBCXX__ when the C++ runtime is the GNU one

#ifdef __GLIBCXX__
// That runtime's release of its own blocks; no header declares it.
namespace __gnu_cxx {
void __freeres() noexcept;
}
#endif

HINSTANCE moduleInstance;

// cppcheck-suppress constParameter ; the loader calls the entry point by this signature
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        moduleInstance = instance;
        DisableThreadLibraryCalls(instance);
    }
#ifdef __GLIBCXX__
    // At start-up the runtime reserves a pool of about 19 KB for exceptions thrown when the heap
    // is exhausted and never frees it, so a host that reloads its modules would lose one with
    // every unload. Nothing of the module throws after this point. At process exit (reserved not
    // null) the system takes the whole heap back, and threads it stopped may have been using
    // the pool.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr)
        __gnu_cxx::__freeres();
#endif
    return TRUE;
}
