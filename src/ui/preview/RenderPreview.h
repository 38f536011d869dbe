// RenderPreview: one rig that shows scene objects in a UI image, away from the game
// scene: a root placed by the preview manager, a pivot that carries the shown objects and
// turns them, a perspective camera looking back at the pivot, and a temporary render
// texture it draws into while the rig is in use. It remembers each shown object under an
// alias. The manager owns idle rigs; a UIPreview owns the rig it uses; the rig owns its
// scene objects and destroys them when it is released for good.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Object.h"

namespace Pellor {
class Camera;
class RenderTexture;
class SceneObject;
}  // namespace Pellor

namespace Varnix {

class RenderPreview {
public:
    static constexpr int kTextureSize = 1024;

    RenderPreview(const std::string& name, Pellor::Vector3 pos);
    RenderPreview(const RenderPreview&) = delete;
    RenderPreview& operator=(const RenderPreview&) = delete;
    ~RenderPreview();

    Pellor::SceneObject* root() const;
    Pellor::SceneObject* pivot() const;
    Pellor::Camera* camera() const;
    const std::shared_ptr<Pellor::RenderTexture>& texture() const { return m_Texture; }
    Pellor::Vector3 position() const;
    void setPosition(Pellor::Vector3 v);
    bool isActive() const { return m_Active; }
    // False once its root was destroyed from outside (a cleared scene): it cannot serve again.
    bool isAlive() const { return root() != nullptr; }

    void VX_SetAvtive(bool v);
    void VX_SetEuler(Pellor::Vector3 euler);
    // A scene object, or the object that carries a transform or component, hung under the
    // pivot under `alias` (its own name when empty); with `normalize` put at the pivot.
    void VX_Add(Pellor::Object* obj, bool normalize, const std::string& alias);
    Pellor::Object* VX_Get(const std::string& name) const;
    void VX_Remove(const std::string& name);
    void VX_Remove(Pellor::Object* obj);
    void VX_Clear();
    void VX_Release();

    // Shown objects in the order they were added; gone ones are skipped.
    size_t shownCount() const;
    const std::string* AliasOf(const Pellor::Object* obj) const;

private:
    void Dispose(Pellor::Object* obj);
    void PruneGone();

    Pellor::Ref<Pellor::SceneObject> m_Root, m_Pivot;
    Pellor::Ref<Pellor::Camera> m_Camera;
    std::shared_ptr<Pellor::RenderTexture> m_Texture;
    std::vector<std::pair<Pellor::Ref<Pellor::Object>, std::string>> m_PriviewObjects;
    bool m_Active = false;
};

}  // namespace Varnix
