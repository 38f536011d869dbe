// UIManager: the frame-handle manager of the user interface. At start-up it finds the
// authored UI root and UI camera, fits the root's scaler to the screen and makes the
// system canvas. It keeps named canvases and the stack of open views (pooled entities it
// refers to, never owns), and once per frame, when the stack changed, places the stacked
// views in depth, hides what full views cover and gives each its stack position. It also
// serves the rest of the UI with what hangs on the root and the UI camera: atlas sprites,
// screen and root conversions, keeping panels inside the root and the safe-area fit.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/collections/TStack.h"
#include "core/data/InsertionMap.h"
#include "core/frame/HandleSingleton.h"
#include "core/frame/Lifecycle.h"
#include "core/util/Delegates.h"
#include "engine/math/Vector.h"
#include "engine/object/Object.h"
#include "engine/object/Value.h"

namespace Pellor {
class Camera;
class Canvas;
class RectTransform;
class SceneObject;
class Sprite;
}  // namespace Pellor

namespace Varnix {

namespace Assets {
class AssetUIAtlas;
}
class IUIUpdate;
class UIItem;
class UIUpdateGroup;
class UIView;

class UIManager : public HandleSingleton<UIManager>, public IOnAwake, public IOnUpdate, public IOnReset {
    PELLOR_CLASS(UIManager)
public:
    static inline int FixedWidth = 800;
    static inline int FixedHeight = 1600;
    static inline float FixedDeviceFactor = 0.85f;
    static constexpr float VIEW_ZOOM = -1000.0f;
    static constexpr int VIEW_STACK_CAPACITY = 64;

    static Pellor::Camera* UICamera();
    static Pellor::SceneObject* UIRoot();
    static Pellor::RectTransform* UIRootTransform();

    void VX_OnAwake() override;
    void VX_OnUpdate() override;
    void VX_OnReset() override;
    void VX_SetStackDirty() { m_StackDirty = true; }
    bool stackDirty() const { return m_StackDirty; }

    // ---- canvases -------------------------------------------------------------------------
    void VX_AddCanvas(const std::string& nameCanvas, int sortingOrder, int depth);
    void VX_AddWorldCanvas(const std::string& nameCanvas, int sortingOrder, int depth);
    bool VX_CheckCanvasExist(const std::string& nameCanvas);
    Pellor::Canvas* VX_GetCanvas(const std::string& nameCanvas);
    bool VX_AddToCanvas(const std::string& canvas, UIUpdateGroup* target, bool normalize);
    static void VX_NormalizeRectTransform(Pellor::RectTransform* recttrans);

    // ---- views ------------------------------------------------------------------------------
    int VX_ShowView(const std::string& canvas, const std::string& viewName, DelegateObject callback);
    UIView* VX_SyncShowView(const std::string& canvas, const std::string& viewName);
    bool VX_AddView(const std::string& canvas, UIView* view);
    void VX_AddToViewStack(UIView* view);
    void VX_CloseView(const std::string& viewName);
    void VX_CloseView(UIView* view);
    // Scripts close a view by name or by the view itself.
    void ScriptCloseView(const Pellor::Value& view);
    void VX_CloseViewRangeTo(const std::string& viewName, bool includeSelf);
    void VX_ClearAllView();
    void VX_CloseTopView();
    UIView* VX_GetTopView();
    UIView* VX_GetView(const std::string& viewName);
    bool VX_CheckViewExist(const std::string& viewName) { return VX_GetView(viewName) != nullptr; }
    int VX_GetTypeCountInViewStack(int vType);
    UIView* VX_GetTypeTopInViewStack(int vType);
    UIItem* VX_CreateItem(const std::string& itemName);
    int viewCount() const { return m_ViewStack.Count(); }
    bool VX_IsInLoading(const std::string& viewName) const;
    std::string ToString() const;

    // ---- atlases and sprites ---------------------------------------------------------------
    std::shared_ptr<Pellor::Sprite> VX_GetSprite(const std::string& spriteName);
    std::vector<std::shared_ptr<Pellor::Sprite>> VX_GetAnimateSqueueSprites(const std::string& prefixSpriteName);
    void VX_RemoveAtla(const std::string& atlaName);
    void VX_ClearAtla();
    int atlasCount() const { return static_cast<int>(m_DicAtlaSets.size()); }

    // ---- screen and root ------------------------------------------------------------------
    Pellor::Vector3 VX_WorldToScreen(Pellor::Vector3 worldPos);
    Pellor::Vector3 VX_WorldToScreen(Pellor::Camera* camera, Pellor::Vector3 worldPos);
    Pellor::Vector3 VX_GetPosInScreen(Pellor::Vector3 uiWorldPos);
    Pellor::Vector2 VX_GetPosInRoot(Pellor::Vector3 uiWorldPos);
    Pellor::Vector2 VX_GetUIPosInRoot(IUIUpdate* iui);
    static void VX_LayoutRebuilder(Pellor::RectTransform* rectTrans);
    void VX_SetLocatioAdapter(Pellor::RectTransform* target, Pellor::RectTransform* root, Pellor::Vector2 padding);
    void VX_SetLocatioAdapterInRoot(Pellor::RectTransform* target, Pellor::Vector2 padding);
    void VX_AutoFitNotchScreen();
    void VX_SetSafeOffset(float pixValue);

    // The scene's main camera: the enabled camera tagged "MainCamera", or null.
    static Pellor::Camera* MainCamera();

private:
    friend class HandleSingleton<UIManager>;
    UIManager() : m_ViewStack(VIEW_STACK_CAPACITY) {}

    // A view that is there to be shown: not destroyed, not given back.
    static bool IsLive(const Pellor::Ref<UIView>& view);
    // Drops the stack's dead entries; true when there were some.
    bool VX_PurgeViewStack();
    void VX_ApplyDisplayViewOnStack();
    // Closes a view that has left the stack, and announces it.
    void VX_CloseAndAnnounce(UIView* view);
    void VX_OnShowLoaded(const std::string& canvas, const std::string& viewName, Pellor::Object* entity,
                         const DelegateObject& callback);
    std::shared_ptr<Assets::AssetUIAtlas> VX_GetAtlas(const std::string& atlaName);
    // The UI root's scaler matches the screen's height on a screen wider than the reference
    // (less a margin) and its width otherwise; applied again whenever the screen's size changes.
    void VX_FitScreen();

    InsertionMap<std::shared_ptr<Assets::AssetUIAtlas>> m_DicAtlaSets;
    InsertionMap<Pellor::Ref<Pellor::Canvas>> m_DicCanvas;
    std::vector<std::string> m_MarkViewInLoad;
    TStack<Pellor::Ref<UIView>> m_ViewStack;
    bool m_StackDirty = false;
    int m_FitWidth = 0, m_FitHeight = 0;  // the screen size the scaler's match was chosen for

    static inline Pellor::Ref<Pellor::Camera> s_UICamera;
    static inline Pellor::Ref<Pellor::SceneObject> s_UIRoot;
    static inline Pellor::Ref<Pellor::RectTransform> s_UIRootTransform;
};

}  // namespace Varnix
