// The view manager's services tied to the UI root and the UI camera: atlas sprites, screen
// and root conversions, keeping a panel inside the root, and the safe-area fit.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "core/log/Debugger.h"
#include "core/settings/GlobalSettings.h"
#include "core/util/GHelper.h"
#include "engine/device/Device.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/toolkit/Graphic.h"
#include "engine/toolkit/RectTransform.h"
#include "resources/AssetSystem.h"
#include "resources/AssetUIAtlas.h"
#include "ui/base/IUIUpdate.h"
#include "ui/root/UIManager.h"

namespace Varnix {

using Assets::AssetUIAtlas;

namespace {
// The cast to unsigned char matters: std::tolower is undefined for negative values other than EOF,
// which a plain char can hold for bytes above 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
// "ui_atlas_" and the part of a sprite name before its first '@'; empty without one.
std::string AtlasNameOf(const std::string& spriteName) {
    // "Icon@sword_1" gives "ui_atlas_Icon"; the letter case is left for VX_GetAtlas to lower. The
    // empty result lets callers stop before any load is tried.
    size_t at = spriteName.find('@');
    if (at == std::string::npos) return {};
    return "ui_atlas_" + spriteName.substr(0, at);
}
}  // namespace

// ---- atlases and sprites ------------------------------------------------------------------------

std::shared_ptr<AssetUIAtlas> UIManager::VX_GetAtlas(const std::string& atlaName) {
    // Atlases are loaded and cached under the lower-cased name, so "ui_atlas_Icon" and
    // "ui_atlas_icon" share one entry. A cached atlas that is being destroyed counts as a miss; if
    // the new load succeeds, it overwrites the old entry.
    std::string name = Lower(atlaName);
    if (auto* cached = m_DicAtlaSets.Find(name); cached && *cached && !(*cached)->IsDestroying()) return *cached;
    AssetSystem* assets = AssetSystem::VX_GetInstance();
    auto atlas = std::dynamic_pointer_cast<AssetUIAtlas>(assets->VX_LoadObjectImage(name));
    if (atlas && atlas->IsDestroying()) atlas.reset();
    if (!atlas) {
        Debugger::VX_Warn(fmt::format("This UIAlta[ {0} ] you want to load is Null", name));
        return nullptr;
    }
    // Only a found atlas keeps its package: a miss leaves nothing to release later.
    assets->VX_RetainRef(name);
    m_DicAtlaSets.Set(name, atlas);
    return atlas;
}

std::shared_ptr<Pellor::Sprite> UIManager::VX_GetSprite(const std::string& spriteName) {
    std::string atlasName = AtlasNameOf(spriteName);
    if (atlasName.empty()) return nullptr;
    // The sprite is then looked up by its whole name, with the part before the '@' still in it. A
    // failed atlas load gives null, like a name without '@'.
    std::shared_ptr<AssetUIAtlas> atlas = VX_GetAtlas(atlasName);
    return atlas ? atlas->VX_GetSprite(spriteName) : nullptr;
}

std::vector<std::shared_ptr<Pellor::Sprite>> UIManager::VX_GetAnimateSqueueSprites(
    const std::string& prefixSpriteName) {
    // Frame numbers start at 1 and carry no leading zeros: the prefix "fx@fire_" looks up
    // "fx@fire_1", then "fx@fire_2" and so on. If 3 is missing, the list holds two frames and 4 is
    // not looked for. A prefix without '@' or a failed atlas load gives an empty list.
    std::vector<std::shared_ptr<Pellor::Sprite>> frames;
    std::string atlasName = AtlasNameOf(prefixSpriteName);
    if (atlasName.empty()) return frames;
    std::shared_ptr<AssetUIAtlas> atlas = VX_GetAtlas(atlasName);
    if (!atlas) return frames;
    // An atlas holds finitely many sprites, so the first missing number ends the list.
    for (int i = 1;; ++i) {
        std::shared_ptr<Pellor::Sprite> s = atlas->VX_GetSpriteInMap(prefixSpriteName + std::to_string(i));
        if (!s) break;
        frames.push_back(std::move(s));
    }
    return frames;
}

void UIManager::VX_RemoveAtla(const std::string& atlaName) {
    auto* cached = m_DicAtlaSets.Find(atlaName);
    if (!cached) return;
    // The shared pointer is copied out first, because `cached` points into the map and must not be
    // used once the entry is removed. The copy also keeps the atlas alive until its contents are
    // destroyed.
    std::shared_ptr<AssetUIAtlas> atlas = *cached;
    m_DicAtlaSets.Remove(atlaName);
    // Destroyed, so that a later fetch builds it again from its package.
    if (atlas) atlas->DestroyContents();
    AssetSystem::VX_GetInstance()->VX_RelaseRef(atlaName);
}

void UIManager::VX_ClearAtla() {
    // The entries are copied and the map emptied before any atlas is destroyed, so the loop does
    // not depend on the map, and a lookup made meanwhile cannot find an atlas that is about to go.
    std::vector<std::pair<std::string, std::shared_ptr<AssetUIAtlas>>> atlases(m_DicAtlaSets.begin(),
                                                                               m_DicAtlaSets.end());
    m_DicAtlaSets.clear();
    for (auto& [name, atlas] : atlases) {
        // Disposed for good: a later fetch gets a fresh one from the package, not this shell.
        if (atlas) atlas->DestroyContents();
        AssetSystem::VX_GetInstance()->VX_RelaseRef(name);
    }
}

// ---- screen and root conversions ---------------------------------------------------------------

Pellor::Vector3 UIManager::VX_WorldToScreen(Pellor::Vector3 worldPos) {
    return VX_WorldToScreen(MainCamera(), worldPos);
}

Pellor::Vector3 UIManager::VX_WorldToScreen(Pellor::Camera* camera, Pellor::Vector3 worldPos) {
    // The point goes from the world to the screen through the given camera, then from the screen
    // to the UI's world through the UI camera, and z is flattened to 0. If either camera is
    // missing the result is the zero vector, which looks the same as a point that really lands on
    // the origin.
    Pellor::Camera* ui = UICamera();
    if (!camera || !ui) return {};
    Pellor::Vector3 screen = camera->WorldToScreenPoint(worldPos);
    Pellor::Vector3 p = ui->ScreenToWorldPoint(screen);
    return {p.x, p.y, 0};
}

Pellor::Vector3 UIManager::VX_GetPosInScreen(Pellor::Vector3 uiWorldPos) {
    Pellor::Camera* ui = UICamera();
    return ui ? ui->WorldToScreenPoint(uiWorldPos) : Pellor::Vector3{};
}

Pellor::Vector2 UIManager::VX_GetPosInRoot(Pellor::Vector3 uiWorldPos) {
    Pellor::RectTransform* root = UIRootTransform();
    // Both sizes are divisors below, so an unusable screen size gives the zero vector, as a
    // missing root does.
    int W = Pellor::Device::ScreenWidth(), H = Pellor::Device::ScreenHeight();
    if (!root || W <= 0 || H <= 0) return {};
    Pellor::Vector3 s = VX_GetPosInScreen(uiWorldPos);
    Pellor::Vector2 size = root->sizeDelta();
    // Moves the origin to the middle of the screen and scales pixels to root units. On a 1080 x
    // 1920 screen with an 800 x 1600 root, pixel (810, 1440) becomes (270 * 800 / 1080, 480 * 1600
    // / 1920) = (200, 400). The halves are whole numbers, so a width of 1081 is centred on 540.
    return {(s.x - static_cast<float>(W / 2)) * (size.x / static_cast<float>(W)),
            (s.y - static_cast<float>(H / 2)) * (size.y / static_cast<float>(H))};
}

Pellor::Vector2 UIManager::VX_GetUIPosInRoot(IUIUpdate* iui) {
    // IUIUpdate is cast across to the component that implements it, to reach its transform. A null
    // argument also casts to null, so it ends in the zero vector.
    auto* c = dynamic_cast<Pellor::Component*>(iui);
    if (!c || c->IsDestroying()) return {};
    return VX_GetPosInRoot(c->transform()->position());
}

void UIManager::VX_LayoutRebuilder(Pellor::RectTransform* rectTrans) {
    if (!rectTrans || rectTrans->IsDestroying()) return;
    // The toolkit places rectangles at once; what waits for the frame is the graphics'
    // meshes, so those under the rectangle are built now.
    std::vector<Pellor::Graphic*> graphics;
    rectTrans->sceneObject()->GetComponentsInChildren<Pellor::Graphic>(false, graphics);
    for (Pellor::Graphic* g : graphics)
        if (g->verticesDirty() && g->isActiveAndEnabled()) g->Rebuild();
}

void UIManager::VX_SetLocatioAdapter(Pellor::RectTransform* target, Pellor::RectTransform* root,
                                     Pellor::Vector2 padding) {
    if (!target || !root || target->IsDestroying() || root->IsDestroying()) return;
    // Anchors and pivot are centred before position and size are read, because the edge tests
    // below treat the position as the panel's centre, measured from the root's centre. The target
    // keeps these anchors even when it needs no move.
    target->setAnchorMin({0.5f, 0.5f});
    target->setAnchorMax({0.5f, 0.5f});
    target->setPivot({0.5f, 0.5f});
    Pellor::Vector2 pos = target->anchoredPosition();
    Pellor::Vector2 half = target->sizeDelta() * 0.5f, rootHalf = root->sizeDelta() * 0.5f;
    float x = pos.x, y = pos.y;
    // With a root 800 wide and a panel 200 wide at x = 350, the right edge is at 450, past 400, so
    // x becomes 400 - 100 - padding, or 290 for a padding of 10. Padding counts only once an edge
    // has crossed: a panel exactly flush with the border stays there. A panel wider than the root
    // that crosses both sides is placed by its left edge, since that test comes first.
    if (pos.x - half.x < -rootHalf.x)
        x = padding.x + half.x - rootHalf.x;
    else if (pos.x + half.x > rootHalf.x)
        x = rootHalf.x - half.x - padding.x;
    // The vertical axis is handled on its own, so a panel in a corner can be corrected on both;
    // here the bottom edge goes first.
    if (pos.y - half.y < -rootHalf.y)
        y = padding.y + half.y - rootHalf.y;
    else if (pos.y + half.y > rootHalf.y)
        y = rootHalf.y - half.y - padding.y;
    if (x != pos.x || y != pos.y) target->setAnchoredPosition({x, y});
}

void UIManager::VX_SetLocatioAdapterInRoot(Pellor::RectTransform* target, Pellor::Vector2 padding) {
    VX_SetLocatioAdapter(target, UIRootTransform(), padding);
}

// ---- safe area -----------------------------------------------------------------------------------

void UIManager::VX_AutoFitNotchScreen() {
    const auto& info = GlobalSettings::NativeInfo();
    if (!info) return;
    // Without a SAFE_OFFSET entry the default "0" leaves the viewports untouched.
    float value = GHelper::VX_ParseFloat(info->VX_GetValue("SAFE_OFFSET", "0"));
    if (value > 0) VX_SetSafeOffset(value);
}

void UIManager::VX_SetSafeOffset(float pixValue) {
    int W = Pellor::Device::ScreenWidth(), H = Pellor::Device::ScreenHeight();
    Debugger::VX_Log(fmt::format("SetSafeOffset: Screem -> {0} | {1}  pixValue-> {2} ", W, H, pixValue));
    // Written as a negated comparison so that NaN is refused along with zero and negative offsets.
    if (!(pixValue > 0) || H <= 0) return;
    // The offset is taken as a share of the screen height: 120 pixels of 2400 leave a viewport
    // height of 0.95. The inner clamp keeps an offset larger than the screen from giving a
    // negative height. The value is computed afresh on each call, so repeated calls replace the
    // fit and do not add up.
    float h = Pellor::Mathf::Clamp01(1 - Pellor::Mathf::Clamp01(pixValue / static_cast<float>(H)));
    Pellor::Rect viewport{0, 0, 1, h};
    // The band at the top is left to the clear camera; a missing camera is skipped.
    if (Pellor::Camera* ui = UICamera()) ui->setRect(viewport);
    if (Pellor::Camera* main = MainCamera()) main->setRect(viewport);
    // The camera is found again by its name, so later calls only resize the viewports. The name
    // here and in CreateObject must stay the same, or each call would add another camera.
    if (Pellor::SceneObject::Find("Clear Camera")) return;
    Pellor::SceneObject* obj = Pellor::Scene::Get().CreateObject("Clear Camera");
    auto* cam = obj->AddComponent<Pellor::Camera>();
    // The low depth puts it before cameras of higher depth, and the empty culling mask means it
    // draws no objects, only its black fill.
    cam->setDepth(-100);
    cam->setClearFlags(Pellor::CameraClearFlags::SolidColor);
    cam->setBackgroundColor(Pellor::Color::black());
    cam->setCullingMask(0);
    cam->setOrthographic(true);
    Debugger::VX_Log("======= Create Clear Camera Success =======");
}

}  // namespace Varnix
