// The simple elements where their rules have teeth: the trigger element's entries, repeats
// and parameters, and the sound and shake elements reaching their services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message/DefineEvent.h"
#include "core/message/MessageSystem.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Time.h"
#include "scene/effect/EObjectTrigger.h"
#include "scene/effect/EffectPlayers.h"
#include "scene/effect/EffectServices.h"

namespace Varnix {
namespace {

class EffectElementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The listener captures this fixture, while the message system outlives it. TearDown must
        // therefore remove it by its token, or a later message would reach a destroyed fixture. A
        // message without arguments is recorded as an empty list, so it still counts as sent.
        m_Token = MessageSystem::VX_GetInstance()->VX_AddListener(
            DefineEvent::E_TRIGGER_CONTROLLER,
            [this](const MessageArgs& a) { m_Sent.push_back(a ? *a : Pellor::ValueList{}); });
        Pellor::Time::fixedTime = 0;
    }
    void TearDown() override {
        MessageSystem::VX_GetInstance()->VX_RemoveListener(DefineEvent::E_TRIGGER_CONTROLLER, m_Token);
        // Both services are static and the last test fills them with lambdas that refer to its
        // local variables. They must be emptied before another test can call them.
        EffectServices::s_PlaySound = nullptr;
        EffectServices::s_MainCamera = nullptr;
        Pellor::Scene::Get().Clear();
    }
    EObjectTrigger* Trigger(float interval, float delay) {
        auto* t = m_Holder->AddComponent<EObjectTrigger>();
        t->eTrigger = "spikes";
        t->interval = interval;
        t->delay = delay;
        // A duration of 100 is far longer than the few seconds a test steps through, so the pass
        // does not end by itself.
        t->duration = 100;
        return t;
    }
    Pellor::SceneObject* Visitor(const char* tag) {
        Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject("visitor");
        o->setTag(tag);
        return o;
    }
    // Advances the fixed-step clock the trigger reads and runs the element.
    static void Step(EObjectTrigger* t, float seconds) {
        // The clock moves before Run, so the element sees the time at the end of the step. Both
        // advance by the same amount, which keeps the interval and the delay in line.
        Pellor::Time::fixedTime += seconds;
        t->Run(seconds, seconds);
    }

    Pellor::SceneObject* m_Holder = Pellor::Scene::Get().CreateObject("trap");
    std::vector<Pellor::ValueList> m_Sent;
    int m_Token = 0;
};

TEST_F(EffectElementsTest, WithoutAnIntervalEveryEnteringObjectTriggersAtOnceEvenWhenOver) {
    EObjectTrigger* t = Trigger(0, 1);
    // Three fixed arguments come first, so parameter 2 becomes argument 3 + 2 = 5. That makes the
    // list six long although parameter 1 was not set.
    t->SetEParam(2, "third");
    Pellor::SceneObject* hero = Visitor("PlayerA");  // the mask is a piece of the tag
    // The element has not been played and has a delay of 1, yet the message goes out within this
    // call. Without an interval neither of them holds it back.
    t->VX_OnObjectEnter(hero);
    ASSERT_EQ(m_Sent.size(), 1u);
    const Pellor::ValueList& args = m_Sent[0];
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(ToText(args[0]), "spikes");
    EXPECT_EQ(args[1].AsObject(), m_Holder);
    EXPECT_EQ(args[2].AsObject(), hero);
    EXPECT_EQ(ToText(args[3]), "");
    EXPECT_TRUE(args[4].isNil()) << "an unset parameter is an unset argument";
    EXPECT_EQ(ToText(args[5]), "third");
    EXPECT_EQ(t->GetEParam(5), "");

    Pellor::SceneObject* ray = Visitor("Player");
    // The tag fits the mask, so the layer is the only reason left for the refusal.
    ray->setLayer(8);
    t->VX_OnObjectEnter(ray);
    t->VX_OnObjectEnter(Visitor("Monster"));
    hero->SetActive(false);
    // The exit comes first so that the refused entry cannot be put down to the hero still counting
    // as inside.
    t->VX_OnObjectExit(hero);
    t->VX_OnObjectEnter(hero);
    EXPECT_EQ(m_Sent.size(), 1u) << "ray layer, masked tag and inactive objects never trigger";
}

TEST_F(EffectElementsTest, WithAnIntervalEntriesWaitForTheDelayAndRepeatWhileInside) {
    EObjectTrigger* t = Trigger(2, 1);
    t->Play();
    Pellor::SceneObject* hero = Visitor("Player");
    // Entry is at time 0 with an interval of 2, so the first message is due at 2 and not when the
    // delay ends at 1. The second is due at 4, and the step to 3 sends nothing.
    t->VX_OnObjectEnter(hero);  // during the delay: waits for a run step
    EXPECT_EQ(m_Sent.size(), 0u);
    Step(t, 1);     // the delay
    Step(t, 0.5f);  // 1.5 s after entry
    EXPECT_EQ(m_Sent.size(), 0u);
    Step(t, 0.5f);  // 2 s
    EXPECT_EQ(m_Sent.size(), 1u);
    Step(t, 1);
    EXPECT_EQ(m_Sent.size(), 1u);
    Step(t, 1);  // 2 s later again
    EXPECT_EQ(m_Sent.size(), 2u);

    t->VX_OnObjectExit(hero);
    // The exit dropped the object's record, so this entry does not wait out an interval. The entry
    // after it comes without an exit and at the same clock time, so it sends nothing.
    t->VX_OnObjectEnter(hero);  // forgotten, and past the delay: at once
    EXPECT_EQ(m_Sent.size(), 3u);
    t->VX_OnObjectEnter(hero);  // still inside its interval
    EXPECT_EQ(m_Sent.size(), 3u);
    m_Holder->SetActive(false);
    EXPECT_EQ(t->triggerCount(), 0) << "deactivation forgets every object";
}

TEST_F(EffectElementsTest, SoundAndShakeElementsReachTheirServicesWhenAPassStarts) {
    std::vector<std::string> played;
    EffectServices::s_PlaySound = [&](const std::string& n) { played.push_back(n); };
    struct Camera : IScreenShaker {
        std::vector<float> got;
        void VX_Shake(float range, float rate, float attenuation) override { got = {range, rate, attenuation}; }
    } camera;
    auto* sound = m_Holder->AddComponent<ESoundPlayer>();
    auto* shake = m_Holder->AddComponent<EScreenShake>();
    // The names are split at semicolons and empty pieces are skipped, so the double and the
    // trailing one add no sounds and two names remain.
    sound->soundName = "wav_hit;;wav_boom;";
    sound->Play();
    shake->Play();  // no camera: nothing
    EffectServices::s_MainCamera = [&]() -> IScreenShaker* { return &camera; };
    shake->Play();
    EXPECT_EQ(played, (std::vector<std::string>{"wav_hit", "wav_boom"}));
    // The test sets no shake values, so these three are the element's own defaults. Play alone
    // delivers them, without a Run.
    EXPECT_EQ(camera.got, (std::vector<float>{0.2f, 0.02f, 0.02f}));
}

}  // namespace
}  // namespace Varnix
