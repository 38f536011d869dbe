#include "app/FrameworkClasses.h"

#include "core/data/PDataManager.h"
#include "core/math/MathX.h"
#include "core/platform/VendorSDK.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "core/time/GTime.h"
#include "core/util/JsonConvert.h"
#include "resources/AssetPerformAction.h"
#include "resources/AssetSceneLayout.h"
#include "resources/AssetUIAtlas.h"
#include "resources/AssetsLanDataBase.h"
#include "resources/EntityObject.h"
#include "scene/AudioController.h"
#include "scene/ULineRenderer.h"
#include "scene/event/TriggerObject.h"
#include "ui/base/UIUpdateGroup.h"
#include "ui/label/UILabel.h"
#include "ui/richtext/RTSpriteBoard.h"
#include "ui/root/UIManager.h"
#include "ui/sorting/UISortingObject.h"
#include "ui/view/UIContent.h"
#include "ui/view/UIView.h"

namespace Varnix::App {

void RegisterFrameworkClasses() {
    for (const Pellor::ClassInfo* c : {
             &MathX::StaticClass(),
             &JsonConvert::StaticClass(),
             &GlobalPath::StaticClass(),
             &GlobalSettings::StaticClass(),
             &GTime::StaticClass(),
             &PDataManager::StaticClass(),
             &VendorSDK::StaticClass(),
             &AssetsLanDataBase::StaticClass(),
             &EntityObject::StaticClass(),
             &UIObject::StaticClass(),
             &UIUpdateGroup::StaticClass(),
             &AudioController::StaticClass(),
             &ULineRenderer::StaticClass(),
             &TriggerObject::StaticClass(),
             &TriggerSprite::StaticClass(),
             &UILabel::StaticClass(),
             &RTSpriteBoard::StaticClass(),
             &UIContent::StaticClass(),
             &UIItem::StaticClass(),
             &UIView::StaticClass(),
             &UISortingObject::StaticClass(),
             &UISortingGroup::StaticClass(),
             &UIManager::StaticClass(),
             &Assets::AssetSceneLayout::StaticClass(),
             &Assets::AssetUIAtlas::StaticClass(),
             &Assets::AssetPerformAction::StaticClass(),
         })
        Pellor::ClassRegistry::Register(*c);
}

}  // namespace Varnix::App
