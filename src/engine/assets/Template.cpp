/*
 * Holds a hidden object tree through a Ref, copies it into the scene on request, and destroys it
 * when replaced or freed.
 */
#include "engine/assets/Template.h"

#include "engine/object/Scene.h"

namespace Pellor {

Template::~Template() { OnDestroyContents(); }

void Template::Adopt(SceneObject* hiddenRoot) {
    // The old tree must go first: once m_Root is overwritten, nothing here could reach it.
    OnDestroyContents();
    m_Root = Ref<SceneObject>(hiddenRoot);
}

SceneObject* Template::Instantiate(Transform* parent) const {
    SceneObject* r = m_Root.Get();
    if (!r || r->IsDestroying()) return nullptr;
    return Scene::Get().Instantiate(*r, parent);
}

void Template::OnDestroyContents() {
    if (SceneObject* r = m_Root.Get()) Scene::Get().Destroy(r);
    m_Root.Reset();
}

void Template::Describe(Class<Template>& c) {
    c.Base<Asset>().Property<&Template::root>("root").Method<&Template::Instantiate>("Instantiate");
}
PELLOR_DEFINE_CLASS(Template)

}  // namespace Pellor
