// Template: a scene object tree loaded from a JSON template and kept hidden (an inactive
// root that scene lookups skip, Scene::CreateHiddenRoot) until copied. Its objects never
// wake; Instantiate copies them into the scene through Scene::Instantiate and parses
// nothing. The template owns its tree: freeing the asset, or destroying it with its
// package, destroys the tree. Main thread only.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/object/SceneObject.h"

namespace Pellor {

class Template : public Asset {
    PELLOR_CLASS(Template)
public:
    Template() = default;
    ~Template() override;

    // Takes ownership of a hidden root.
    void Adopt(SceneObject* hiddenRoot);
    // The hidden tree's root; null once destroyed.
    SceneObject* root() const { return m_Root.Get(); }
    // A copy of the tree under `parent` (null: a root of the scene), active as authored;
    // null when the template has been destroyed.
    SceneObject* Instantiate(Transform* parent = nullptr) const;

protected:
    void OnDestroyContents() override;

private:
    Ref<SceneObject> m_Root;
};

}  // namespace Pellor
