// The line-strip mesh: the quads it builds from its points, and how the points change.
#include <gtest/gtest.h>

#include <vector>

#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "scene/ULineRenderer.h"

using Pellor::Vector3;
using Varnix::ULineRenderer;

namespace {

// Every test starts from a new object whose filter, renderer and line are built here, and the
// scene is cleared afterwards, so points and settings from one test do not reach the next. The
// checks read the mesh through the filter, which is where a renderer would find it.
class LineStrip : public ::testing::Test {
protected:
    void SetUp() override {
        Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject("line");
        filter = o->AddComponent<Pellor::MeshFilter>();
        o->AddComponent<Pellor::MeshRenderer>();
        // The line goes on last: the first test expects its mesh to be on the filter with no
        // further call, so the filter has to exist by then.
        line = o->AddComponent<ULineRenderer>();
    }
    void TearDown() override { Pellor::Scene::Get().Clear(); }
    const Pellor::Mesh& mesh() const { return *filter->sharedMesh(); }
    // Quads share no vertices, not even at a corner of the strip, so the vertex count divides
    // exactly by four.
    int quads() const { return mesh().vertexCount() / 4; }
    // The sideways extent of quad q: the distance between its left and right edges.
    float quadWidth(int q) const {
        // Vertex 4q is the left start and 4q + 3 the right start. In the first test these are (-1,
        // 0, 0) and (1, 0, 0), a distance of 2, which is the width set there.
        const auto& v = mesh().vertices();
        return (v[static_cast<size_t>(4 * q)] - v[static_cast<size_t>(4 * q + 3)]).magnitude();
    }
    Pellor::MeshFilter* filter = nullptr;
    ULineRenderer* line = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(LineStrip, ASegmentIsAFlatQuadAcrossItsDirection) {
    ASSERT_NE(filter->sharedMesh(), nullptr) << "enabling builds the (empty) mesh onto the holder";
    EXPECT_EQ(filter->sharedMesh(), line->mesh());
    line->width = 2;
    std::vector<Vector3> pts = {{0, 0, 0}, {0, 0, 4}};
    line->VX_SetPositions(pts);
    const auto& v = mesh().vertices();
    ASSERT_EQ(v.size(), 4u);
    // Forward along +z: turning -90 degrees about y points to -x, +90 to +x.
    ExpectNear(v[0], {-1, 0, 0});
    ExpectNear(v[1], {-1, 0, 4});
    ExpectNear(v[2], {1, 0, 4});
    ExpectNear(v[3], {1, 0, 0});
    // The corners run left start, left end, right end, right start. The two triangles share the
    // diagonal from 0 to 2, and the order of the indices fixes which side faces out.
    EXPECT_EQ(mesh().triangles(), (std::vector<int32_t>{3, 0, 2, 2, 0, 1}));
    const auto& uv = mesh().uv();
    ASSERT_EQ(uv.size(), 4u);
    // Corner 0 is the left start and corner 2 the right end, so u falls from 1 to 0 going left to
    // right, and v rises from 0 to 1 along the segment.
    EXPECT_EQ(uv[0], (Pellor::Vector2{1, 0}));
    EXPECT_EQ(uv[2], (Pellor::Vector2{0, 1}));
}

TEST_F(LineStrip, QuadsPerShape) {
    struct Case {
        const char* what;
        std::vector<Vector3> points;
        std::vector<float> widths;  // of each quad
    } cases[] = {
        {"one point", {{1, 2, 3}}, {}},
        {"two equal points", {{1, 0, 1}, {1, 0, 1}}, {0}},
        {"a vertical segment", {{0, 0, 0}, {0, 5, 0}}, {0}},
        {"a right angle", {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}}, {1, 1}},
        {"the ray's chain p0 h1 h1 h2", {{0, 0, 0}, {0, 0, 3}, {0, 0, 3}, {3, 0, 3}}, {1, 0, 1}},
    };
    // The same line takes all the cases in turn, so each also checks that a new set of points
    // replaces the old quads. N points give N - 1 quads: a segment with no length, or with no
    // direction on the ground, keeps its quad at width 0, so quad q still belongs to segment q.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line->VX_SetPositions(c.points);
        ASSERT_EQ(quads(), static_cast<int>(c.widths.size()));
        EXPECT_EQ(mesh().triangles().size(), c.widths.size() * 6);
        for (size_t q = 0; q < c.widths.size(); ++q) EXPECT_NEAR(quadWidth(static_cast<int>(q)), c.widths[q], 1e-5f);
    }
    // The right angle's quads are not joined: the second starts where the first ends, across.
    line->VX_SetPositions(cases[3].points);
    // Vertex 1 is the left end of the first quad: heading +z, left is -x, half of width 1 away.
    // Vertex 4 is the left start of the second: heading +x, left is +z, hence z = 2 + 0.5.
    ExpectNear(mesh().vertices()[1], {-0.5f, 0, 2});
    ExpectNear(mesh().vertices()[4], {0, 0, 2.5f});
    line->VX_Clear();
    EXPECT_EQ(mesh().vertexCount(), 0);
    line->VX_SetPositions({});
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(LineStrip, WorldPointsArePlacedRelativeToTheObjectAtBuildTime) {
    line->transform()->setPosition({10, 0, 0});
    line->VX_SetPositions(std::vector<Vector3>{{10, 0, 0}, {10, 0, 2}});
    // World x 10 less the object's 10 is 0, and half the width to the left gives -0.5.
    ExpectNear(mesh().vertices()[0], {-0.5f, 0, 0});
    line->transform()->setPosition({20, 0, 0});
    // The strip moves with its object until it is rebuilt.
    ExpectNear(mesh().vertices()[0], {-0.5f, 0, 0});
    // Now the points are taken as local, so the object's place at 20 plays no part: 10 - 0.5 =
    // 9.5.
    line->useWorldSpace = false;
    line->VX_SetDirty();
    ExpectNear(mesh().vertices()[0], {9.5f, 0, 0});
}

TEST_F(LineStrip, PointCountAndSinglePoints) {
    std::vector<Vector3> five = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    line->VX_SetPositions(five);
    ASSERT_EQ(line->positionCount(), 5);
    line->setPositionCount(2);
    EXPECT_EQ(line->positions(), (std::vector<Vector3>{{0, 0, 0}, {4, 0, 0}})) << "the first and the last remain";
    EXPECT_EQ(quads(), 4) << "writing the count does not rebuild";
    line->setPositionCount(5);
    // Growing again adds zero points at the end; the three points dropped before do not come back.
    EXPECT_EQ(line->positions(), (std::vector<Vector3>{{0, 0, 0}, {4, 0, 0}, {}, {}, {}}));
    line->setPositionCount(-3);
    EXPECT_EQ(line->positionCount(), 5) << "a negative count is ignored";
    line->setPositionCount(0);
    EXPECT_EQ(line->positionCount(), 0);

    // One point, then index 1: a copy of it is appended and set.
    line->VX_SetPositions(std::vector<Vector3>{{1, 0, 0}});
    line->VX_SetPosition(1, {1, 0, 5});
    EXPECT_EQ(line->positions(), (std::vector<Vector3>{{1, 0, 0}, {1, 0, 5}}));
    EXPECT_EQ(quads(), 1);
    line->VX_SetPosition(3, {4, 0, 5});
    // Index 3 on a line of two points first repeats the last point until the index exists, then
    // sets it. Index 2 therefore stays a copy of (1, 0, 5).
    EXPECT_EQ(line->positions(), (std::vector<Vector3>{{1, 0, 0}, {1, 0, 5}, {1, 0, 5}, {4, 0, 5}}));
    // A negative index is ignored; an empty line is padded with the new point itself.
    line->VX_SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line->positionCount(), 4);
    line->VX_Clear();
    line->VX_SetPosition(2, {7, 0, 0});
    EXPECT_EQ(line->positions(), (std::vector<Vector3>{{7, 0, 0}, {7, 0, 0}, {7, 0, 0}}));
    // Setting a point rebuilds at once, unlike setting the count. Three equal points make two
    // segments, both without width.
    EXPECT_EQ(quads(), 2);
    EXPECT_NEAR(quadWidth(0), 0, 1e-6f);
}

}  // namespace
