/*
 * Converts JSON text to Lua text and compares the result with exact expected strings. Accepted
 * input keeps its whitespace and order and comes back as a Lua table or value. Refused input gives
 * "{}" and one more line under the "Error" tag of the shared Debugger logger, so the failure test
 * reads that count before and after each call. The last two tests put the converter under very
 * deep nesting and under two threads at once.
 */
#include "core/util/JsonConvert.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/log/Debugger.h"

using Varnix::Debugger;
using Varnix::JsonConvert;

namespace {

// The count belongs to the shared logger and is not reset here, so compare a value taken before
// with one taken after, never with a fixed number.
int ErrorCount() { return Debugger::VX_GetInstance()->logger().VX_GetTagCount("Error"); }

struct Case {
    const char* json;
    const char* lua;
};

}  // namespace

TEST(JsonConvertTest, CheckIsJsonLooksOnlyForTheThreeSigns) {
    EXPECT_TRUE(JsonConvert::VX_CheckIsJson("{\"a\":1}"));
    EXPECT_TRUE(JsonConvert::VX_CheckIsJson("}:{"));  // no further check
    EXPECT_FALSE(JsonConvert::VX_CheckIsJson(""));
    // An array has neither braces nor a colon, so this check says no, although VX_FormatLua
    // converts such text.
    EXPECT_FALSE(JsonConvert::VX_CheckIsJson("[1,2]"));
    EXPECT_FALSE(JsonConvert::VX_CheckIsJson("{\"a\"}"));
}

// Input that always converted well keeps its output byte for byte.
TEST(JsonConvertTest, WellFormedJsonKeepsItsOutput) {
    // A plain key loses its quotes, the digits-only key "3" becomes the index [3], and square
    // brackets become braces. Since "", "{}" and "[]" give "{}" as well, that result alone does
    // not tell a caller that the input was refused. In the last row 999999 is the largest exponent
    // written: the first two are cut to it, while 1e+00000999999 is within it and keeps even its
    // zeros.
    const Case cases[] = {
        {R"j({"a":{"b":[1,2]},"3":"x"})j", R"j({a={b={1,2}},[3]="x"})j"},
        {"", "{}"},
        {"{}", "{}"},
        {"[]", "{}"},
        {R"j({ "name" : "hero", "hp": 12.5 })j", R"j({ name = "hero", hp= 12.5 })j"},
        {R"j({"on":true,"off":false,"none":null})j", R"j({on=true,off=false,none=null})j"},
        {"[-1, 2e5, 0.25, 1E-3]", "{-1, 2e5, 0.25, 1E-3}"},
        {"{\n\t\"list\": [\n\t\t{\"id\": 7}\n\t]\n}", "{\n\tlist= {\n\t\t{id= 7}\n\t}\n}"},
        {R"j({"tab":"a\tb","nl":"a\nb","bs":"a\\b"})j", R"j({tab="a\tb",nl="a\nb",bs="a\\b"})j"},
        {R"j({"utf8":"héros"})j", R"j({utf8="héros"})j"},
        {R"j({"_k1":1})j", R"j({_k1=1})j"},
        {"5", "5"},
        {"[1,2,]", "{1,2,}"},  // Lua reads a trailing comma too
        // Exponents beyond Lua's reader become one it reads as the same double.
        {"[2E22222222222222222222, -1e-0000099999999, 1e+00000999999]", "{2E999999, -1e-999999, 1e+00000999999}"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonConvert::VX_FormatLua(c.json), c.lua) << c.json;
}

// What used to come out unquoted, so that the script ran it or lost it, is now a constant.
TEST(JsonConvertTest, OutsideTextNeverBecomesCode) {
    const Case cases[] = {
        // strings in arrays are strings
        {R"j(["os.exit()"])j", R"j({"os.exit()"})j"},
        {R"j(["a", "b"])j", R"j({"a", "b"})j"},
        {R"j({"list":["x",["y"]]})j", R"j({list={"x",{"y"}}})j"},
        // keys that are no plain name are quoted
        {R"j({"os.exit()":1})j", R"j({["os.exit()"]=1})j"},
        {R"j({"a b":1,"":2,"1a":3,"end":4})j", R"j({["a b"]=1,[""]=2,["1a"]=3,["end"]=4})j"},
        {R"j({"]=os.exit()--":1})j", R"j({["]=os.exit()--"]=1})j"},
        // escapes are translated, and quotes inside a string stay inside it
        {R"j({"q":"say \"hi\"","s":"a\/b","u":"\u00e9\u4e2d"})j", R"j({q="say \"hi\"",s="a/b",u="é中"})j"},
        {R"j(["\"..os.exit()..\""])j", R"j({"\"..os.exit()..\""})j"},
        {R"j(["\ud83d\ude00", "\ud800x"])j", "{\"\xF0\x9F\x98\x80\", \"\xEF\xBF\xBDx\"}"},
        {R"j(["\u0000\u0001\b\f\r"])j", R"j({"\000\001\b\f\r"})j"},
        {"[\"raw\nline\"]", R"j({"raw\nline"})j"},
        {R"j({"k\"ey":1})j", R"j({["k\"ey"]=1})j"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonConvert::VX_FormatLua(c.json), c.lua) << c.json;
}

TEST(JsonConvertTest, TextThatIsNotJsonGivesAnEmptyTableAndALogLine) {
    const char* bad[] = {
        "[os.exit()]", "{\"a\":os.exit()}",
        "[1,--2]",     "{\"a\":1}x",
        "{\"a\" 1}",   "{a:1}",
        "[1,,2]",      "[1}",
        "{\"a\":1]",   "\"abc",
        "[\"a\\x\"]",  "[\"\\u12\"]",
        "   ",         "{\"a\":}",
        "[1 2]",       "{1:2}",
        "-",           "[NaN]",
        "[0x10]",      "{{}}",
    };
    for (const char* text : bad) {
        int before = ErrorCount();
        EXPECT_EQ(JsonConvert::VX_FormatLua(text), "{}") << text;
        // Exactly one line is expected, so logging again at each level while giving up would fail
        // here just as silence would.
        EXPECT_EQ(ErrorCount(), before + 1) << text;
    }
}

TEST(JsonConvertTest, DeepNestingNeedsNoStack) {
    // One recursive call per bracket would need 200000 nested frames. Each bracket maps to one
    // brace, which is why the sizes must match.
    const int depth = 200000;
    std::string json(depth, '[');
    json.append(depth, ']');
    std::string lua = JsonConvert::VX_FormatLua(json);
    ASSERT_EQ(lua.size(), json.size());
    EXPECT_EQ(lua.front(), '{');
    EXPECT_EQ(lua.back(), '}');
    EXPECT_EQ(JsonConvert::VX_FormatLua("[1]"), "{1}");  // the builders are fine afterwards
}

TEST(JsonConvertTest, ThreadedConversionsUseTheirOwnBuilders) {
    // Seed 1 covers 10000 to 11999 and seed 2 covers 20000 to 21999. The threads share no number,
    // so text leaking from one builder into the other shows up as a mismatch.
    auto work = [](int seed, bool* ok) {
        for (int i = 0; i < 2000; ++i) {
            std::string n = std::to_string(seed * 10000 + i);
            std::string json = "{\"k" + n + "\":[\"" + n + "\"]}";
            if (JsonConvert::VX_FormatLua(json) != "{k" + n + "={\"" + n + "\"}}") *ok = false;
        }
    };
    // Each thread writes only its own flag, and the flags are read after both joins, so they need
    // no lock.
    bool ok1 = true, ok2 = true;
    std::thread a(work, 1, &ok1), b(work, 2, &ok2);
    a.join();
    b.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}
