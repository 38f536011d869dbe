/*
 * Checks logging from its entry points down to its outputs. Debugger calls and engine messages
 * reach a MsgLoger, which keeps text and a count for each tag and passes lines on to the writers
 * added to it; a switch holds back ordinary lines but not errors. MsgTracker keeps a limited
 * history of samples. The switch and the Debugger's logger are shared, so tests set the switch
 * themselves and compare counts with earlier ones, or build a MsgLoger of their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/TestSupport.h"
#include "core/time/GTime.h"
#include "engine/object/Log.h"

using namespace Varnix;

namespace {

// Keeps the lines it is handed and counts how often it is closed. It is added by address, so a
// test removes it from the shared logger before it goes out of scope.
struct Capture : IWriter {
    std::vector<std::string> lines;
    int closed = 0;
    void VX_Write(const std::string& line) override { lines.push_back(line); }
    void VX_Close() override { ++closed; }
};

TEST(Debugger, TheSwitchGatesOrdinaryLinesButNotErrors) {
    Debugger::IsActive = false;
    Capture out;
    Debugger::VX_GetInstance()->logger().VX_AddWriter(&out);
    Debugger::VX_GetInstance()->logger().VX_AddWriter(&out);
    int logs = Support::TagCount("Log"), errors = Support::TagCount("Error");
    Debugger::VX_Log("a");
    Debugger::VX_Warn("a");
    EXPECT_EQ(Support::TagCount("Log"), logs);
    EXPECT_TRUE(out.lines.empty());
    Debugger::VX_Error("broken");
    EXPECT_EQ(Support::TagCount("Error"), errors + 1);
    ASSERT_EQ(out.lines.size(), 1u) << "an output added twice is called once";
    const std::string& line = out.lines[0];
    // An error line has its time and tag in front, then the message, then a stack on lines of its
    // own.
    EXPECT_NE(line.find("][Error]:broken\nStack:\n\t"), std::string::npos) << line;
    EXPECT_NE(line.find("Varnix.Debugger.VX_Error:"), std::string::npos) << "the error's own frame comes first";
    EXPECT_EQ(line.front(), '[');
    EXPECT_EQ(line.back(), '\n');
    Debugger::VX_GetInstance()->logger().VX_RemoveWriter(&out);
}

TEST(Debugger, EngineMessagesMapToTheirKinds) {
    Debugger* d = Debugger::VX_GetInstance();
    Debugger::IsActive = false;
    int warns = Support::TagCount("Warn"), errors = Support::TagCount("Error");
    d->VX_OnDebugLogCallBack("engine warning", "", static_cast<int>(Pellor::LogKind::Warning));
    EXPECT_EQ(Support::TagCount("Warn"), warns) << "dropped while the switch is off";
    d->VX_OnDebugLogCallBack("engine error", "engine stack", static_cast<int>(Pellor::LogKind::Error));
    // Exceptions keep the stack text handed in with them, placed right after the message, while
    // the stack given with an engine error is not used.
    d->VX_OnDebugLogCallBack("thrown", "at somewhere", static_cast<int>(Pellor::LogKind::Exception));
    EXPECT_EQ(Support::TagCount("Error"), errors + 2);
    std::string text = Support::TagText("Error");
    EXPECT_EQ(text.find("engine stack"), std::string::npos) << "an engine error carries the Debugger's own stack";
    EXPECT_NE(text.find("thrown\nat somewhere"), std::string::npos);
}

TEST(Debugger, ATagsTextIsCutByHalfItsLimitWhenALineTakesItOver) {
    MsgLoger log(15000);
    for (int i = 0; i < 2000; ++i) {
        // Each line takes 25 bytes: 14 for "[00:00:00][T]:", 10 for the digits and 1 for the line
        // break. After 600 lines the text is at 15000, so the loop goes through several cuts.
        log.VX_Log("T", "0123456789");
        ASSERT_LE(log.VX_GetTagMessage("T").size(), 15000u);
    }
    // The count covers lines logged, not lines still held, so cutting the text does not lower it.
    EXPECT_EQ(log.VX_GetTagCount("T"), 2000);
    // A line longer than the limit is cut by as many halves as bring the text within it, so
    // that lines of a megabyte, one after another, never grow it.
    std::string big(40000, 'x');
    MsgLoger once(15000);
    once.VX_Log("B", big);
    size_t line = std::string("[00:00:00][B]:").size() + big.size() + 1;
    // The line is 14 + 40000 + 1 = 40015 bytes. Three cuts of 7500 would leave 17515, still too
    // much, so it takes four, which leave 10015.
    EXPECT_EQ(once.VX_GetTagMessage("B").size(), line - 4 * 7500);
    std::string huge(1 << 20, 'y');
    for (int i = 0; i < 20; ++i) once.VX_Log("B", huge);
    EXPECT_LE(once.VX_GetTagMessage("B").size(), 15000u);
    EXPECT_EQ(once.VX_GetTagCount("B"), 21);
    // Clearing one tag empties its text and count but keeps its name and place in Tags, whereas
    // VX_ClearMessage forgets the tags altogether.
    log.VX_ClearTagMessage("T");
    log.VX_Log("U", "u");
    EXPECT_EQ(log.Tags(), (std::vector<std::string>{"T", "U"}));
    EXPECT_EQ(log.VX_GetTagCount("T"), 0);
    log.VX_ClearMessage();
    log.VX_Log("U", "u");
    EXPECT_EQ(log.Tags(), (std::vector<std::string>{"U"}));
    EXPECT_EQ(log.VX_GetTagMessage("never"), "");
}

TEST(Debugger, AnOutputThatLogsDoesNotReenterTheOutputs) {
    MsgLoger log;
    // Logs from inside its own write, as an output that fails to write might. The nested line is
    // stored but not passed to the outputs again; otherwise each write would cause another without
    // end.
    struct Echo : IWriter {
        MsgLoger* log;
        int writes = 0;
        void VX_Write(const std::string&) override {
            ++writes;
            log->VX_Log("Error", "write failed");
        }
        void VX_Close() override {}
    } echo;
    echo.log = &log;
    log.VX_AddWriter(&echo);
    log.VX_Log("Log", "x");
    EXPECT_EQ(echo.writes, 1);
    EXPECT_EQ(log.VX_GetTagCount("Error"), 1) << "the report stays in memory";
    Capture c;
    log.VX_AddWriter(&c);
    // Disposing of the logger closes the outputs added to it, once each.
    log.Dispose();
    EXPECT_EQ(c.closed, 1);
}

TEST(Debugger, TrackersKeepTheNewestSamplesOldestFirst) {
    MsgTracker t(80);
    for (int i = 1; i <= 80; ++i) t.VX_Add("s" + std::to_string(i), i);
    std::string all = t.ToString();
    EXPECT_EQ(all.substr(0, 7), "s1 | 1\n");
    // The history holds 80 samples, so the 81st pushes out s1 and the text now starts at s2.
    t.VX_Add("s81", 81);
    std::string wrapped = t.ToString();
    EXPECT_EQ(wrapped.substr(0, 7), "s2 | 2\n");
    EXPECT_EQ(wrapped.substr(wrapped.size() - 9), "s81 | 81\n");
    // A long sample keeps its head only: the history stays small whatever is named.
    for (int i = 0; i < 80; ++i) t.VX_Add(std::string(1 << 20, 'x'), i);
    // Eighty samples of a megabyte each must come to less than 400 bytes apiece. The shortened
    // form still tells the full length, 1 << 20 = 1048576.
    EXPECT_LT(t.ToString().size(), 80u * 400);
    EXPECT_NE(t.ToString().find("x... (1048576 bytes) | 79\n"), std::string::npos);
    int errors = Support::TagCount("Error");
    // A formatter that throws does not disturb the caller: the result is an empty text and one
    // error is logged.
    EXPECT_EQ(t.VX_ForeachToString([](const std::string&, int) -> std::string { throw std::runtime_error("fmt"); }),
              "");
    EXPECT_EQ(Support::TagCount("Error"), errors + 1);
}

// A timing taken across the tick count's 32-bit wrap, or with the readings the other way
// round, is the distance between them, never a signed overflow.
TEST(Debugger, ATimedSampleIsTheTickDistanceEitherWayRound) {
    // Held unsigned, so the sums below wrap around by definition and do not overflow.
    const uint32_t now = static_cast<uint32_t>(GTime::EnvTick());
    struct Case {
        uint32_t last;
        int expect;
    };
    // The readings are 100 ticks earlier, 100 ticks later, and nearly half the 32-bit range later.
    // The second shows that the order does not matter: the distance is 100, not -100.
    for (Case c : {Case{now - 100u, 100}, Case{now + 100u, 100}, Case{now + 0x7FFFFFF0u, 0x7FFFFFF0}}) {
        MsgTracker t(1);
        t.VX_End(static_cast<int>(c.last), "timed");
        int stamp = std::stoi(t.ToString().substr(std::string("timed | ").size()));
        // The clock runs on between the reading of now and VX_End, hence the allowance of 1000
        // ticks.
        EXPECT_NEAR(stamp, c.expect, 1000) << c.expect;
    }
}

TEST(Debugger, ProtocolSamplesAndRecordsNeedTheSwitch) {
    Debugger* d = Debugger::VX_GetInstance();
    Debugger::IsActive = false;
    Debugger::VX_RecordMsg("r", "off");
    Debugger::VX_TrackNetProtol(7, 10, 1, 0);
    {
        // The maps are read under their lock, and the braces release it before the recording calls
        // that follow.
        std::lock_guard lock(d->trackerLock());
        EXPECT_EQ(d->MsgRecords().count("r"), 0u);
        EXPECT_EQ(d->MsgTrackers().count(Debugger::TRACK_NET_PROTO), 0u);
    }
    Debugger::IsActive = true;
    // The last argument picks the wording: 0 gives a yellow "Send" line and 2 a cyan "Receive"
    // line. The third is printed as corcode.
    Debugger::VX_TrackNetProtol(7, 10, 1, 0);
    Debugger::VX_TrackNetProtol(8, 11, 2, 2);
    Debugger::VX_RecordMsg("r", "on");
    // Switched off again before the checks, so that the tests that follow do not start with it on.
    Debugger::IsActive = false;
    std::lock_guard lock(d->trackerLock());
    std::string text = d->MsgTrackers().at(Debugger::TRACK_NET_PROTO).ToString();
    EXPECT_NE(text.find("<color=yellow>Send-> 7 | size: 10 | corcode:1</color>"), std::string::npos);
    EXPECT_NE(text.find("<color=cyan>Receive-> 8 | size: 11 | corcode:2</color>"), std::string::npos);
    EXPECT_EQ(d->MsgRecords().at("r"), "on");
}

}  // namespace

// An error raised every frame: logged whole once, then one line with a count each second.
TEST(Logger, RepeatsOfOneErrorAreFoldedIntoACountOnceASecond) {
    MsgLoger log(1 << 20);
    double now = 100;
    // The logger asks this function for the time, so the test moves the clock by changing now and
    // needs no waiting.
    log.clock = [&] { return now; };
    log.VX_FoldRepeats("Error");
    Capture out;
    log.VX_AddWriter(&out);
    const std::string broken = "Main.lua:3: attempt to call a nil value\nStack:\n\tMainUpdate";
    for (int frame = 0; frame < 600; ++frame, now += 1.0 / 60) {  // ten seconds
        log.VX_Log("Error", broken);
        // Called every frame, this writes the count of repeats once a second has passed, so the
        // repeats do not need another error to be reported.
        log.VX_FlushRepeats();
    }
    log.VX_Log("Error", "another place");
    log.VX_Log("Log", "an ordinary line");
    log.VX_Log("Log", "an ordinary line");
    // Moves the clock past the one-second spacing, so that the repeats still waiting are written
    // by the flush below.
    now += 2;
    log.VX_FlushRepeats();  // the last second's count
    int whole = 0, countLines = 0, counted = 0, other = 0, ordinary = 0;
    for (const std::string& l : out.lines) {
        whole += l.find(broken) != std::string::npos;
        other += l.find("another place") != std::string::npos;
        ordinary += l.find("an ordinary line") != std::string::npos;
        if (size_t at = l.find("attempt to call a nil value (repeated "); at != std::string::npos) {
            EXPECT_EQ(l.find("Stack:"), std::string::npos) << "a count is one line: " << l;
            // The text searched for is 38 characters long, so the number starts right behind it.
            counted += std::stoi(l.substr(at + 38));
            ++countLines;
        }
    }
    EXPECT_EQ(whole, 1) << "the first is logged whole, and only the first";
    // Of the 600 errors one is logged whole, and the counts of the folded lines must add up to the
    // other 599.
    EXPECT_EQ(counted, 599) << "every repeat is counted";
    EXPECT_GE(countLines, 9);
    EXPECT_LE(countLines, 11) << "at most one a second";
    EXPECT_EQ(other, 1);
    EXPECT_EQ(ordinary, 2) << "only the folded tag is folded";
    // The capture was declared after the logger and is destroyed before it, so it is taken out
    // first.
    log.VX_RemoveWriter(&out);
}
