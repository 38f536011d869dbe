// Image kinds and raw images, drawn and probed pixel by pixel.
#include <cmath>

#include "UIScreen.h"

namespace UITest {
namespace {

class Images : public UIScreen {};

// 16 x 16: a 4-pixel red frame around green.
std::shared_ptr<Sprite> Framed() {
    auto s = UIScreen::SpriteOf(UIScreen::Paint(16, 16, [](int x, int y) {
        bool edge = x < 4 || y < 4 || x >= 12 || y >= 12;
        return edge ? kRed : kGreen;
    }));
    s->setBorder({4, 4, 4, 4});
    return s;
}

TEST_F(Images, SlicedKeepsTheBordersAndStretchesTheMiddle) {
    Image* img = Make("sliced", 10, 10, 80, 40);
    img->setSprite(Framed());
    img->setKind(ImageKind::Sliced);
    Frame();
    EXPECT_EQ(Pixel(12, 30), kRed) << "inside the 4-pixel left border";
    EXPECT_EQ(Pixel(15, 30), kGreen) << "a simple image would still be red here (a quarter of 80)";
    EXPECT_EQ(Pixel(87, 30), kRed);
    EXPECT_EQ(Pixel(50, 12), kRed) << "bottom border";
    EXPECT_EQ(Pixel(50, 47), kRed) << "top border";
    EXPECT_EQ(Pixel(50, 30), kGreen);
    // Smaller than its two borders: they shrink together, nothing spills out.
    img->rectTransform()->setSizeDelta({6, 6});
    Frame();
    EXPECT_EQ(Pixel(12, 12), kRed);
    EXPECT_EQ(Pixel(17, 12), kBlack);
    // A sliced image without borders is a simple one; without a sprite, a plain rectangle.
    img->sprite()->setBorder({0, 0, 0, 0});
    img->SetVerticesDirty();
    Frame();
    EXPECT_EQ(img->mesh().vertices().size(), 4u);
}

TEST_F(Images, TiledRepeatsTheSpriteAtItsNativeSize) {
    // 8 x 8: red on the left half, green on the right.
    Image* img = Make("tiled", 0, 0, 28, 8);
    img->setSprite(SpriteOf(Paint(8, 8, [](int x, int) { return x < 4 ? kRed : kGreen; })));
    img->setKind(ImageKind::Tiled);
    Frame();
    for (int x : {1, 9, 17, 25}) EXPECT_EQ(Pixel(x, 4), kRed) << x;
    for (int x : {5, 13, 21}) EXPECT_EQ(Pixel(x, 4), kGreen) << x;
    EXPECT_EQ(Pixel(29, 4), kBlack) << "the last tile is cut, not squeezed";
    // A tiny sprite over a huge rectangle: the tiles grow rather than the mesh.
    img->setSprite(SpriteOf(Paint(1, 1, [](int, int) { return kWhite; })));
    img->rectTransform()->setSizeDelta({1e7f, 1e7f});
    Frame();
    EXPECT_LE(img->mesh().vertices().size(), size_t(4 * Image::kMaxTilesPerAxis * Image::kMaxTilesPerAxis));
}

TEST_F(Images, FilledShowsAPartFromItsOriginInItsDirection) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<Vector2> lit, dark;  // probes, relative to the 40 x 40 image's corner
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.5f, {{5, 20}, {18, 20}}, {{22, 20}, {35, 20}}},
        {FillMethod::Horizontal, 1, true, 0.25f, {{35, 20}}, {{25, 20}, {5, 20}}},
        {FillMethod::Vertical, 0, true, 0.5f, {{20, 5}}, {{20, 35}}},
        {FillMethod::Vertical, 1, true, 0.5f, {{20, 35}}, {{20, 5}}},
        // From the top middle, a quarter clockwise is the top right quarter.
        {FillMethod::Radial, 2, true, 0.25f, {{30, 30}, {22, 38}, {38, 22}}, {{10, 30}, {10, 10}, {30, 10}}},
        {FillMethod::Radial, 2, false, 0.25f, {{10, 30}}, {{30, 30}, {10, 10}, {30, 10}}},
        // From the bottom middle, three eighths clockwise: the bottom left and the lower half
        // of the top left, up to the corner.
        {FillMethod::Radial, 0, true, 0.375f, {{10, 10}, {3, 30}}, {{30, 10}, {30, 30}, {12, 37}}},
        {FillMethod::Radial, 1, true, 1.0f, {{5, 5}, {35, 35}, {5, 35}, {35, 5}}, {}},
        {FillMethod::Radial, 1, true, 0.0f, {}, {{20, 20}, {5, 5}}},
        {FillMethod::Horizontal, 0, true, std::nanf(""), {}, {{2, 20}}},
    };
    Image* img = Make("filled", 30, 30, 40, 40);
    img->setKind(ImageKind::Filled);
    for (const Case& c : cases) {
        img->setFillMethod(c.method);
        img->setFillOrigin(c.origin);
        img->setFillClockwise(c.clockwise);
        img->setFillAmount(c.amount);
        Frame();
        for (Vector2 p : c.lit)
            EXPECT_EQ(Pixel(30 + int(p.x), 30 + int(p.y)), kWhite)
                << int(c.method) << " origin " << c.origin << " amount " << c.amount << " at " << p.x << "," << p.y;
        for (Vector2 p : c.dark)
            EXPECT_EQ(Pixel(30 + int(p.x), 30 + int(p.y)), kBlack)
                << int(c.method) << " origin " << c.origin << " amount " << c.amount << " at " << p.x << "," << p.y;
    }
    EXPECT_EQ(img->fillAmount(), 0.0f) << "NaN fills nothing";
}

TEST_F(Images, ARawImageShowsItsUvRectangle) {
    auto tex = Paint(2, 1, [](int x, int) { return x == 0 ? kRed : kGreen; });
    auto* raw = Make<RawImage>("raw", 0, 0, 40, 20);
    raw->setTexture(tex);
    Frame();
    EXPECT_EQ(Pixel(5, 10), kRed);
    EXPECT_EQ(Pixel(35, 10), kGreen);
    raw->setUvRect({0.5f, 0, 0.5f, 1});
    Frame();
    EXPECT_EQ(Pixel(5, 10), kGreen) << "only the right half of the texture";
    raw->SetNativeSize();
    EXPECT_EQ(raw->rectTransform()->sizeDelta(), Vector2(1, 1));
    raw->setUvRect({std::nanf(""), 0, INFINITY, 1});
    EXPECT_EQ(raw->uvRect(), Rect(0, 0, 0, 1)) << "not finite counts as 0";
}

}  // namespace
}  // namespace UITest
