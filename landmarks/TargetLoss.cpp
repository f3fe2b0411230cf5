#include "landmarks/TargetLoss.h"
#include "landmarks/Landmarks.h"
#include "host/HostInterface.h"
#include "navigation/CameraFly.h"
#include "windows/ListWindow.h"
#include "windows/Resource.h"

void DropLostTarget()
{
    if (IsWindow(listWindow))
        EnableWindow(GetDlgItem(listWindow, IDC_FLY), FALSE);
    if (flying)
        FlyStop();
    HostSendToClient("\n(<> Tandrel: Target disappeared!\n");
}
