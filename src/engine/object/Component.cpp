/*
 * Answers a component's questions about its scene object and switches behaviours on and off. Name,
 * tag and transform are read through m_Owner, each with a fallback while that pointer is null.
 * setEnabled records the wish and leaves the real change to the Scene, while StartRoutine goes by
 * m_IsEnabledNow, the state actually reached.
 */
#include "engine/object/Component.h"

#include "engine/object/Scene.h"

namespace Pellor {

Component::~Component() = default;

Transform* Component::transform() const { return m_Owner ? m_Owner->transform() : nullptr; }

const std::string& Component::componentName() const { return m_Owner ? m_Owner->name() : name(); }

void Component::setComponentName(std::string n) {
    if (m_Owner) m_Owner->setName(std::move(n));
}

const std::string& Component::tag() const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string untagged = "Untagged";
    return m_Owner ? m_Owner->tag() : untagged;
}

bool Component::CompareTag(std::string_view t) const { return tag() == t; }

void Behaviour::setEnabled(bool e) {
    if (m_Enabled == e) return;
    m_Enabled = e;
    // Without an owner, or once destruction has begun, only the flag changes and the Scene is not
    // told.
    if (!m_Owner || m_Destroying) return;
    if (e)
        Scene::Get().Activate(this);
    else
        Scene::Get().Deactivate(this);
}

bool Behaviour::isActiveAndEnabled() const { return m_IsEnabledNow; }

// Returns 0 when the routine is refused.
RoutineId Behaviour::StartRoutine(Routine r) {
    // A routine cannot run on an inactive or destroyed behaviour.
    if (!m_IsEnabledNow || m_Destroying) return 0;
    return Routines::Start(this, std::move(r));
}

void Component::Describe(Class<Component>& c) {
    c.Property<&Component::sceneObject>("sceneObject").Property<&Component::transform>("transform");
    c.Property<&Component::componentName, &Component::setComponentName>("name");
    c.Property<&Component::tag>("tag").Method<&Component::CompareTag>("CompareTag");
}
PELLOR_DEFINE_CLASS(Component)

void Behaviour::Describe(Class<Behaviour>& c) {
    c.Base<Component>()
        .Property<&Behaviour::enabled, &Behaviour::setEnabled>("enabled")
        .Property<&Behaviour::isActiveAndEnabled>("isActiveAndEnabled");
}
PELLOR_DEFINE_CLASS(Behaviour)

}  // namespace Pellor
