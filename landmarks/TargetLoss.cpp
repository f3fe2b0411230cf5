#include "landmarks/TargetLoss.h"
#include "landmarks/Landmarks.h"
#include "host/HostInterface.h"
#include "navigation/CameraFly.h"
#include "windows/ListWindow.h"
#include "windows/Resource.h"

// The target is dropped before its row is deleted, so the list view's notification for that
// row finds no target left to clear.
void DropLostTarget()
{
    target = nullptr;
    if (IsWindow(listWindow))
        EnableWindow(GetDlgItem(listWindow, IDC_FLY), FALSE);
    if (flying)
        FlyStop();
    HostSendToClient("\n(<> Tandrel: Target disappeared!\n");
}
