#include "landmarks/TargetLoss.h"
#include "landmarks/Landmarks.h"
#include "host/HostInterface.h"
#include "host/HostOutbox.h"
#include "navigation/CameraFly.h"
#include "landmarks/ListSync.h"

void DropLostTarget()
{
    if (IsWindow(listWindow))
        OfferFlight(false);
    // The flight's way home and the notice are one answer: nothing the host does while they go
    // out comes between them.
    HoldHostCalls();
    if (flying)
        FlyStop();
    HostSendToClient("\n(<> Tandrel: Target disappeared!\n");
    ReleaseHostCalls();
}
