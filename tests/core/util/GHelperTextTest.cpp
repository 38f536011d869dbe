// GHelper's texts, numbers, colours, bytes, arrays and calls.
#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/log/Debugger.h"
#include "core/util/GHelper.h"
#include "engine/object/Scene.h"

using Varnix::Bytes;
using Varnix::Debugger;
using Varnix::GHelper;
using Strings = std::vector<std::string>;

namespace {
// A running total over all tests, so only the difference between two readings means anything.
int ErrorCount() { return Debugger::VX_GetInstance()->logger().VX_GetTagCount("Error"); }
}  // namespace

// A separator at the very end opens no new piece. "a,," therefore gives "a" and one empty piece,
// and "," gives a single empty piece.
TEST(GHelperTextTest, SplitKeepsInnerEmptyPiecesButNotATrailingOne) {
    struct Case {
        const char* text;
        Strings pieces;
    } cases[] = {
        {"a,,b,", {"a", "", "b"}}, {",a", {"", "a"}}, {"a", {"a"}}, {",", {""}}, {"a,,", {"a", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GHelper::VX_SplitString(c.text, ','), c.pieces) << c.text;
        // Starts with an entry of its own to show that the list form replaces what the caller had
        // instead of adding to it.
        Strings list{"old"};
        GHelper::VX_SplitString(c.text, list, ',');
        EXPECT_EQ(list, c.pieces) << c.text;
    }
    Strings untouched{"x"};
    GHelper::VX_SplitString("", untouched, ',');
    EXPECT_EQ(untouched, Strings{"x"});
    EXPECT_TRUE(GHelper::VX_SplitString("", ',').empty());
}

TEST(GHelperTextTest, SplitWithCountPadsButNeverCuts) {
    EXPECT_EQ(GHelper::VX_SplitStringWithCount("a", 3, ','), (Strings{"a", "", ""}));
    // The count is a minimum: four pieces stay four although two were asked for.
    EXPECT_EQ(GHelper::VX_SplitStringWithCount("a,b,c,d", 2, ','), (Strings{"a", "b", "c", "d"}));
    EXPECT_TRUE(GHelper::VX_SplitStringWithCount("a", 0, ',').empty());
    EXPECT_TRUE(GHelper::VX_SplitStringWithCount("", 2, ',').empty());
    Strings list{"x"};
    // A negative count leaves the caller's list as it was, where a valid one, as in the next call,
    // replaces the content and then pads it.
    GHelper::VX_SplitStringWithCount("a,b", -1, list, ',');
    EXPECT_EQ(list, Strings{"x"});
    GHelper::VX_SplitStringWithCount("a,b", 3, list, ',');
    EXPECT_EQ(list, (Strings{"a", "b", ""}));
}

TEST(GHelperTextTest, MasksNamesAndInsertions) {
    // The name only has to contain one of the pieces: "Enemy" occurs in "Enemy_01".
    EXPECT_TRUE(GHelper::VX_CheckStringMask("Player|Enemy", "Enemy_01", '|'));
    EXPECT_FALSE(GHelper::VX_CheckStringMask("Player|Enemy", "Trap", '|'));
    EXPECT_TRUE(GHelper::VX_CheckStringMask("Player||Enemy", "Trap", '|'));  // the empty piece occurs everywhere
    EXPECT_FALSE(GHelper::VX_CheckStringMask("", "Trap", '|'));
    EXPECT_TRUE(GHelper::VX_ExistString("ui_main", "_ma"));
    EXPECT_FALSE(GHelper::VX_ExistString("ui_main", "Main"));  // ordinal

    EXPECT_EQ(GHelper::VX_GetNamePrefix("ui_main"), "ui");
    // The prefix is what stands before the underscore, so a name without one has none.
    EXPECT_EQ(GHelper::VX_GetNamePrefix("main"), "");

    // Despite the name, the mark also goes before the first character. Only the first character of
    // the mark is used, so "•x" below inserts just "•".
    EXPECT_EQ(GHelper::VX_InsertStringBetweenChar("abc", "-"), "-a-b-c");
    // Characters, not bytes: "中" stays whole and a multi-byte mark is inserted whole.
    EXPECT_EQ(GHelper::VX_InsertStringBetweenChar("中a", "•x"), "•中•a");
    EXPECT_EQ(GHelper::VX_InsertStringBetweenChar("", "-"), "");
    EXPECT_THROW(GHelper::VX_InsertStringBetweenChar("abc", ""), std::invalid_argument);

    // The prefix belongs to the last path part, so the folders in front of it stay as they are.
    EXPECT_EQ(GHelper::VX_InsertFilePrefix("a/b/c.png", "x_"), "a/b/x_c.png");
    EXPECT_EQ(GHelper::VX_InsertFilePrefix("c.png", "x_"), "x_c.png");
    EXPECT_EQ(GHelper::VX_GetDirectoryName("a/b/c.png"), "a/b");
    EXPECT_EQ(GHelper::VX_GetDirectoryName("c.png"), "");
}

namespace {
// A locale whose decimal point is a comma, as on many phones.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
};
}  // namespace

TEST(GHelperTextTest, TextArithmeticRunsLeftToRight) {
    // Makes the comma locale global to prove that numbers are still read and written with a point.
    // The locale owns the facet, so nothing is deleted here. The old locale is put back at the
    // end, because later tests share it.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"HP <2+3*4> / <10/4>", "HP 20 / 2.5"},
        {"<1+1> and <1+1>", "2 and 2"},
        {"<1/3>", "0.333333333333333"},
        {"<-5+3>", "-2"},
        {"<>", "0"},
        {"< 2 * 1.5 >", "3"},
        {"<1\n+2>", "3"},  // the expression may span lines
        {"<1/0>", "Infinity"},
        {"<a<2>", "0"},  // the shortest run: "a<2", and "a" reads as 0
        {"a < b", "a < b"},
        {"<1,000+1>", "1001"},
    };
    // Operators have no precedence: 2+3*4 is (2+3)*4 = 20. Text without a closing bracket is left
    // alone, a comma inside a number is dropped, and 1/3 is cut to 15 digits.
    for (const auto& c : cases) EXPECT_EQ(GHelper::VX_ParseTextArithmetic(c.text), c.result) << c.text;
    EXPECT_DOUBLE_EQ(GHelper::VX_ParseArithmeticValue("2+3*4"), 20);
    EXPECT_DOUBLE_EQ(GHelper::VX_ParseArithmeticValue("10/4"), 2.5);
    std::locale::global(previous);
}

TEST(GHelperTextTest, NumbersAndBooleans) {
    EXPECT_EQ(GHelper::VX_ParseInt(" -42 "), -42);
    EXPECT_EQ(GHelper::VX_ParseInt("4.2"), 0);
    // Beyond the 32-bit maximum of 2147483647 the result is 0, not a wrapped or clamped number.
    EXPECT_EQ(GHelper::VX_ParseInt("99999999999"), 0);
    EXPECT_FLOAT_EQ(GHelper::VX_ParseFloat("1,234.5"), 1234.5f);
    EXPECT_FLOAT_EQ(GHelper::VX_ParseFloat("-2.5e2"), -250.0f);
    EXPECT_EQ(GHelper::VX_ParseFloat("abc"), 0.0f);
    // The largest float is about 3.4e38, so 1e39 overflows to infinity instead of being treated as
    // unreadable.
    EXPECT_EQ(GHelper::VX_ParseFloat("1e39"), std::numeric_limits<float>::infinity());
    for (const char* f : {"", "0", "false", "False", "FALSE"}) EXPECT_FALSE(GHelper::VX_ParseBool(f)) << f;
    // Only exact spellings count as false. "no", the oddly cased "fALSE" and a single blank are
    // all true.
    for (const char* t : {"no", "1", "true", "fALSE", " "}) EXPECT_TRUE(GHelper::VX_ParseBool(t)) << t;

    // Digits after the fourth decimal are cut, not rounded: rounding would give 1.2346. Negative
    // values are cut towards zero as well.
    EXPECT_FLOAT_EQ(GHelper::ShortFloat(1.23456f), 1.2345f);
    EXPECT_FLOAT_EQ(GHelper::ShortFloat(-1.23456f), -1.2345f);
    // 300000.5 * 10000 is 3000005000, more than a signed 32-bit number can hold.
    EXPECT_FLOAT_EQ(GHelper::ShortFloat(300000.5f), 300000.5f);  // past what a 32-bit cut could hold

    float tick = 0.9f;
    // 0.9 + 0.1 reaches the limit of 1, so the call returns true and sets the count back to 0.
    // Below the limit it only adds.
    EXPECT_TRUE(GHelper::VX_TickTime(tick, 1.0f, 0.1f));
    EXPECT_EQ(tick, 0.0f);
    EXPECT_FALSE(GHelper::VX_TickTime(tick, 1.0f, 0.25f));
    EXPECT_FLOAT_EQ(tick, 0.25f);
}

TEST(GHelperTextTest, ColoursFromHexTextAndPackedNumbers) {
    struct Digit {
        char c;
        int value;
    } digits[] = {{'0', 0},  {'9', 9},  {':', 9},  {'@', 9},  {'A', 10}, {'a', 10},
                  {'f', 15}, {'F', 15}, {'z', 15}, {'G', 15}, {' ', 0},  {'\xC3', 15}};
    // Characters that are no hex digits are clamped instead of refused: those between '9' and 'A'
    // give 9, those past 'F' give 15. 0xC3 is negative where char is signed, so it has to be read
    // as unsigned to give 15.
    for (const Digit& d : digits) EXPECT_EQ(GHelper::VX_ParseCharToByte(d.c), d.value) << d.c;

    using Pellor::Color32;
    EXPECT_EQ(GHelper::VX_VX_ParseStringToColor32("FF0000"), Color32(255, 0, 0, 255));
    EXPECT_EQ(GHelper::VX_VX_ParseStringToColor32(""), Color32(0, 0, 0, 255));
    // A lone digit is the high half of its byte: 15 * 16 = 240. Missing colour digits count as 0,
    // but a missing alpha counts as 255.
    EXPECT_EQ(GHelper::VX_VX_ParseStringToColor32("f"), Color32(240, 0, 0, 255));
    EXPECT_EQ(GHelper::VX_VX_ParseStringToColor32("11223344"), Color32(0x11, 0x22, 0x33, 0x44));
    // Digits past the eighth are ignored, where a longer text used to fail.
    EXPECT_EQ(GHelper::VX_VX_ParseStringToColor32("11223344FFFFFF"), Color32(0x11, 0x22, 0x33, 0x44));
    Pellor::Color c = GHelper::VX_ParseStringToColor("FF800000");
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 0.0f);

    // Red is in the top byte and alpha in the lowest: FF, 80, 00, CC gives 255, 128, 0 and 204.
    Pellor::Color packed = GHelper::VX_IntToColor(static_cast<int32_t>(0xFF8000CCu));
    EXPECT_FLOAT_EQ(packed.r, 1.0f);
    EXPECT_FLOAT_EQ(packed.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(packed.b, 0.0f);
    EXPECT_FLOAT_EQ(packed.a, 204 / 255.0f);
    // Each channel passes through a float between 0 and 1 and must come back as the same byte,
    // also when the top bit makes the packed number negative.
    for (uint32_t v : {0xFF8000CCu, 0x00000000u, 0xFFFFFFFFu, 0x12345678u})
        EXPECT_EQ(static_cast<uint32_t>(GHelper::VX_ColorToInt(GHelper::VX_IntToColor(static_cast<int32_t>(v)))), v);
}

TEST(GHelperTextTest, ByteScramblingIsItsOwnInverse) {
    Bytes plain{'[', 'A', 'P', 'P', ']', 0x00, 0xFF};
    Bytes b = plain;
    GHelper::VX_BytesKey(b, 0x5A3C1E0F);  // XOR with the low byte of ~key: 0xF0
    // ~0x0F is 0xF0 in the low byte, and '[' is 0x5B, so the scrambled byte is 0xAB.
    EXPECT_EQ(b[0], '[' ^ 0xF0);
    EXPECT_EQ(b[6], 0xFF ^ 0xF0);
    // XOR with the same byte twice cancels out, so one method serves both directions as long as
    // the key is the same.
    GHelper::VX_BytesKey(b, 0x5A3C1E0F);
    EXPECT_EQ(b, plain);
    GHelper::VX_BytesKey(b, 0);
    EXPECT_EQ(b, plain);

    GHelper::VX_BytesOfs(b, 0x1234);  // the low byte itself: 0x34
    EXPECT_EQ(b[0], '[' ^ 0x34);
    GHelper::VX_BytesOfs(b, 0x1234);
    GHelper::VX_BytesOfs(b, 0);
    EXPECT_EQ(b, plain);

    EXPECT_FALSE(GHelper::VX_BytesCopy(nullptr).has_value());
    EXPECT_EQ(GHelper::VX_BytesCopy(&plain), plain);
}

TEST(GHelperTextTest, ArraysSkipMissingTargets) {
    int a = 1, b = 2;
    std::vector<int*> list{&a};
    // Null is skipped, not appended. The type is spelled out because nullptr alone would conflict
    // with the element type taken from the list.
    GHelper::VX_AddItemToArray<int*>(list, nullptr);
    GHelper::VX_AddItemToArray(list, &b);
    // Adding does not look for duplicates, so &a is now in the list twice.
    GHelper::VX_AddItemToArray(list, &a);
    EXPECT_EQ(list, (std::vector<int*>{&a, &b, &a}));
    GHelper::VX_RemoveItemToArray<int*>(list, nullptr);
    // Removes every occurrence: both &a entries go and only &b is left.
    GHelper::VX_RemoveItemToArray(list, &a);
    EXPECT_EQ(list, std::vector<int*>{&b});

    std::vector<int> numbers{0, 3, 0};
    GHelper::VX_RemoveItemToArray(numbers, 0);  // 0 is a value here, not a missing one
    EXPECT_EQ(numbers, std::vector<int>{3});
}

TEST(GHelperTextTest, SafeCallsLogWhatTheCallbackThrows) {
    int calls = 0;
    Varnix::DelegateVoid fails = [&] {
        ++calls;
        throw std::runtime_error("callback failed");
    };
    int before = ErrorCount();
    // The exception stops inside the wrapper. It is logged once, with its message, and the caller
    // carries on.
    EXPECT_NO_THROW(GHelper::VX_SafeCallDelegate(fails));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ErrorCount(), before + 1);
    EXPECT_NE(Debugger::VX_GetInstance()->VX_GetTagMessage("Error").find("callback failed"), std::string::npos);

    // Empty delegates are passed over without a call.
    EXPECT_NO_THROW(GHelper::VX_SafeCallDelegate(Varnix::DelegateVoid{}));
    EXPECT_NO_THROW(GHelper::VX_SafeCallDelegate(Varnix::DelegateObject{}, nullptr));
    EXPECT_NO_THROW(GHelper::VX_SafeCallDelegate(Varnix::DelegateEntity{}, nullptr));
    bool entityCalled = false;
    // Read again, because the failure above has already raised the total.
    before = ErrorCount();
    // A null entity does not stop the call: the callback gets the null itself. The flag is set
    // before the throw, so it shows that the body really ran.
    GHelper::VX_SafeCallDelegate(Varnix::DelegateEntity([&](Varnix::EntityObject* e) {
                                     entityCalled = e == nullptr;
                                     throw std::runtime_error("entity callback failed");
                                 }),
                                 nullptr);
    EXPECT_TRUE(entityCalled);
    EXPECT_EQ(ErrorCount(), before + 1);

    Pellor::Value seen;
    GHelper::VX_SafeCallDelegate(Varnix::DelegateMethod([&](Pellor::Value v) { seen = v; }), Pellor::Value(7));
    EXPECT_EQ(seen.AsInt(), 7);
    // A callback that replaces itself while running still completes.
    Varnix::DelegateObject self;
    self = [&](Pellor::Object*) {
        // Assigning null here can destroy the stored function while it runs. The wrapper therefore
        // has to call something that outlives the assignment, or the next line would use captures
        // that are gone.
        self = nullptr;
        ++calls;
    };
    GHelper::VX_SafeCallDelegate(self, nullptr);
    EXPECT_EQ(calls, 2);
}

TEST(GHelperTextTest, BatchSetLayerReachesActiveDescendantsOnly) {
    auto& scene = Pellor::Scene::Get();
    Pellor::SceneObject* root = scene.CreateObject("root");
    Pellor::SceneObject* child = scene.CreateObject("child", root->transform());
    Pellor::SceneObject* hidden = scene.CreateObject("hidden", root->transform());
    Pellor::SceneObject* under = scene.CreateObject("under", hidden->transform());
    Pellor::SceneObject* grand = scene.CreateObject("grand", child->transform());
    // Only this object is switched off. "under" keeps its own flag but hangs below an inactive
    // parent.
    hidden->SetActive(false);

    GHelper::VX_BatchSetLayer(root, 5);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(child->layer(), 5);
    EXPECT_EQ(grand->layer(), 5);
    EXPECT_EQ(hidden->layer(), 0);
    // The walk stops at an inactive object, so nothing below it is reached either.
    EXPECT_EQ(under->layer(), 0);

    GHelper::VX_BatchSetLayer(root, 40);  // refused by the engine, for the whole tree
    // Layer 5 from the first call is still in place, so a refused value leaves the old one
    // standing.
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(grand->layer(), 5);
    GHelper::VX_BatchSetLayer(nullptr, 3);
    // The scene is shared by the whole process, so the objects made here are removed before other
    // tests run.
    scene.Clear();
}
