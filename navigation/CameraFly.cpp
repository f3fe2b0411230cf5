#include "navigation/CameraFly.h"

bool flying;

void FlyStart()
{
}

void FlyStep()
{
}

void FlyStop()
{
}
