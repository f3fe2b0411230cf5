// The distance and bearing from the camera to the target, and how position reports move them.
#include "navigation/Bearing.h"
#include "navigation/Positions.h"
#include "navigation/CameraFly.h"
#include "landmarks/Landmarks.h"
#include <gtest/gtest.h>

namespace {

struct BearingCase {
    TilePos camera;
    TilePos target;
    int dx;
    int dy;
    int distance;
    float cosine;
    float sine;
};

const float SINGLE_ROUNDING = 1e-5f;

// A module at rest: no flight, the given target, and values no computation produces.
class PositionReport : public testing::Test {
protected:
    Landmark landmark = {11, 10};

    void SetUp() override
    {
        flying = false;
        target = nullptr;
        playerPos = {0, 0};
        cameraPos = {0, 0};
        distance = -7;
        bearing = {0.5f, -0.25f};
    }
    void TearDown() override { target = nullptr; }
};

}

TEST(Bearing, FromCameraToTargetInThePlane)
{
    const BearingCase cases[] = {
        {{10, 10}, {11, 10}, 62, 8, 2, 0.99178f, 0.12797f},
        {{10, 11}, {11, 11}, 62, 8, 2, 0.99178f, 0.12797f},
        {{10, 10}, {9, 10}, -62, 8, 2, -0.99178f, 0.12797f},
        {{10, 10}, {10, 12}, 0, 40, 1, 0.0f, 1.0f},
        {{10, 10}, {10, 8}, 0, -24, 1, 0.0f, -1.0f},
        {{10, 10}, {10, 11}, -31, 24, 1, -0.79072f, 0.61217f},
        {{0, 0}, {199, 199}, 62 * 198 + 31, 16 * 199 + 8, 397, 0.967972f, 0.251058f},
        {{10, 10}, {10, 10}, 0, 0, 0, 0.0f, 0.0f},
        {{-5, -3}, {-5, -3}, 0, 0, 0, 0.0f, 0.0f},
        // Negative rows: -1 is odd and -2 even, as for positive ones.
        {{0, -1}, {-1, -2}, -31, -8, 1, -0.968277f, -0.249878f},
        {{3, 3}, {-2, -7}, -310, -152, 11, -0.897876f, -0.440249f},
        // dx squared leaves 32 bits; the single-precision cosine rounds to 1, so the sine is 0.
        {{-32768, 0}, {32767, 0}, 62 * 65535, 8, 126974, 1.0f, 0.0f},
    };
    for (const BearingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera (" << c.camera.x << ", " << c.camera.y << "), target ("
                                        << c.target.x << ", " << c.target.y << ")");
        TargetDirection direction = ComputeBearing(c.camera, c.target);
        EXPECT_EQ(c.dx, direction.dx);
        EXPECT_EQ(c.dy, direction.dy);
        EXPECT_EQ(c.distance, direction.distance);
        EXPECT_NEAR(c.cosine, direction.bearing.cosine, SINGLE_ROUNDING);
        EXPECT_NEAR(c.sine, direction.bearing.sine, SINGLE_ROUNDING);
    }
}

// Exact bits where the single-precision route differs from the double one: the cosine from the
// length rounded to single, the sine from the cosine's angle rather than dy / length.
TEST(Bearing, TheRatiosAreTakenInSinglePrecision)
{
    TargetDirection nextRow = ComputeBearing({10, 10}, {10, 11});
    EXPECT_EQ(-0.7907237410545349f, nextRow.bearing.cosine) << "not (float)(dx / length), -0.79072368";
    EXPECT_EQ(0.6121731400489807f, nextRow.bearing.sine) << "not (float)(dy / length), 0.6121732";
    TargetDirection distant = ComputeBearing({0, 0}, {199, 199});
    EXPECT_EQ(0.9679721593856812f, distant.bearing.cosine);
    EXPECT_EQ(0.25105756521224976f, distant.bearing.sine);
    EXPECT_EQ(0.1279715597629547f, ComputeBearing({10, 10}, {11, 10}).bearing.sine) << "not 0.12797134";
}

TEST_F(PositionReport, WithoutATargetBothTilesMoveAndTheBearingStays)
{
    SetPlayerPos(4, 5);
    EXPECT_EQ(4, playerPos.x);
    EXPECT_EQ(5, playerPos.y);
    EXPECT_EQ(4, cameraPos.x);
    EXPECT_EQ(5, cameraPos.y);
    EXPECT_EQ(-7, distance);
    EXPECT_EQ(0.5f, bearing.cosine);
    EXPECT_EQ(-0.25f, bearing.sine);
}

TEST_F(PositionReport, WhileNotFlyingTheCameraFollowsAndTheBearingIsRecomputed)
{
    target = &landmark;
    SetPlayerPos(10, 10);
    EXPECT_EQ(10, cameraPos.x);
    EXPECT_EQ(10, cameraPos.y);
    EXPECT_EQ(2, distance);
    EXPECT_NEAR(0.99178f, bearing.cosine, SINGLE_ROUNDING);
    EXPECT_NEAR(0.12797f, bearing.sine, SINGLE_ROUNDING);

    SetPlayerPos(11, 10);
    EXPECT_EQ(0, distance);
    EXPECT_EQ(0.0f, bearing.cosine);
    EXPECT_EQ(0.0f, bearing.sine);

    // 65535 as reported is the tile -1.
    SetPlayerPos(65535, 10);
    EXPECT_EQ(-1, cameraPos.x);
    EXPECT_EQ(23, distance);
}

TEST_F(PositionReport, TheBearingIsMeasuredFromTheCameraNotThePlayer)
{
    target = &landmark;
    playerPos = {0, 0};
    cameraPos = {10, 10};
    UpdateBearing();
    EXPECT_EQ(2, distance);
    EXPECT_NEAR(0.99178f, bearing.cosine, SINGLE_ROUNDING);
}
