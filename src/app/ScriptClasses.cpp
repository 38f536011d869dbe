#include "app/ScriptClasses.h"

#include "core/data/PDataManager.h"
#include "core/math/MathX.h"
#include "core/platform/VendorSDK.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "core/time/GTime.h"
#include "core/util/JsonConvert.h"
#include "engine/object/Scene.h"
#include "engine/toolkit/RectTransform.h"

namespace Varnix::App {

const std::vector<const Pellor::ClassInfo*>& ScriptClassOrder() {
    static const std::vector<const Pellor::ClassInfo*> order = {
        // The engine module.
        &Pellor::Component::StaticClass(),
        &Pellor::Transform::StaticClass(),
        &Pellor::RectTransform::StaticClass(),
        &Pellor::Behaviour::StaticClass(),
        &Pellor::SceneObject::StaticClass(),
        // The framework module, in its order.
        &MathX::StaticClass(),
        &JsonConvert::StaticClass(),
        &GlobalPath::StaticClass(),
        &GlobalSettings::StaticClass(),
        &GTime::StaticClass(),
        &PDataManager::StaticClass(),
        &VendorSDK::StaticClass(),
    };
    return order;
}

}  // namespace Varnix::App
