/*
 * Exercises the process-wide message bus and the text records that arrive through it. A send runs
 * the listeners before it returns, while a post waits in a queue for the next update. Because the
 * bus outlives each test, the tests use separate message numbers and take their own listeners off
 * again. Native messages are split into a name and a text, and are either passed on to script
 * listeners or stored as platform values.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/TestSupport.h"
#include "core/settings/GlobalSettings.h"

using namespace Varnix;
using Pellor::Value;
using Pellor::ValueList;

namespace {

MessageSystem& Bus() { return *MessageSystem::VX_GetInstance(); }

TEST(MessageSystem, SendRunsListenersInOrderAndWarnsWithoutOne) {
    std::vector<int> order;
    // The first listener records a fixed 1 and the second its first argument, or -1 when there are
    // no arguments. The recorded list therefore shows both the order of the calls and what was
    // passed.
    int a = Bus().VX_AddListener(900, [&](const MessageArgs&) { order.push_back(1); });
    int b =
        Bus().VX_AddListener(900, [&](const MessageArgs& args) { order.push_back(args ? (*args)[0].AsInt() : -1); });
    Bus().VX_Send(900, ValueList{7});
    EXPECT_EQ(order, (std::vector<int>{1, 7}));
    Bus().VX_RemoveListener(900, a);
    Bus().VX_Send(900);
    EXPECT_EQ(order.back(), -1) << "a send without arguments gives an absent array";
    Bus().VX_RemoveListener(900, b);
    // The flag is on while warnings are counted and goes off again at the end, since other tests
    // share it.
    Debugger::IsActive = true;
    int warns = Support::TagCount("Warn");
    Bus().VX_Send(900);
    EXPECT_EQ(Support::TagCount("Warn"), warns + 1);
    EXPECT_NE(Support::TagText("Warn").find("No Listener[900] To Dispatch"), std::string::npos);
    Bus().VX_Post(900);
    Bus().VX_OnUpdate();
    EXPECT_EQ(Support::TagCount("Warn"), warns + 1) << "a post without listener is dropped silently";
    Debugger::IsActive = false;
}

TEST(MessageSystem, ArgumentStackSendsACopyAndNothingWhenEmpty) {
    Support::Listen l(901);
    // Ending a send with nothing pushed calls no listener, unlike VX_Send without arguments, which
    // calls them with an absent array.
    Bus().VX_BeginSend();
    Bus().VX_EndSend(901);
    EXPECT_TRUE(l.got.empty());
    Bus().VX_BeginSend();
    Bus().VX_PushParam("door");
    Bus().VX_PushParam(3);
    Bus().VX_EndSend(901);
    Bus().VX_EndSend(901);  // the stack is not emptied by the send
    ASSERT_EQ(l.got.size(), 2u);
    EXPECT_EQ(l.got[0], (ValueList{"door", 3}));
}

TEST(MessageSystem, ThreadedPostsArriveAtTheNextUpdateInPostingOrder) {
    Support::Listen l(902);
    std::thread t([] {
        for (int i = 0; i < 100; ++i) Bus().VX_Post(902, ValueList{i});
    });
    // Joining first means all 100 posts are queued before the check, so the empty list proves that
    // posting itself delivers nothing.
    t.join();
    EXPECT_TRUE(l.got.empty());
    // This listener posts from inside the update. The new message must not join the batch being
    // delivered, so the first update brings exactly 100 messages and the second brings the -1.
    int repost = Bus().VX_AddListener(902, [](const MessageArgs& a) {
        if ((*a)[0].AsInt() == 0) Bus().VX_Post(902, ValueList{-1});  // waits one more frame
    });
    Bus().VX_OnUpdate();
    ASSERT_EQ(l.got.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(l.got[static_cast<size_t>(i)][0].AsInt(), i);
    Bus().VX_RemoveListener(902, repost);
    Bus().VX_OnUpdate();
    EXPECT_EQ(l.got.back()[0].AsInt(), -1);
    Bus().VX_Post(902, ValueList{5});
    Bus().VX_OnReset();
    Bus().VX_OnUpdate();
    // The total stays at 100 from the thread plus the one posted again; the 5 queued before the
    // reset never arrives.
    EXPECT_EQ(l.got.size(), 101u) << "a reboot drops the posts still queued";
}

TEST(MessageSystem, AFailingListenerInAPostBatchIsLoggedAndTheRestDelivered) {
    Support::Listen l(904);
    // The failing message is posted first, so the one behind it arrives only if the error is
    // caught for each message and not around the whole batch.
    int bad = Bus().VX_AddListener(903, [](const MessageArgs&) { throw std::runtime_error("listener failed"); });
    int errors = Support::TagCount("Error");
    Bus().VX_Post(903);
    Bus().VX_Post(904);
    Bus().VX_OnUpdate();
    EXPECT_EQ(l.got.size(), 1u);
    EXPECT_EQ(Support::TagCount("Error"), errors + 1);
    EXPECT_THROW(Bus().VX_Send(903), std::runtime_error) << "a send has no guard";
    Bus().VX_RemoveListener(903, bad);
}

TEST(MessageSystem, NativeMessages) {
    Support::Listen l(DefineEvent::E_LUA);
    Bus().VX_HandleNativeMessage("E_VOICE_STATE;1");
    Bus().VX_HandleNativeMessage("E_X;");
    Bus().VX_HandleNativeMessage("NATIVE_INFO");
    // Three texts give two messages: the first ';' divides name from text, nothing after it gives
    // an empty string, and NATIVE_INFO is not forwarded.
    ASSERT_EQ(l.got.size(), 2u);
    EXPECT_EQ(l.got[0], (ValueList{"E_VOICE_STATE", "1"}));
    EXPECT_EQ(l.got[1], (ValueList{"E_X", ""}));
    // The parser accepts either kind of quote and spaces around names and values, and drops
    // brackets around a name. Spaces inside the quotes go too, so " v " is stored as v.
    Bus().VX_HandleNativeMessage("NATIVE_INFO;{ SAFE_OFFSET='88' , EMPTY=\"\", [ KEY ] = \" v \" }");
    EXPECT_EQ(GlobalSettings::VX_GetNativeValue("SAFE_OFFSET"), "88");
    EXPECT_EQ(GlobalSettings::VX_GetNativeValue("EMPTY"), "");
    EXPECT_EQ(GlobalSettings::VX_GetNativeValue("KEY"), "v");
    Bus().VX_HandleNativeMessage("NATIVE_INFO;{OBB_PATH=\"x\"}");
    EXPECT_EQ(GlobalSettings::VX_GetNativeValue("SAFE_OFFSET"), "") << "a second record replaces the first whole";
    EXPECT_EQ(GlobalSettings::ObbPath(), "x");
}

TEST(MessageSystem, RecordTextAndScriptForm) {
    MsgDataStruct d;
    d.VX_SetTable("{A=\"1\"}");
    EXPECT_EQ(d.VX_Serialize(), "local data = {A=\"1\",}\nreturn data");
    EXPECT_EQ(MsgDataStruct().VX_Serialize(), "local data = {}\nreturn data");
    EXPECT_EQ(d.VX_GetIntValue("A", 5), 1);
    EXPECT_EQ(d.VX_GetIntValue("B", 5), 5);
    // A pair is split at its first '=', so Y keeps "a=b" whole. The braces are optional.
    d.VX_SetTable("X=1\nY = a=b");
    EXPECT_EQ(d.VX_GetValue("Y", ""), "a=b") << "pairs may also be separated by line breaks";
    // The start-up logs the platform records in this form: in the order the side sent them.
    MsgDataStruct sent;
    // A repeated name keeps its first place but takes the last value: APP_ID stays second and
    // becomes 3.
    sent.VX_SetTable("{VERSION_CODE=\"7\",APP_ID=\"9\",SDK_ON=\"1\",APP_ID=\"3\"}");
    EXPECT_EQ(sent.VX_Serialize(), "local data = {VERSION_CODE=\"7\",APP_ID=\"3\",SDK_ON=\"1\",}\nreturn data");
    int errors = Support::TagCount("Error");
    MsgDataStruct bad;
    bad.VX_SetTable("}{K=1");
    EXPECT_EQ(Support::TagCount("Error"), errors + 1) << "a '}' before the first '{' is logged";
}

}  // namespace
