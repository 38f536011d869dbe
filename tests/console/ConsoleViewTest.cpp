#include "console/ConsoleView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log/Debugger.h"
#include "engine/device/Device.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/math/Vector.h"

namespace Varnix {
namespace {

struct Screen {
    Screen() { Pellor::Device::SetScreenSize(450, 900); }
    ~Screen() { Debugger::IsActive = false; }
};

// One touch that begins in this frame, at a pixel from the bottom left.
void Touch(float x, float y) {
    Pellor::Device::TouchEvent(0, Pellor::TouchPhase::Began, Pellor::Vector2(x, y));
    Pellor::Device::BeginFrame();
    Debugger::VX_GetInstance()->VX_UpdateUnLockDebugger();
    Pellor::Device::TouchEvent(0, Pellor::TouchPhase::Ended, Pellor::Vector2(x, y));
    Pellor::Device::BeginFrame();
    Pellor::Device::BeginFrame();
}

// A point in the quadrant of a code.
Pellor::Vector2 Quadrant(int code) {
    return {code == 1 || code == 3 ? 100.0f : 350.0f, code == 1 || code == 2 ? 800.0f : 100.0f};
}

TEST(Console, QuadrantCodesOfScreenPoints) {
    Screen s;
    struct Case {
        float x, y;
        int code;
    } cases[] = {{100, 800, 1},   {350, 800, 2}, {100, 100, 3},    {350, 100, 4},
                 {225, 800, 0},   {100, 450, 0}, {224.9f, 451, 1},  // the integer part counts
                 {226, 449.5f, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(Debugger::VX_ClickSideType(Pellor::Vector3(c.x, c.y, 0)), c.code) << c.x << "," << c.y;
}

TEST(Console, TheTouchAfterSixteenMatchingTapsSwitchesTheConsoleOn) {
    Screen s;
    Debugger* d = Debugger::VX_GetInstance();
    Debugger::IsActive = false;
    d->mPassIdx = 0;
    for (int i = 0; i < 16; ++i) Touch(Quadrant(d->UnlockPassSqueue[i]).x, Quadrant(d->UnlockPassSqueue[i]).y);
    EXPECT_FALSE(Debugger::IsActive) << "sixteen taps only arm it";
    EXPECT_EQ(d->mPassIdx, 16);
    Touch(225, 450);  // anywhere, the centre included
    EXPECT_TRUE(Debugger::IsActive);
    EXPECT_EQ(d->mPassIdx, 0);
}

TEST(Console, AMissRestartsTheSequenceAndIsNotItsFirstTap) {
    Screen s;
    Debugger* d = Debugger::VX_GetInstance();
    Debugger::IsActive = false;
    d->mPassIdx = 0;
    const int* code = d->UnlockPassSqueue;
    Touch(Quadrant(code[0]).x, Quadrant(code[0]).y);
    Touch(Quadrant(code[1]).x, Quadrant(code[1]).y);
    ASSERT_EQ(d->mPassIdx, 2);
    // A miss with the first code's quadrant: back to 0, not to 1.
    ASSERT_NE(code[0], code[2]);
    Touch(Quadrant(code[0]).x, Quadrant(code[0]).y);
    EXPECT_EQ(d->mPassIdx, 0);
    Touch(Quadrant(code[0]).x, Quadrant(code[0]).y);
    EXPECT_EQ(d->mPassIdx, 1);
    Touch(225, 800);  // a centre line never matches
    EXPECT_EQ(d->mPassIdx, 0);
    EXPECT_FALSE(Debugger::IsActive);
}

TEST(Console, WithTheConsoleOffTheGuiPassDoesNoGuiWork) {
    Screen s;
    Debugger* d = Debugger::VX_GetInstance();
    Debugger::s_MakeConsoleView = []() -> std::unique_ptr<IConsoleView> { return std::make_unique<ConsoleView>(); };
    d->VX_OnAwake();
    ASSERT_NE(d->consoleView(), nullptr);
    Debugger::IsActive = false;
    int before = Pellor::ImmediateGui::FramesBuilt();
    for (int i = 0; i < 5; ++i) d->OnGUI();
    EXPECT_EQ(Pellor::ImmediateGui::FramesBuilt(), before);
    Debugger::IsActive = true;
    d->OnGUI();
    d->OnGUI();
    EXPECT_EQ(Pellor::ImmediateGui::FramesBuilt(), before + 2);
}

// Log lines in other scripts: their characters come from the fallback faces once the font is
// built again, at the next GUI frame; Latin text needs no rebuild.
TEST(Console, TheGuiFontTakesTheCharactersItIsGivenFromTheFallbackFaces) {
    Screen s;
    using namespace Pellor::ImmediateGui;
    ASSERT_TRUE(BeginFrame());
    EndFrame();
    EXPECT_TRUE(Draws(U'A'));
    EXPECT_FALSE(Draws(U'日'));
    EXPECT_FALSE(Cover("plain ASCII and \u2192 arrows: \xe2\x86\x92"));
    ASSERT_TRUE(BeginFrame());
    RichText(
        "<color=red>\xe6\x97\xa5\xe5\xbf\x97</color> \xd0\x96 \xe3\x81\x8b \xed\x95\x9c \xe2\x98\xba "
        "\xf0\x9f\x98\x80 \xee\x80\x80 \xe6\x97");  // 日志 Ж か 한 ☺, an emoji, a private one, a cut one
    EndFrame();
    EXPECT_FALSE(Draws(U'日')) << "not before the next frame";
    ASSERT_TRUE(BeginFrame());
    EndFrame();
    // The cut sequence reads as the replacement character, which the GUI draws for it.
    for (char32_t c : {U'日', U'志', U'Ж', U'か', U'한', U'☺', U'A', U'\uFFFD'})
        EXPECT_TRUE(Draws(c)) << static_cast<int>(c);
    EXPECT_FALSE(Draws(0xE000)) << "no face has it";
    EXPECT_FALSE(Cover("\xe6\x97\xa5")) << "known already";
    EXPECT_FALSE(Cover("\xc0\x81 \xed\xa0\x80")) << "an overlong form and a surrogate read as the replacement";
    // Later characters wait for the next rebuild, at most one every 30 GUI frames.
    EXPECT_TRUE(Cover("\xe4\xb8\xad"));  // 中
    int frames = 0;
    while (!Draws(U'中') && frames < 100) {
        ASSERT_TRUE(BeginFrame());
        EndFrame();
        ++frames;
    }
    EXPECT_GE(frames, 28);
    EXPECT_LE(frames, 31);
    EXPECT_TRUE(Draws(U'日'));
}

TEST(Console, ColumnsOfA1080WideScreen) {
    ConsoleView v;
    Pellor::Rect tag = v.TagArea(1080, 1920), detail = v.DetailArea(1080, 1920), info = v.InfoArea(1080, 1920);
    EXPECT_FLOAT_EQ(tag.x, 0);
    EXPECT_FLOAT_EQ(detail.x, 162);
    EXPECT_FLOAT_EQ(info.x, 324);
    EXPECT_FLOAT_EQ(tag.width, 152);
    EXPECT_FLOAT_EQ(detail.width, 152);
    EXPECT_FLOAT_EQ(info.width, 746);
    EXPECT_FLOAT_EQ(info.height, 1920);
}

}  // namespace
}  // namespace Varnix
