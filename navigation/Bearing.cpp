// The distance and the bearing from the camera's tile to the target's, as the compass shows them.
#include "navigation/Bearing.h"
#include "landmarks/Landmarks.h"
#include <cmath>

int distance;
Bearing bearing;

// The camera is taken 8 plane units above its tile's point, so dy is never 0 between distinct
// tiles. The ratios are divided in single precision and the sine is taken back from the cosine's
// angle, the sign coming from dy; the needle is drawn from exactly these values.
TargetDirection ComputeBearing(TilePos camera, TilePos target)
{
    TargetDirection direction = {0, 0, 0, {0.0f, 0.0f}};
    if (camera.x == target.x && camera.y == target.y)
        return direction;
    PlanePoint to = TileToPlane(target);
    int cameraPlaneX = TileToPlane(camera).x;
    int cameraPlaneY = 16 * camera.y + 8;
    direction.dx = to.x - cameraPlaneX;
    direction.dy = to.y - cameraPlaneY;

    double dx = direction.dx;
    double dy = direction.dy;
    double length = std::sqrt(dx * dx + dy * dy);
    direction.distance = static_cast<int>(length * 0.03125 + 0.5);

    float singleLength = static_cast<float>(length);
    float cosine = static_cast<float>(direction.dx) / singleLength;
    float directSine = static_cast<float>(direction.dy) / singleLength;
    double theta = std::acos(static_cast<double>(cosine));
    if (directSine < 0)
        theta = -theta;
    direction.bearing.cosine = cosine;
    direction.bearing.sine = static_cast<float>(std::sin(theta));
    return direction;
}

void UpdateBearing()
{
    if (!target)
        return;
    TargetDirection direction = ComputeBearing(cameraPos, TilePos{target->x, target->y});
    distance = direction.distance;
    bearing = direction.bearing;
}
