// The host's folder call; the calls that tell the host something go through the outbox.
#include "host/HostInterface.h"
#include "module/ModuleState.h"

bool HostGetModuleFolder(HINSTANCE module, char folder[MAX_PATH])
{
    folder[0] = '\0';
    if (!hostExports.getModuleFolder || moduleLifecycle == MODULE_SHUT_DOWN)
        return false;
    hostExports.getModuleFolder(module, folder);
    folder[MAX_PATH - 1] = '\0';
    return true;
}
