// FXManager: manager #12. Scripts and other parts create and play visual effects through
// it by asset name: it takes them from the entity system (pooled, else loaded), keeps them
// under one root object, and pauses, continues or stops all live effects at once. The
// effects themselves belong to the entity system; the manager keeps no list of them.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "core/frame/HandleSingleton.h"
#include "engine/math/Vector.h"
#include "engine/object/Object.h"

namespace Pellor {
class Transform;
}

namespace Varnix {

class FXController;

class FXManager : public HandleSingleton<FXManager> {
    PELLOR_CLASS(FXManager)
public:
    static constexpr const char* FX_ROOT = "FX_Root";

    // Names that stand for "no effect": empty, "efx_null", "null" and "0".
    static bool VX_IsNoEffect(std::string_view name);

    bool IsPause() const { return m_IsPause; }
    void setIsPause(bool value);

    FXController* VX_Create(const std::string& name);
    FXController* VX_Create(const std::string& name, float size);
    FXController* VX_Create(const std::string& name, float size, Pellor::Vector3 pos, Pellor::Vector3 euler);
    // Makes one and pools it at once, so that a later play finds it ready.
    void VX_PreCreate(const std::string& name);
    void VX_Play(const std::string& name, Pellor::Vector3 pos) { VX_Play(name, 1, pos, Pellor::Vector3{}, 0); }
    void VX_Play(const std::string& name, float size, Pellor::Vector3 pos) {
        VX_Play(name, size, pos, Pellor::Vector3{}, 0);
    }
    void VX_Play(const std::string& name, float size, Pellor::Vector3 pos, Pellor::Vector3 euler) {
        VX_Play(name, size, pos, euler, 0);
    }
    void VX_Play(const std::string& name, float size, Pellor::Vector3 pos, Pellor::Vector3 euler, int32_t order);
    // Plays the effect at `form` with its chain element `chainName` stretched from `form` to `to`.
    void VX_PlayChain(const std::string& name, const std::string& chainName, Pellor::Vector3 form, Pellor::Vector3 to,
                      float size);
    void VX_AllPause();
    void VX_AllContinue();
    void VX_AllStop();
    std::string ToString() const;

    // The root of all effects, made when first needed (and again should something destroy it).
    Pellor::Transform* VX_GetRoot();

private:
    friend class HandleSingleton<FXManager>;
    FXManager() = default;
    template <typename F>
    void EachLive(F&& f) const;

    bool m_IsPause = false;
    Pellor::Ref<Pellor::Transform> m_FXRoot;
};

}  // namespace Varnix
