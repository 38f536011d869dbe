// AvatarMarkPoint: the named attachment points of a character (authored scene objects
// under it, each named by its object's name) and the widgets attached to them: weapons,
// name plates, effects. Attached widgets are pooled entities; the part releases them when
// they are removed or the character is pooled. Owned by its AvatarController.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Class.h"
#include "engine/object/Object.h"

namespace Pellor {
class SceneObject;
}

namespace Varnix {

class AvatarController;
class EntityObject;

class AvatarMarkPoint : public Pellor::Object {
    PELLOR_CLASS(AvatarMarkPoint)
public:
    struct WidgetPoint {
        std::string name;    // the widget name given when it was attached
        std::string mpName;  // the mark-point name asked for
        Pellor::Ref<EntityObject> target;
        WidgetPoint(EntityObject* w, std::string m, std::string n);
        // Gives the widget back to its pool.
        void Dispose();
    };

    void VX_OnAwake(AvatarController* avatar);
    Pellor::SceneObject* VX_Find(const std::string& strName) const;
    bool Exist(const std::string& strName) const { return VX_Find(strName) != nullptr; }
    Pellor::Vector3 VX_GetPosition(const std::string& strName) const;
    Pellor::Vector3 VX_GetLocalPosition(const std::string& strName) const;
    Pellor::Vector3 VX_GetEuler(const std::string& strName) const;
    Pellor::Vector3 VX_GetLocalEuler(const std::string& strName) const;
    EntityObject* VX_GetWidgetObject(const std::string& markPointName, const std::string& spName) const;
    void VX_AddWidget(EntityObject* widget, const std::string& markPointName);
    void VX_AddWidget(EntityObject* widget, const std::string& markPointName, const std::string& spName);
    void VX_RemoveWidget(const std::string& markPointName, const std::string& spName);
    void VX_ClearWidget(const std::string& markPointName);
    void VX_OnReset();

    const std::vector<Pellor::Ref<Pellor::SceneObject>>& listMarkPoint() const { return m_MarkPoints; }
    void setListMarkPoint(std::vector<Pellor::Ref<Pellor::SceneObject>> points) { m_MarkPoints = std::move(points); }
    const std::vector<WidgetPoint>& widgets() const { return m_ListWidgetPoint; }
    int widgetCount() const { return static_cast<int>(m_ListWidgetPoint.size()); }

private:
    std::vector<WidgetPoint> m_ListWidgetPoint;
    Pellor::Ref<AvatarController> m_Avatar;
    std::vector<Pellor::Ref<Pellor::SceneObject>> m_MarkPoints;
};

}  // namespace Varnix
