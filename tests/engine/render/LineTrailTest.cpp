// Line and trail renderers drawn offscreen: where the strip lands, its width and colours,
// and how it follows points, transforms and time.
#include <gtest/gtest.h>

#include <vector>

#include "Offscreen.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/render/LineRenderer.h"

using namespace Pellor;
using namespace offscreen;

namespace {

// Checks line and trail strips by reading single pixels back from a 64 x 64 screen, where world x
// lands at pixel 32 + 32 * x and y likewise. A test builds a strip with MakeLine or MakeTrail,
// runs frames and probes pixels just inside and just outside the expected edges. Drawn runs a
// frame and then reads, while Pixel reads the picture of the frame already run, so one Drawn is
// often followed by several Pixel calls. The objects live in the shared Scene, so the returned
// pointers are not the test's to free.
class LineTrail : public Offscreen {
protected:
    LineRenderer* MakeLine(std::vector<Vector3> points, float width = 0.25f, Color color = Color::red()) {
        auto* l = Scene::Get().CreateObject("line")->AddComponent<LineRenderer>();
        l->SetPositions(std::move(points));
        l->setWidth(width);
        l->setStartColor(color);
        l->setEndColor(color);
        return l;
    }
    TrailRenderer* MakeTrail(Vector3 at) {
        SceneObject* o = Scene::Get().CreateObject("trail");
        // Placed before the trail is added, so the component never sees the object at the origin
        // and no first point can land there.
        o->transform()->setPosition(at);
        auto* t = o->AddComponent<TrailRenderer>();
        t->setWidth(0.25f);
        t->setStartColor(Color::red());
        t->setEndColor(Color::red());
        return t;
    }
    // Moves the object `step` a frame for `frames` frames.
    void Move(Transform* t, Vector3 step, int frames) {
        for (int i = 0; i < frames; ++i) {
            t->setPosition(t->position() + step);
            Frame();
        }
    }
};

TEST_F(LineTrail, ALineIsAStripThroughItsPointsWithItsWidthsAndColours) {
    MakeCamera();
    LineRenderer* line = MakeLine({{-0.75f, 0, 0}, {0.75f, 0, 0}});  // pixels 8 to 56, 4 above and below
    EXPECT_EQ(Drawn(32, 32), kRed);
    EXPECT_EQ(Pixel(32, 29), kRed);
    EXPECT_EQ(Pixel(32, 38), kBlack);
    EXPECT_EQ(Pixel(32, 26), kBlack);
    EXPECT_EQ(Pixel(4, 32), kBlack) << "nothing beyond the end points";
    EXPECT_EQ(Pixel(60, 32), kBlack);

    line->setEndColor(Color::green());
    // Colour runs along the length: the centre of pixel 10 is 2.5 of 48 pixels in, about 5 % green
    // (13 of 255), and pixel 54 is about 97 % green. The limits of 25 and 230 leave room for
    // rounding.
    Color32 start = Drawn(10, 32), end = Pixel(54, 32);
    EXPECT_GT(start.r, 230);
    EXPECT_LT(start.g, 25);
    EXPECT_GT(end.g, 230);
    EXPECT_LT(end.r, 25);
    line->setStartWidth(0.5f);
    line->setEndWidth(0);
    Frame();
    // The half width shrinks from 8 pixels to 0 along the line. At x = 12 it is still about 7.2,
    // which covers row 38 (6.5 above the middle); at x = 52 it is about 0.6.
    EXPECT_EQ(Pixel(12, 38).a, 255) << "wide at the start";
    EXPECT_EQ(Pixel(12, 38).b, 0);
    EXPECT_GT(Pixel(12, 38).r, 200);
    EXPECT_EQ(Pixel(52, 38), kBlack) << "narrow at the end";
}

TEST_F(LineTrail, PositionCountKeepsOrPadsAndBadIndexesAreIgnored) {
    MakeCamera();
    LineRenderer* line = MakeLine({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    line->setPositionCount(5);
    EXPECT_EQ(line->positionCount(), 5);
    EXPECT_EQ(line->GetPosition(2), Vector3(3, 3, 3));
    EXPECT_EQ(line->GetPosition(4), Vector3(0, 0, 0)) << "padded at the origin";
    line->setPositionCount(2);
    EXPECT_EQ(line->GetPositions(), (std::vector<Vector3>{{1, 1, 1}, {2, 2, 2}})) << "the first ones kept";

    // The count is 2 here, so 2 is the first index past the end. A bad write must not grow the
    // list, and a bad read gives the origin.
    for (int bad : {-1, 2, 1 << 30}) {
        line->SetPosition(bad, {9, 9, 9});
        EXPECT_EQ(line->GetPosition(bad), Vector3(0, 0, 0)) << bad;
    }
    EXPECT_EQ(line->positionCount(), 2);
    line->SetPosition(1, {5, 5, 5});
    EXPECT_EQ(line->GetPosition(1), Vector3(5, 5, 5));

    line->setPositionCount(-3);
    EXPECT_EQ(line->positionCount(), 0);
    line->setPositionCount(INT32_MAX);
    EXPECT_EQ(line->positionCount(), LineRenderer::kMaxPositions) << "a bounded allocation";

    // No line, or a single point, draws nothing.
    line->SetPositions({});
    EXPECT_EQ(Drawn(32, 32), kBlack);
    EXPECT_EQ(Graphics::LastStats().drawCalls, 0);
    line->SetPositions({{0, 0, 0}});
    EXPECT_EQ(Drawn(32, 32), kBlack);
    EXPECT_EQ(Graphics::LastStats().drawCalls, 0);
}

TEST_F(LineTrail, LocalPointsFollowTheTransformAndWorldPointsDoNot) {
    MakeCamera();
    LineRenderer* line = MakeLine({{-0.25f, 0, 0}, {0.25f, 0, 0}});
    line->transform()->setPosition({0.5f, 0.5f, 0});
    // World space is the default: the points stay at pixels 24 to 40 around the middle although
    // the object is at (48, 48). In local space they move there with it.
    EXPECT_EQ(Drawn(32, 32), kRed);
    EXPECT_EQ(Pixel(48, 48), kBlack);
    line->setUseWorldSpace(false);
    EXPECT_EQ(Drawn(32, 32), kBlack);
    EXPECT_EQ(Pixel(48, 48), kRed);
}

TEST_F(LineTrail, TheStripFacesTheCameraFromAnySide) {
    // A line along x, seen from the front, above, below and behind: a strip lying in one
    // plane would be edge-on from above and below.
    struct View {
        Vector3 at, euler;
    } views[] = {
        {{0, 0, -10}, {0, 0, 0}}, {{0, 10, 0}, {90, 0, 0}}, {{0, -10, 0}, {-90, 0, 0}}, {{0, 0, 10}, {0, 180, 0}}};
    for (const View& v : views) {
        Camera* cam = MakeCamera(true, v.at, v.euler);
        MakeLine({{-0.75f, 0, 0}, {0.75f, 0, 0}});
        EXPECT_EQ(Drawn(32, 32), kRed) << cam->transform()->forward().y;
        EXPECT_EQ(Pixel(20, 31), kRed);
        EXPECT_EQ(Pixel(32, 40), kBlack);
        // A camera left over from the previous view would draw as well, so the scene starts empty
        // each time.
        Scene::Get().Clear();
    }
}

TEST_F(LineTrail, ALoopJoinsTheLastPointToTheFirst) {
    MakeCamera();
    LineRenderer* square = MakeLine({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}, 0.125f);
    // The corners sit at pixels 16 and 48 and the strip is 4 pixels wide. Four points give three
    // sides, left, top and right; the loop adds the fourth, from (0.5, -0.5) back to (-0.5, -0.5).
    EXPECT_EQ(Drawn(16, 32), kRed);
    EXPECT_EQ(Pixel(32, 48), kRed);
    EXPECT_EQ(Pixel(32, 16), kBlack) << "open: no bottom side";
    square->setLoop(true);
    EXPECT_EQ(Drawn(32, 16), kRed);
    EXPECT_EQ(Pixel(32, 32), kBlack);
}

TEST_F(LineTrail, ATrailFollowsTheTransformAndGoesAfterItsTime) {
    MakeCamera();
    TrailRenderer* trail = MakeTrail({-0.75f, 0, 0});
    trail->setTime(0.5f);
    trail->setMinVertexDistance(0.1f);
    Move(trail->transform(), {0.05f, 0, 0}, 30);  // to x = 0.75 in half a second
    EXPECT_EQ(Pixel(32, 32), kRed) << "passed a quarter of a second ago";
    EXPECT_EQ(Pixel(50, 32), kRed);
    EXPECT_EQ(Pixel(32, 40), kBlack);
    EXPECT_EQ(Pixel(62, 32), kBlack) << "not ahead of the object";
    // A point kept every 0.1 units, and the object's own place.
    EXPECT_GE(trail->positionCount(), 10);
    // 1.5 units at one point per 0.1 gives 15, plus the ends. Should two steps of 0.05 round to
    // just under 0.1, a point comes every third step and 1.5 / 0.15 leaves 10.
    EXPECT_LE(trail->positionCount(), 17);

    Frames(40);  // still for two thirds of a second: every point has gone
    EXPECT_LE(trail->positionCount(), 1);
    EXPECT_EQ(Pixel(32, 32), kBlack);
    EXPECT_EQ(Pixel(55, 32), kBlack);

    trail->setMinVertexDistance(0);
    Move(trail->transform(), {-0.01f, 0, 0}, 10);
    EXPECT_NEAR(trail->positionCount(), 11, 1) << "every move kept";
}

TEST_F(LineTrail, ATrailThatDoesNotEmitAddsNothingAndClearForgetsItsPoints) {
    MakeCamera();
    TrailRenderer* trail = MakeTrail({-0.75f, 0, 0});
    trail->setEmitting(false);
    // The path runs from x = -0.75 to 0.25 and so crosses pixel 32, which would be red if anything
    // had been emitted.
    Move(trail->transform(), {0.05f, 0, 0}, 20);
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_EQ(Pixel(32, 32), kBlack);

    trail->setEmitting(true);
    Move(trail->transform(), {-0.05f, 0, 0}, 20);
    EXPECT_EQ(Pixel(32, 32), kRed);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_EQ(Drawn(32, 32), kBlack) << "only the object's own place: no strip";
    // Ten steps end at x = -0.25, pixel 24, so the new strip reaches pixel 16 but not 32.
    Move(trail->transform(), {0.05f, 0, 0}, 10);
    EXPECT_EQ(Pixel(16, 32), kRed) << "the new trail starts where Clear left it";
    EXPECT_EQ(Pixel(32, 32), kBlack) << "the old one is gone";

    // Switching the object off and on starts a new trail where it reappears.
    trail->sceneObject()->SetActive(false);
    trail->transform()->setPosition({0.75f, 0.5f, 0});
    trail->sceneObject()->SetActive(true);
    // Pixel (40, 40) is halfway between the old place at (24, 32) and the new one at (56, 48),
    // right where a joining strip would pass.
    EXPECT_EQ(Drawn(40, 40), kBlack) << "no streak from where it was";
}

}  // namespace
