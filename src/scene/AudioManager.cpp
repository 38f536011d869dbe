/*
 * Plays sounds by name and keeps their volumes in step with a group volume and a global one.
 * VX_Play reuses a listed entity when VX_Find offers one; otherwise it asks the entity system,
 * whose callback VX_EventAudioLoadFinish sets the volume, lists the entity and starts it.
 * m_ListAudios is the state the rest works on: volume changes walk it, and VX_ClearUesless takes
 * finished entities out and releases them. Its entries are references that may outlive their
 * entity, so they are checked with Live() before use.
 */
#include "scene/AudioManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/collections/Caches.h"
#include "core/frame/FrameHandle.h"
#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "resources/CEntitySystem.h"
#include "scene/AudioController.h"

namespace Varnix {

namespace {
// Destroyed entities are skipped everywhere: the scene may take them behind our back.
AudioController* Live(const Pellor::Ref<AudioController>& r) {
    AudioController* a = r.Get();
    return a && !a->IsDestroying() ? a : nullptr;
}
}  // namespace

// Looks up with find, since operator[] would add the group on a mere read.
float AudioManager::TypeVolume(int32_t type) const {
    auto it = m_DicAudioTypeVolume.find(type);
    return it != m_DicAudioTypeVolume.end() ? it->second : 1.0f;
}

// A replayed entity keeps the volume it has at that moment; only one that arrives through the
// callback gets group and global volume written first. The callback captures nothing and asks for
// the manager when it runs.
void AudioManager::VX_Play(const std::string& audioName) {
    if (audioName.empty()) return;
    if (AudioController* a = VX_Find(audioName, false)) {
        a->VX_Play();
        return;
    }
    // A pooled entity comes back inside this call; a new one when its asset has loaded.
    CEntitySystem::VX_GetInstance()->VX_AsyncCreate(
        audioName, [](Pellor::Object* o) { AudioManager::VX_GetInstance()->VX_EventAudioLoadFinish(o); });
}

void AudioManager::VX_BatchPlay(const std::string& batchName) {
    if (batchName.empty()) return;
    for (const std::string& name : GHelper::VX_SplitString(batchName, ';')) VX_Play(name);
}

void AudioManager::VX_Stop(const std::string& audioName) {
    if (audioName.empty()) return;
    if (AudioController* a = VX_Find(audioName, true)) a->VX_Stop();
}

// Searches in order of arrival. With a playing entity and then an idle one of the same name,
// includePlaying false gives the second and true the first. A static entity matches even while it
// plays, so VX_Play starts it again and does not request another.
AudioController* AudioManager::VX_Find(const std::string& audioName, bool includePlaying) {
    for (const Pellor::Ref<AudioController>& r : m_ListAudios) {
        AudioController* a = Live(r);
        if (a && a->entityName() == audioName && (includePlaying || a->isStatic || !a->isPlaying())) return a;
    }
    return nullptr;
}

void AudioManager::VX_SetTypeVolume(int32_t type, float volume) {
    m_DicAudioTypeVolume[type] = volume;
    // Destroyed and released entities leave the list first, so the volume write below cannot reach
    // one already given back.
    std::erase_if(m_ListAudios, [](const Pellor::Ref<AudioController>& r) {
        AudioController* a = Live(r);
        return !a || a->isReleased();
    });
    // Copied first: a volume write reaches no script, but the list stays ours to change.
    for (const Pellor::Ref<AudioController>& r : std::vector(m_ListAudios))
        if (AudioController* a = Live(r); a && a->audioType == type) a->setVolume(m_Volume * volume);
}

void AudioManager::VX_SetTargetVolume(const std::string& audioName, float volume) {
    // Three factors multiply: group 0.5, requested 0.8 and global 0.5 give 0.2. The requested
    // factor is not stored, so the next group or global change writes the entity's volume without
    // it.
    if (AudioController* a = VX_Find(audioName, false)) a->setVolume(TypeVolume(a->audioType) * volume * m_Volume);
}

int AudioManager::VX_SmoothTargetVolume(const std::string& audioName, float volume, float duration) {
    if (!(duration > 0)) {
        VX_SetTargetVolume(audioName, volume);
        return 0;
    }
    AudioController* a = VX_Find(audioName, false);
    return a ? a->VX_SmoothVolume(TypeVolume(a->audioType) * volume * m_Volume, duration) : 0;
}

void AudioManager::VX_SetGlobalVolume(float volume) {
    // NaN is turned away here because std::clamp would let it through into m_Volume and from there
    // into later products.
    if (std::isnan(volume) || volume == m_Volume) return;
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    // Each entity gets its own group's volume times the new global one: group 0.5 and global 0.8
    // give 0.4.
    for (const Pellor::Ref<AudioController>& r : m_ListAudios)
        if (AudioController* a = Live(r)) a->setVolume(TypeVolume(a->audioType) * m_Volume);
}

int AudioManager::VX_SmoothGlobalVolume(float volume, float duration) {
    if (!(duration > 0)) {
        VX_SetGlobalVolume(volume);
        return 0;
    }
    return FrameHandle::VX_AddCoroutine(VX_ISmoothGlobalVolume(volume, duration), false);
}

Pellor::Routine AudioManager::VX_ISmoothGlobalVolume(float volume, float smooth) {
    // The starting level is read once, so the blend runs from a fixed point while
    // VX_SetGlobalVolume changes m_Volume each frame.
    float source = VX_GetInstance()->m_Volume, acc = 0;
    for (;;) {
        acc += GTime::DeltaTime();
        float progress = std::clamp(acc / smooth, 0.0f, 1.0f);
        // From 1 to 0 over 2 seconds, 0.5 seconds in, progress is 0.25 and the global volume 0.75.
        // Going through the setter clamps the value and passes it on to the listed entities.
        VX_GetInstance()->VX_SetGlobalVolume((1 - progress) * source + progress * volume);
        co_await Pellor::NextFrame{};
        // The final volume was written before this wait, so the routine merely lives one frame
        // longer.
        if (progress >= 1) break;
    }
}

void AudioManager::VX_AddToWavRoot(Pellor::SceneObject* wavObj) {
    if (!wavObj || wavObj->IsDestroying()) return;
    Pellor::SceneObject* root = m_WavRoot.Get();
    // The root is made on first use, and made again if it has been destroyed since.
    if (!root || root->IsDestroying()) {
        root = Pellor::Scene::Get().CreateObject(WAV_ROOT);
        m_WavRoot = root;
    }
    wavObj->transform()->SetParent(root->transform(), true);
}

void AudioManager::VX_EventAudioLoadFinish(Pellor::Object* param) {
    auto* a = dynamic_cast<AudioController*>(param);
    if (!a || a->IsDestroying()) return;
    VX_AddToWavRoot(a->sceneObject());
    // try_emplace enters a new group at 1 but leaves a volume set earlier as it is, so a group can
    // be set before its first sound loads.
    float group = m_DicAudioTypeVolume.try_emplace(a->audioType, 1.0f).first->second;
    a->setVolume(group * m_Volume);
    m_ListAudios.emplace_back(a);
    // Comes last, so that the sound starts at its proper volume and is already in the list.
    a->VX_Play();
}

void AudioManager::VX_OnSecnodUpdate() { VX_ClearUesless(); }

// Rebuilds the list from the entities still playing. Idle ones are released and dropped together,
// so VX_Find no longer offers an entity that was given back.
void AudioManager::VX_ClearUesless() {
    if (m_ListAudios.empty()) return;
    std::vector<Pellor::Ref<AudioController>> keep;
    for (const Pellor::Ref<AudioController>& r : m_ListAudios) {
        AudioController* a = Live(r);
        if (!a) continue;
        if (a->isPlaying()) {
            keep.push_back(r);
            continue;
        }
        // Only marked: the entity system takes it back on its next walk.
        a->Release();
    }
    m_ListAudios = std::move(keep);
}

void AudioManager::VX_OnReset() {
    // The list is emptied before entities are stopped and released, so the loop does not depend on
    // the member. A moved-from vector has no guaranteed content, hence the clear(). Global and
    // group volumes survive the reset.
    std::vector<Pellor::Ref<AudioController>> list = std::move(m_ListAudios);
    m_ListAudios.clear();
    for (const Pellor::Ref<AudioController>& r : list) {
        if (AudioController* a = Live(r)) {
            a->VX_Stop();
            a->Release();
        }
    }
}

std::string AudioManager::ToString() const {
    // The builder is borrowed from a cache; GetStringAndRelease must end the use of it, and sb is
    // not to be touched afterwards. Count includes destroyed entries that the lines below leave
    // out.
    std::string* sb = StrBuilderCache::Acquire(512);
    *sb += fmt::format("Audio  Count:{0} \n", m_ListAudios.size());
    for (const Pellor::Ref<AudioController>& r : m_ListAudios)
        if (AudioController* a = Live(r))
            *sb += fmt::format("\t {0}  | Type:{1}  |  State:{2}\n", a->entityName(), a->audioType,
                               a->isPlaying() ? "True" : "False");
    return StrBuilderCache::GetStringAndRelease(sb);
}

// Methods are registered without their VX_ prefix; TypeVolume, globalVolume and Count are not
// registered here.
void AudioManager::Describe(Pellor::Class<AudioManager>& c) {
    using M = AudioManager;
    c.Module("Varnix")
        .Implements<IOnSecnodUpdate, IOnReset>()
        .Method<&M::VX_GetInstance>("GetInstance")
        .Method<&M::VX_Play>("Play")
        .Method<&M::VX_BatchPlay>("BatchPlay")
        .Method<&M::VX_Stop>("Stop")
        .Method<&M::VX_Find>("Find")
        .Method<&M::VX_SetTypeVolume>("SetTypeVolume")
        .Method<&M::VX_SetTargetVolume>("SetTargetVolume")
        .Method<&M::VX_SmoothTargetVolume>("SmoothTargetVolume")
        .Method<&M::VX_SetGlobalVolume>("SetGlobalVolume")
        .Method<&M::VX_SmoothGlobalVolume>("SmoothGlobalVolume")
        .Method<&M::VX_AddToWavRoot>("AddToWavRoot")
        .Method<&M::VX_EventAudioLoadFinish>("EventAudioLoadFinish")
        .Method<&M::VX_OnSecnodUpdate>("OnSecnodUpdate")
        .Method<&M::VX_ClearUesless>("ClearUesless")
        .Method<&M::VX_OnReset>("OnReset")
        .Method<&M::ToString>("ToString");
}
PELLOR_DEFINE_CLASS(AudioManager)

}  // namespace Varnix
