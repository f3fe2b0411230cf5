// The host functions the module calls, each skipped when the host left its slot empty.
#include "host/HostInterface.h"

void HostSetActive(HINSTANCE module, unsigned flag)
{
    if (hostExports.setActive)
        hostExports.setActive(module, flag);
}

bool HostGetModuleFolder(HINSTANCE module, char folder[MAX_PATH])
{
    folder[0] = '\0';
    if (!hostExports.getModuleFolder)
        return false;
    hostExports.getModuleFolder(module, folder);
    folder[MAX_PATH - 1] = '\0';
    return true;
}

void HostSendToClient(const char* text)
{
    if (hostExports.sendToClient)
        hostExports.sendToClient(text);
}
