#include "engine/EngineClasses.h"

#include "engine/assets/Asset.h"
#include "engine/assets/PackageManifest.h"
#include "engine/assets/Template.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/toolkit/RectTransform.h"

namespace Pellor {

void RegisterEngineClasses() {
    for (const ClassInfo* c : {
             &Object::StaticClass(),
             &SceneObject::StaticClass(),
             &Component::StaticClass(),
             &Transform::StaticClass(),
             &Behaviour::StaticClass(),
             &RectTransform::StaticClass(),
             &Asset::StaticClass(),
             &BytesAsset::StaticClass(),
             &Template::StaticClass(),
             &PackageManifest::StaticClass(),
         })
        ClassRegistry::Register(*c);
}

}  // namespace Pellor
