// Small scenes drawn offscreen and probed pixel by pixel.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/ValueArgs.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "support/TempFolder.h"

using namespace Pellor;

namespace Pellor {
// Readable colours in failure messages.
inline void PrintTo(Color32 c, std::ostream* o) {
    *o << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace Pellor

namespace {

// Draws small scenes offscreen and checks single pixels, draw statistics, log messages and error
// results of the rendering classes. The helpers of Render put objects into the shared Scene; Frame
// advances the engine, and the screen is drawn when a pixel is first read after it, so statistics
// are looked at after a Pixel or Drawn call. World x lands at pixel 32 + 32 * x, and y likewise
// from the bottom row up, unless a test changes the camera or the target. Loops that build a scene
// per case clear it at the end, as leftover cameras and objects would be drawn too.
constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255};

std::shared_ptr<Texture2D> Solid(Color32 c, int w = 4, int h = 4) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->Fill(c);
    // Fill changes the pixels in memory; Apply is what brings them to the drawn texture.
    t->Apply();
    return t;
}

// A 64 x 64 screen seen by an orthographic camera 2 units high (32 pixels a unit), blue behind.
class Render : public ::testing::Test {
protected:
    void SetUp() override {
        Device::SetScreenSize(64, 64);
        // The handler holds this, so TearDown must take it away before the fixture is gone.
        // Messages arrive as views and are stored as strings, which keeps them valid for later
        // checks.
        Log::SetHandler([this](std::string_view m, std::string_view, LogKind) { m_Log.emplace_back(m); });
    }
    void TearDown() override {
        Scene::Get().Clear();
        // The active render target is shared between tests; left set, the next one would start
        // with it.
        RenderTexture::setActive(nullptr);
        Log::SetHandler(nullptr);
    }

    Camera* MakeCamera(bool orthographic = true, Vector3 at = {0, 0, -10}) {
        SceneObject* o = Scene::Get().CreateObject("camera");
        o->transform()->setPosition(at);
        auto* c = o->AddComponent<Camera>();
        c->setOrthographic(orthographic);
        c->setOrthographicSize(1);
        // Blue tells a cleared background apart from the black of a screen no camera has drawn to.
        c->setBackgroundColor(kBlue.ToColor());
        return c;
    }
    // A sprite one unit square (a 4-pixel texture at 4 pixels a unit), centred on `at`.
    SpriteRenderer* MakeSprite(std::shared_ptr<Texture2D> tex, Vector3 at, int order = 0, Rect cell = {0, 0, 4, 4}) {
        SceneObject* o = Scene::Get().CreateObject("sprite");
        o->transform()->setPosition(at);
        auto* r = o->AddComponent<SpriteRenderer>();
        // Pixels per unit is the cell's width, so a sprite is one unit wide for any cell; a 2 x 1
        // cell then stands half a unit high.
        r->setSprite(Sprite::Create(std::move(tex), cell, {0.5f, 0.5f}, cell.width));
        r->setSortingOrder(order);
        return r;
    }
    MeshRenderer* MakeQuad(std::shared_ptr<Material> m, Vector3 at, float half = 0.5f) {
        auto mesh = std::make_shared<Mesh>();
        mesh->setVertices({{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}});
        mesh->setUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        // Both triangles run clockwise as seen from the camera on the -z side. That is the front;
        // the other way round, a shader that culls backs would drop them.
        mesh->setTriangles({0, 1, 2, 2, 3, 0});
        SceneObject* o = Scene::Get().CreateObject("quad");
        o->transform()->setPosition(at);
        o->AddComponent<MeshFilter>()->setSharedMesh(mesh);
        auto* r = o->AddComponent<MeshRenderer>();
        r->setSharedMaterial(std::move(m));
        return r;
    }
    // Runs a frame; the first read of the screen in it draws it.
    void Frame() { Engine::Get().Frame(1.0f / 60); }
    Color32 Pixel(int x, int y) {
        std::vector<Color32> px;
        int w = 0, h = 0;
        if (!Graphics::ReadPixels(nullptr, x, y, 1, 1, px, w, h) || px.empty()) return {};
        return px[0];
    }
    Color32 Drawn(int x, int y) {
        Frame();
        return Pixel(x, y);
    }
    bool Logged(const std::string& part) const {
        // Searches all messages since SetUp, and the list is never emptied within a test, so the
        // text looked for must be one that no earlier step logs.
        for (const auto& l : m_Log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> m_Log;
};

TEST_F(Render, SpritesAppearWhereTheCameraSeesThemWithYUpAndXRight) {
    MakeCamera();
    MakeSprite(Solid(kRed), {0, 0, 0});
    MakeSprite(Solid(kGreen), {0.75f, 0.75f, 0});  // the top right corner
    Frame();
    EXPECT_EQ(Pixel(32, 32), kRed);
    // The red sprite covers 16 to 48, so 17 is just inside and 14 just outside. The green one
    // spans 40 to 72 and is cut by the screen's edge.
    EXPECT_EQ(Pixel(17, 17), kRed);
    EXPECT_EQ(Pixel(14, 32), kBlue);
    EXPECT_EQ(Pixel(60, 60), kGreen);
    EXPECT_EQ(Pixel(60, 4), kBlue);  // not the bottom right: rows count from the bottom
    EXPECT_EQ(Pixel(4, 60), kBlue);
}

TEST_F(Render, SortingOrderThenDistanceDecideWhatIsOnTop) {
    struct Case {
        int orderA, orderB;
        float zA, zB;
        Color32 top;
    } cases[] = {
        {0, 1, 0, 0, kGreen},    // B's higher order
        {1, 0, 0, 0, kRed},      // A's, though made first
        {-5, -1, 0, 0, kGreen},  // negative orders sort too
        {-1, -5, 5, 0, kRed},    // order beats distance
        {0, 0, -1, 0, kRed},     // same order: the nearer one
        {0, 0, 0, 0, kGreen},    // and at the same distance the later one
    };
    // The camera is at z = -10 looking along +z, so a smaller z is nearer: -1 beats 0 at equal
    // order. In the fourth row red lies 5 units further away and still wins with order -1 over -5.
    for (const Case& c : cases) {
        MakeCamera();
        MakeSprite(Solid(kRed), {0, 0, c.zA}, c.orderA);
        MakeSprite(Solid(kGreen), {0, 0, c.zB}, c.orderB);
        EXPECT_EQ(Drawn(32, 32), c.top) << c.orderA << " " << c.orderB << " " << c.zA << " " << c.zB;
        Scene::Get().Clear();
    }
}

TEST_F(Render, NeighboursSharingMaterialAndTextureAreOneDrawCall) {
    auto atlas = std::make_shared<Texture2D>(8, 4);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 4; ++y) atlas->SetPixel32(x, y, x < 4 ? kRed : kGreen);
    atlas->Apply();
    auto other = Solid(kWhite);
    MakeCamera();
    SpriteRenderer* a = MakeSprite(atlas, {-0.5f, 0, 0}, 0, {0, 0, 4, 4});
    MakeSprite(atlas, {0.5f, 0, 0}, 0, {4, 0, 4, 4});
    MakeSprite(atlas, {0, 0.5f, 0}, 0, {4, 0, 4, 4});
    Frame();
    EXPECT_EQ(Pixel(16, 20), kRed);
    EXPECT_EQ(Pixel(48, 20), kGreen);
    EXPECT_EQ(Graphics::LastStats().drawCalls, 1);

    SpriteRenderer* between = MakeSprite(other, {0, -0.5f, 0}, 0);
    between->setSortingOrder(1);  // after all three: still one call for the atlas
    Frame();
    // The colour is not looked at: the read makes the frame draw, so that the statistics belong to
    // it.
    Pixel(0, 0);
    EXPECT_EQ(Graphics::LastStats().drawCalls, 2);
    // Only neighbours in drawing order can join. The other texture now sits between two groups of
    // atlas sprites, so they take a call each.
    a->setSortingOrder(2);  // atlas, other, atlas
    Frame();
    Pixel(0, 0);
    EXPECT_EQ(Graphics::LastStats().drawCalls, 3);
    a->setSortingOrder(0);
    // White changes nothing in the picture, but material() makes a separate instance, and being
    // another object is enough to break the batch: one call for this sprite, one for the other two
    // of the atlas, one for the white one.
    a->material()->setColor(Color::white());  // its own instance: another material
    Frame();
    Pixel(0, 0);
    EXPECT_EQ(Graphics::LastStats().drawCalls, 3);
}

TEST_F(Render, MaterialPropertiesGoByNameAndInstancesAreTheRenderersOwn) {
    MakeCamera();
    auto shared = std::make_shared<Material>(Shader::Find("Default/Unlit"));
    shared->setColor(Color::red());
    MeshRenderer* left = MakeQuad(shared, {-0.5f, 0, 0});
    MeshRenderer* right = MakeQuad(shared, {0.5f, 0, 0});
    EXPECT_EQ(Drawn(16, 32), kRed);
    EXPECT_EQ(Pixel(48, 32), kRed);

    // The first material() call makes the renderer's own copy, so from here on changes to shared
    // reach only the left quad.
    right->material()->SetColor("_Color", Color::green());
    EXPECT_EQ(right->material()->name(), shared->name() + " (Instance)");
    EXPECT_EQ(right->material(), right->material()) << "made once";
    shared->setColor(Color::blue());
    EXPECT_EQ(Drawn(16, 32), kBlue);
    EXPECT_EQ(Pixel(48, 32), kGreen) << "the instance no longer follows the shared material";
    EXPECT_EQ(left->sharedMaterial(), shared);

    // The main texture multiplies the colour; names no shader uses are kept and harmless.
    shared->setColor(Color::white());
    shared->SetTexture("_MainTex", Solid({255, 255, 0, 255}));
    shared->SetFloat("_NoSuchThing", 3.5f);
    // Null is stored as a value: the property then exists, while reading a name never set gives
    // transparent black or null.
    shared->SetTexture("_NoSuchMap", nullptr);
    EXPECT_EQ(Drawn(16, 32), Color32(255, 255, 0, 255));
    EXPECT_FLOAT_EQ(shared->GetFloat("_NoSuchThing"), 3.5f);
    EXPECT_TRUE(shared->HasProperty("_NoSuchMap"));
    EXPECT_EQ(shared->GetColor("_Missing"), Color(0, 0, 0, 0));
    EXPECT_EQ(shared->GetTexture("_Missing"), nullptr);
    EXPECT_EQ(std::make_shared<Material>(Shader::Find("Default/Unlit"))->color(), Color::white());
}

TEST_F(Render, CamerasDrawInDepthOrderWithTheirMaskViewportAndClear) {
    Camera* back = MakeCamera();
    back->setCullingMask(~(1 << 8));
    Camera* front = MakeCamera();
    front->setDepth(1);
    front->setCullingMask(1 << 8);
    front->setRect({0.5f, 0, 0.5f, 1});
    // Clearing depth alone keeps the back camera's colours in the right half, where this camera
    // draws on top.
    front->setClearFlags(CameraClearFlags::Depth);
    SpriteRenderer* big = MakeSprite(Solid(kRed), {0, 0, 0});
    big->sceneObject()->setLayer(8);
    // Four units across, so the sprite fills the view of either camera, and what a pixel shows
    // depends on layer, viewport and clear alone.
    big->transform()->setLocalScale({4, 4, 1});
    EXPECT_EQ(Drawn(10, 32), kBlue) << "the back camera does not draw layer 8";
    EXPECT_EQ(Pixel(54, 32), kRed) << "the front one does, over the back one's picture";

    front->setClearFlags(CameraClearFlags::SolidColor);
    front->setBackgroundColor(Color::green());
    big->sceneObject()->setLayer(0);
    EXPECT_EQ(Drawn(10, 32), kRed);
    EXPECT_EQ(Pixel(54, 32), kGreen) << "its clear covers only its viewport";

    front->setEnabled(false);
    back->setDepth(5);
    EXPECT_EQ(Drawn(54, 32), kRed);
}

TEST_F(Render, ScreenAndWorldConversionsAgreeWithWhatIsDrawn) {
    for (bool orthographic : {true, false}) {
        Camera* cam = MakeCamera(orthographic, {0.5f, -0.25f, -6});
        cam->transform()->setEulerAngles({5, -8, 0});
        cam->setOrthographicSize(2);
        Vector3 target{1.0f, 0.6f, 1.0f};
        SpriteRenderer* s = MakeSprite(Solid(kRed), target);
        // Turned like the camera, the sprite appears as an upright square around the target. At 16
        // pixels a unit in the orthographic pass it is 6.4 pixels wide, so 8 to the side is past
        // its edge.
        s->transform()->setRotation(cam->transform()->rotation());
        s->transform()->setLocalScale({0.4f, 0.4f, 1});  // a few pixels wide
        Vector3 sp = cam->WorldToScreenPoint(target);

        ASSERT_GT(sp.x, 2);
        ASSERT_LT(sp.x, 62);
        EXPECT_EQ(Drawn(static_cast<int>(sp.x), static_cast<int>(sp.y)), kRed) << orthographic;
        EXPECT_EQ(Pixel(static_cast<int>(sp.x) + 8, static_cast<int>(sp.y)), kBlue) << orthographic;

        // sp.z is the distance along the camera's forward, not the straight-line one, and it is
        // what lets a screen point go back to a single world point.
        Vector3 back = cam->ScreenToWorldPoint(sp);
        EXPECT_LT(Vector3::Distance(back, target), 1e-3f) << orthographic;
        EXPECT_NEAR(sp.z, Vector3::Dot(target - cam->transform()->position(), cam->transform()->forward()), 1e-3f);
        Ray ray = cam->ScreenPointToRay(sp);
        Vector3 toTarget = target - ray.origin;
        // A cross product near zero means the target lies on the ray's line, on either side of the
        // origin; the dot product then rules out the side behind.
        EXPECT_LT(Vector3::Cross(toTarget, ray.direction).magnitude(), 1e-3f) << "the ray passes the point";
        EXPECT_GT(Vector3::Dot(toTarget, ray.direction), 0) << "going away from the camera";
        EXPECT_NEAR(Vector3::Dot(ray.origin - cam->transform()->position(), cam->transform()->forward()),
                    cam->nearClipPlane(), 1e-4f);
        Scene::Get().Clear();
    }
}

TEST_F(Render, ACameraRendersOnDemandIntoATextureReadBackBottomRowFirst) {
    auto target = std::make_shared<RenderTexture>(32, 32);
    Camera* cam = MakeCamera();
    cam->setTargetTexture(target);
    cam->setBackgroundColor(Color::black());
    // On a target of 32 rows a unit is 16 pixels, so the sprite fills rows 0 to 15.
    MakeSprite(Solid(kRed), {0, -0.5f, 0})->transform()->setLocalScale({2, 1, 1});  // the bottom half
    EXPECT_EQ(cam->pixelWidth(), 32);
    cam->Render();

    // Texture2D::ReadPixels reads from the active target, which is why it is set first.
    RenderTexture::setActive(target);
    Texture2D read(32, 32);
    read.ReadPixels({0, 0, 32, 32}, 0, 0);
    EXPECT_EQ(read.GetPixel32(16, 4), kRed);
    EXPECT_EQ(read.GetPixel32(16, 28), kBlack);
    // A rectangle partly outside the target reads what there is.
    Texture2D corner(8, 8);
    // The rectangle starts 4 pixels outside, so target pixel (0, 0) lands at (4, 4). Corner pixel
    // (5, 5) holds target pixel (1, 1); corner pixel (1, 1) would come from (-3, -3) and keeps its
    // clear value.
    corner.ReadPixels({-4, -4, 8, 8}, 0, 0);
    EXPECT_EQ(corner.GetPixel32(5, 5), kRed);
    EXPECT_EQ(corner.GetPixel32(1, 1), Color32(0, 0, 0, 0)) << "nothing was read there";
    // Whatever a script passes reads nothing wrong and nothing out of bounds.
    std::vector<Color32> before = corner.GetPixels32();
    // Turning NaN or a float beyond the int range into an int is undefined in C++, and adding to
    // INT32_MIN or INT32_MAX can overflow, so such rectangles have to be limited before they are
    // used.
    corner.ReadPixels({NAN, 1e30f, -1e30f, 8}, INT32_MIN, INT32_MAX);
    corner.ReadPixels({0, 0, 1e30f, 1e30f}, INT32_MIN, INT32_MIN);
    corner.ReadPixels({1e30f, 1e30f, 8, 8}, 0, 0);
    EXPECT_EQ(corner.GetPixels32(), before);

    // The camera with a target leaves the screen alone: without another camera it is black.
    RenderTexture::setActive(nullptr);
    // Row 16 is where the sprite would show if the camera drew to the screen.
    EXPECT_EQ(Drawn(32, 16), kBlack);
}

TEST_F(Render, WrittenPixelsShowAfterApplyAndTheFilterModeShowsWhenMagnified) {
    MakeCamera();
    auto tex = std::make_shared<Texture2D>(2, 1);
    tex->SetPixel32(0, 0, kBlack);
    tex->SetPixel32(1, 0, kWhite);
    tex->Apply();
    tex->setFilterMode(FilterMode::Point);
    SpriteRenderer* s = MakeSprite(tex, {0, 0, 0}, 0, {0, 0, 2, 1});
    s->transform()->setLocalScale({2, 2, 1});  // the whole screen: a texel is 32 pixels wide
    // The texels meet at x = 32 and their centres are at 16 and 48. Pixel 29 is all black with
    // Point; with Bilinear it is (29.5 - 16) / 32 = 42 % white, about 108.
    EXPECT_EQ(Drawn(29, 32), kBlack);
    tex->setFilterMode(FilterMode::Bilinear);
    Color32 mixed = Drawn(29, 32);
    EXPECT_GT(mixed.r, 40);
    EXPECT_LT(mixed.r, 215);

    tex->setFilterMode(FilterMode::Point);
    tex->SetPixel32(0, 0, kRed);
    EXPECT_EQ(Drawn(10, 32), kBlack) << "not uploaded before Apply";
    tex->Apply();
    EXPECT_EQ(Drawn(10, 32), kRed);
}

TEST_F(Render, PicturesRoundTripThroughPngWithRowZeroAtTheBottom) {
    Texture2D t(3, 2);
    t.SetPixel32(0, 0, kRed);    // bottom left
    t.SetPixel32(2, 1, kGreen);  // top right
    t.SetPixel32(5, 5, kBlue);   // outside: ignored
    EXPECT_EQ(t.GetPixel32(5, 5), Color32(0, 0, 0, 0));
    std::vector<uint8_t> png = t.EncodeToPNG();

    // In the file the top row comes first.
    int w = 0, h = 0, n = 0;
    // Asks for 4 channels, so a pixel is 4 bytes whatever the file holds. Byte 2 * 4 + 1 is the
    // green of the third pixel in the first row, and (1 * 3 + 0) * 4 the red of the first pixel in
    // the second.
    unsigned char* raw = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(raw[2 * 4 + 1], 255) << "top right is green";
    EXPECT_EQ(raw[(1 * 3 + 0) * 4 + 0], 255) << "bottom left is red";
    stbi_image_free(raw);

    auto back = Texture2D::Decode("round trip", png);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPixels32(), t.GetPixels32());
    EXPECT_FALSE(t.SetPixels32(std::vector<Color32>(5))) << "the wrong count";
}

TEST_F(Render, BadPicturesGiveNullAndAnErrorThatNamesThem) {
    std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_EQ(Texture2D::Decode("hero_icon", garbage), nullptr);
    EXPECT_TRUE(Logged("hero_icon"));
    EXPECT_EQ(Texture2D::Decode("empty_icon", {}), nullptr);
    EXPECT_TRUE(Logged("empty_icon"));

    // A header that claims 10000 x 10000 pixels is refused before any is decoded.
    std::vector<uint8_t> huge = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                 0,    0x27, 0x10, 0,   0,    0x27, 0x10, 8,    6, 0, 0, 0,  0,   0,   0,   0};
    EXPECT_EQ(Texture2D::Decode("huge_map", huge), nullptr);
    EXPECT_TRUE(Logged("huge_map"));
    // Tells a refusal for size from a plain decoding failure, which names the picture as well.
    EXPECT_TRUE(Logged("beyond"));

    // Sizes asked of the constructor stay within the bound too.
    Texture2D big(1 << 30, -4);
    EXPECT_EQ(big.width(), Texture::kMaxSize);
    EXPECT_EQ(big.height(), 1);
}

TEST_F(Render, AShaderThatDoesNotCompileIsNamedAndDrawsNothing) {
    MakeCamera();
    auto broken = std::make_shared<Shader>("Game/Broken", "not glsl at all", "nor this", RenderState{});
    auto m = std::make_shared<Material>(broken);
    MakeQuad(m, {0, 0, 0});
    EXPECT_EQ(Drawn(32, 32), kBlue);
    EXPECT_TRUE(Logged("Game/Broken"));
    EXPECT_FALSE(broken->isSupported());
    EXPECT_EQ(Shader::Find("Game/NoSuchShader"), nullptr);
    for (const char* name : {"Default/Sprite", "Default/Unlit", "Default/UI"}) {
        ASSERT_NE(Shader::Find(name), nullptr) << name;
        EXPECT_EQ(Shader::Find(name)->name(), name);
    }
}

TEST_F(Render, MeshesTakeThirtyTwoBitIndicesClockwiseFrontAndRefuseBadOnes) {
    MakeCamera();
    auto mesh = std::make_shared<Mesh>();
    // 70000 vertices are more than 16 bits can number. Cut to 16 bits, 69997 would become 4461,
    // one of the far-off points, and the triangle would vanish.
    std::vector<Vector3> v(70000, Vector3{50, 50, 0});  // far off screen
    v[69997] = {-1, -1, 0};
    v[69998] = {0, 1, 0};
    v[69999] = {1, -1, 0};
    mesh->setVertices(v);
    ASSERT_TRUE(mesh->SetTriangles({69997, 69998, 69999}, 0));  // clockwise as seen
    SceneObject* o = Scene::Get().CreateObject("big");
    o->AddComponent<MeshFilter>()->setSharedMesh(mesh);
    auto mat = std::make_shared<Material>(Shader::Find("Default/Unlit"));
    mat->setColor(Color::red());
    o->AddComponent<MeshRenderer>()->setSharedMaterial(mat);
    EXPECT_EQ(Drawn(32, 28), kRed);

    mesh->setTriangles({69997, 69999, 69998});  // counter-clockwise: the back, culled
    EXPECT_EQ(Drawn(32, 28), kBlue);

    // The refused sets, in turn: an index one past the last vertex, a count not divisible by
    // three, a negative index, and a submesh that does not exist.
    EXPECT_FALSE(mesh->SetTriangles({0, 1, 70000}, 0));
    EXPECT_FALSE(mesh->SetTriangles({0, 1}, 0));
    EXPECT_FALSE(mesh->SetTriangles({0, 1, -1}, 0));
    EXPECT_FALSE(mesh->SetTriangles({0, 1, 2}, 3));
    EXPECT_EQ(mesh->GetTriangles(0).size(), 3u) << "refused sets change nothing";
    // Indices are accepted against the vertices present at the time, so shrinking the vertices
    // must drop them; kept, they would point past the end of the new list.
    mesh->setVertices({{0, 0, 0}});  // the triangle no longer fits: emptied, nothing drawn
    EXPECT_TRUE(mesh->GetTriangles(0).empty());
    EXPECT_EQ(Drawn(32, 28), kBlue);
}

TEST_F(Render, AScreenshotIsAPngOfTheScreenAtTheEndOfTheFrame) {
    TestSupport::TempFolder folder;
    std::string path = (folder.path() / "shot.png").string();
    MakeCamera();
    MakeSprite(Solid(kRed), {0.5f, -0.5f, 0});  // the bottom right quarter
    Graphics::CaptureScreenshot(path);
    // CaptureScreenshot only asks for the picture; the file is written as this frame ends, with no
    // pixel read needed.
    Frame();
    std::string bytes = TestSupport::ReadFile(path);
    auto shot = Texture2D::Decode("shot", std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 64);
    EXPECT_EQ(shot->height(), 64);
    EXPECT_EQ(shot->GetPixel32(48, 16), kRed);
    EXPECT_EQ(shot->GetPixel32(16, 48), kBlue);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    Graphics::CaptureScreenshot((folder.path() / "no such folder" / "shot.png").string());
    Frame();
    EXPECT_TRUE(Logged("no such folder")) << "a file that cannot be written is an error that names it";
}

TEST_F(Render, DisabledAndDestroyedRenderersAreNotDrawn) {
    MakeCamera();
    SpriteRenderer* s = MakeSprite(Solid(kRed), {0, 0, 0});
    EXPECT_EQ(Drawn(32, 32), kRed);
    s->setEnabled(false);
    EXPECT_EQ(Drawn(32, 32), kBlue);
    s->setEnabled(true);
    s->sceneObject()->SetActive(false);
    EXPECT_EQ(Drawn(32, 32), kBlue);
    s->sceneObject()->SetActive(true);
    EXPECT_EQ(Drawn(32, 32), kRed);
    Scene::Get().Destroy(s->sceneObject());
    // Pixel runs no frame, so it sees the picture already drawn; the next Drawn shows the sprite
    // gone.
    EXPECT_EQ(Pixel(32, 32), kRed) << "this frame was drawn before the destruction";
    EXPECT_EQ(Drawn(32, 32), kBlue);
}

TEST_F(Render, TexturesLetGoOfOnAnotherThreadAreFreedAtTheNextDrawThreaded) {
    MakeCamera();
    SpriteRenderer* s = MakeSprite(Solid(kRed), {0, 0, 0});
    EXPECT_EQ(Drawn(32, 32), kRed);
    uint32_t name = s->sprite()->texture()->NativeTexture();
    ASSERT_NE(name, 0u);
    // Keeps the sprite alive past setSprite(nullptr), so that its last reference can move into the
    // thread and be dropped there. The texture was handed over to the sprite in MakeSprite, and
    // the test holds no other reference to it.
    std::shared_ptr<Sprite> held = s->sprite();
    s->setSprite(nullptr);
    // OpenGL calls need a context current on their own thread, which the new thread lacks, so the
    // deletion has to wait. The join makes sure the release has happened before the check.
    std::thread([held = std::move(held)]() mutable { held.reset(); }).join();
    EXPECT_TRUE(glIsTexture(name)) << "not deleted off the main thread";
    EXPECT_EQ(Drawn(32, 32), kBlue);
    EXPECT_FALSE(glIsTexture(name)) << "deleted by the draw";
}

TEST_F(Render, DescriptionsReachTheRenderingClassesByTheirScriptNames) {
    const ClassInfo* classes[] = {&Camera::StaticClass(),        &Material::StaticClass(),      &Shader::StaticClass(),
                                  &Texture2D::StaticClass(),     &RenderTexture::StaticClass(), &Mesh::StaticClass(),
                                  &MeshFilter::StaticClass(),    &MeshRenderer::StaticClass(),  &Sprite::StaticClass(),
                                  &SpriteRenderer::StaticClass()};
    for (const ClassInfo* c : classes) EXPECT_EQ(c->scriptModule(), "Pellor") << c->name();
    EXPECT_TRUE(SpriteRenderer::StaticClass().IsA(Renderer::StaticClass()));
    EXPECT_TRUE(MeshRenderer::StaticClass().IsA(Behaviour::StaticClass()));
    EXPECT_TRUE(RenderTexture::StaticClass().IsA(Texture::StaticClass()));

    auto m = std::make_shared<Material>();
    Value setArgs[] = {Value("_Color"), Value(Color::green())};
    CallMethod(*m, *FindOverload(Material::StaticClass(), "SetColor", setArgs), setArgs);
    EXPECT_EQ(m->color(), Color::green());

    Camera* cam = MakeCamera();
    Value point[] = {Value(Vector3{32, 32, 0})};
    Value ray = CallMethod(*cam, *FindOverload(Camera::StaticClass(), "ScreenPointToRay", point), point);
    // A Ray comes back as a table of two named entries, the direction second. In an orthographic
    // view the rays run along the camera's forward, here +z.
    ASSERT_EQ(ray.AsTable().size(), 2u);
    EXPECT_EQ(ray.AsTable()[1].first, "direction");
    EXPECT_EQ(ray.AsTable()[1].second.AsVector3(), Vector3::forward());
}

}  // namespace

TEST_F(Render, AnUnchangedSceneUploadsNothingAndAMovedSpriteOnlyItsBatch) {
    auto atlas = std::make_shared<Texture2D>(8, 4);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 4; ++y) atlas->SetPixel32(x, y, x < 4 ? kRed : kGreen);
    atlas->Apply();
    MakeCamera();
    SpriteRenderer* left = MakeSprite(atlas, {-0.5f, 0, 0}, 0, {0, 0, 4, 4});
    MakeSprite(atlas, {0.5f, 0, 0}, 0, {4, 0, 4, 4});
    MakeSprite(Solid(kWhite), {0, 0.75f, 0}, 1);  // a second batch, on top
    Frame();
    Pixel(0, 0);
    // Two batches, the atlas pair and the white sprite, each uploaded once for the first draw.
    EXPECT_EQ(Graphics::LastStats().uploads, 2);
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_EQ(Pixel(16, 20), kRed);  // drawn again from the buffers kept
        EXPECT_EQ(Pixel(48, 20), kGreen);
        EXPECT_EQ(Pixel(32, 60), kWhite);
        EXPECT_EQ(Graphics::LastStats().uploads, 0);
        EXPECT_EQ(Graphics::LastStats().drawCalls, 2);
    }
    left->transform()->setPosition({-0.5f, -0.5f, 0});
    Frame();
    // The sprite moved from rows 16 to 48 down to rows 0 to 32. Row 20 lies in both, row 4 only in
    // the new place and row 36 only in the old one.
    EXPECT_EQ(Pixel(16, 4), kRed);
    EXPECT_EQ(Pixel(16, 20), kRed);
    EXPECT_EQ(Pixel(8, 36), kBlue);  // where it was
    EXPECT_EQ(Graphics::LastStats().uploads, 1);
    // A colour change is a change of vertices too.
    left->setColor(Color(0, 0, 0, 1));
    EXPECT_EQ(Drawn(16, 4), kBlack);
    EXPECT_EQ(Graphics::LastStats().uploads, 1);
}

TEST_F(Render, EveryBuiltInShaderCompilesAndTheGreyOnesGreyFontsToo) {
    MakeCamera();
    auto red = Solid(kRed);
    for (const std::string& name : Shader::BuiltinNames()) {
        auto m = std::make_shared<Material>(Shader::Find(name));
        m->setMainTexture(red);
        MakeQuad(m, {0, 0, 0});
        Color32 c = Drawn(32, 32);
        EXPECT_TRUE(Shader::Find(name)->isSupported()) << name;
        if (name.find("Grey") != std::string::npos) {
            EXPECT_EQ(c.r, c.g) << name;
            EXPECT_EQ(c.g, c.b) << name;
            // Red weighs 0.299 in the usual luminance, about 76 of 255, well above the limit.
            // Green's 0.587 gives the 150 expected further down.
            EXPECT_GT(c.r, 40) << name;  // red's luminance, not black
        } else if (name != "Game/GUI/UIOpauqueMask") {
            EXPECT_EQ(c, kRed) << name;
        }
        Scene::Get().Clear();
        // Each turn leaves a fresh camera for the next shader, and the last one serves the font
        // check after the loop.
        MakeCamera();
    }
    EXPECT_FALSE(Logged("does not"));
    // A font texture is white with the glyph in alpha: greying goes by the tint.
    auto glyph = Solid(Color32(255, 255, 255, 255));
    auto m = std::make_shared<Material>(Shader::Find("Game/GUI/UIDefaultGrey"));
    m->setMainTexture(glyph);
    m->setColor(Color(0, 1, 0, 1));
    MakeQuad(m, {0, 0, 0});
    Color32 c = Drawn(32, 32);
    EXPECT_EQ(c.r, c.b);
    EXPECT_NEAR(c.g, 150, 2);  // green's luminance
}

TEST_F(Render, TheScreenMaskIsNeitherCutByTheNearPlaneNorHiddenBehindTheScene) {
    Camera* cam = MakeCamera(false);
    cam->setNearClipPlane(0.3f);
    MakeQuad(std::make_shared<Material>(Shader::Find("Default/Unlit")), {0, 0, -9.5f}, 5);  // the scene, white
    auto near = [&](const char* shader) {
        auto m = std::make_shared<Material>(Shader::Find(shader));
        m->setColor(Color(0, 0, 0, 1));
        return MakeQuad(m, {0, 0, -9.85f}, 0.5f);  // 0.15 in front of the camera, inside the near plane
    };
    // The ordinary shader is the control: at the same place it is cut away and the white scene
    // shows. It is then switched off, so the black can come from the mask alone.
    MeshRenderer* plain = near("Default/UI");
    EXPECT_EQ(Drawn(32, 32), kWhite);
    plain->setEnabled(false);
    near("Game/Transparent/ScreenBlackMask");
    EXPECT_EQ(Drawn(32, 32), kBlack);
}

TEST_F(Render, ShadersFromSourceTakeTheirStateKindsAndStagesFromDirectives) {
    std::string error;
    auto s = Shader::FromSource("Tint", R"(#pragma queue 2500
#pragma blend opaque
#pragma cull off
#pragma kind Grey Game/GUI/UIDefaultGrey
#pragma optimize(on)
precision mediump float;
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = _Color; }
)",
                                error);
    // The source has a fragment stage only and still draws below, so a vertex stage is supplied
    // for it. Its optimize line must pass without an error.
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(s->renderQueue(), 2500);
    EXPECT_EQ(s->state().blend, BlendMode::Opaque);
    EXPECT_EQ(s->state().cull, CullMode::Off);
    ASSERT_EQ(s->kinds().size(), 1u);
    EXPECT_EQ(s->kinds()[0].kind, "Grey");
    MakeCamera();
    auto m = std::make_shared<Material>(s);
    m->setColor(Color(0, 1, 0, 1));
    MakeQuad(m, {0, 0, 0});
    EXPECT_EQ(Drawn(32, 32), kGreen);
    EXPECT_FALSE(Logged("does not"));

    struct Bad {
        const char* source;
        const char* message;
    } bad[] = {
        {"#pragma queue 9000\nvoid main() {}", "line 1: \"queue\" needs a whole number from 0 to 5000"},
        {"#pragma zwrite maybe\nvoid main() {}", "line 1: \"zwrite\" is on or off"},
        {"\n#pragma kind Grey\nvoid main() {}", "line 2: \"kind\" needs a kind and a shader name"},
        {"#pragma vertex\nvoid main() {}\n", "there is no fragment stage"},
    };
    for (const Bad& b : bad) {
        // Emptied so that a message from the case before cannot pass for this one.
        error.clear();
        EXPECT_EQ(Shader::FromSource("Bad", b.source, error), nullptr) << b.source;
        EXPECT_EQ(error, b.message);
    }
}
