#include "ui/root/UIManager.h"

#include <fmt/format.h>

#include <stdexcept>

#include "core/collections/Caches.h"
#include "core/log/Debugger.h"
#include "core/message/DefineEvent.h"
#include "core/message/MessageSystem.h"
#include "core/util/GHelper.h"
#include "engine/device/Device.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/RectTransform.h"
#include "resources/AssetUIAtlas.h"
#include "resources/CEntitySystem.h"
#include "ui/view/UIContent.h"
#include "ui/view/UIItem.h"
#include "ui/view/UIView.h"

namespace Varnix {

using Pellor::Ref;

namespace {
constexpr int UI_LAYER = 5;

void Send(int id, Pellor::Value arg) {
    MessageSystem::VX_GetInstance()->VX_Send(id, Pellor::ValueList{std::move(arg)});
}

Pellor::Value ViewValue(UIView* view) { return Pellor::Value(static_cast<Pellor::Object*>(view)); }

// The stack's entries, top first, copied: closing and showing run scripts that change it.
std::vector<Ref<UIView>>& SnapshotTopDown(const TStack<Ref<UIView>>& stack) {
    auto& out = *ListCache<Ref<UIView>>::Acquire();
    std::span<const Ref<UIView>> all = stack.Elements();
    for (int i = stack.Count() - 1; i >= 0; --i) out.push_back(all[static_cast<size_t>(i)]);
    return out;
}
void ReleaseSnapshot(std::vector<Ref<UIView>>& list) {
    list.clear();
    ListCache<Ref<UIView>>::Release(&list);
}
}  // namespace

Pellor::Camera* UIManager::UICamera() { return s_UICamera.Get(); }
Pellor::SceneObject* UIManager::UIRoot() { return s_UIRoot.Get(); }
Pellor::RectTransform* UIManager::UIRootTransform() { return s_UIRootTransform.Get(); }

Pellor::Camera* UIManager::MainCamera() { return Pellor::Camera::main(); }

// ---- start-up and frame ---------------------------------------------------------------------

void UIManager::VX_OnAwake() {
    Pellor::SceneObject* root = Pellor::SceneObject::Find("UI Root");
    if (!root) throw std::runtime_error("UI Root Is Mssing!");
    if (!root->GetComponent<Pellor::CanvasScaler>())
        Debugger::VX_Error("UI Root has no CanvasScaler, the screen fit is skipped");
    root->transform()->setPosition({0, 1000, 0});
    Pellor::SceneObject* camObj = Pellor::SceneObject::Find("UI Camera");
    Pellor::Camera* cam = camObj ? camObj->GetComponent<Pellor::Camera>() : nullptr;
    if (!cam) throw std::runtime_error("UI Camera Is Mssing!");
    s_UIRoot = Ref<Pellor::SceneObject>(root);
    s_UIRootTransform = Ref<Pellor::RectTransform>(dynamic_cast<Pellor::RectTransform*>(root->transform()));
    s_UICamera = Ref<Pellor::Camera>(cam);
    m_FitWidth = m_FitHeight = 0;
    VX_FitScreen();
    VX_AddCanvas("UI System", 9000, 2000);
}

void UIManager::VX_FitScreen() {
    int W = Pellor::Device::ScreenWidth(), H = Pellor::Device::ScreenHeight();
    if (W == m_FitWidth && H == m_FitHeight) return;
    m_FitWidth = W;
    m_FitHeight = H;
    Pellor::SceneObject* root = UIRoot();
    auto* scaler = root ? root->GetComponent<Pellor::CanvasScaler>() : nullptr;
    if (!scaler) return;
    Pellor::Vector2 ref = scaler->referenceResolution();
    float w = static_cast<float>(W), h = static_cast<float>(H);
    bool wide = h > 0 && ref.y > 0 && FixedDeviceFactor * w / h > ref.x / ref.y;
    scaler->setMatchWidthOrHeight(wide ? 1.0f : 0.0f);
}

void UIManager::VX_OnUpdate() {
    VX_FitScreen();  // a window resized
    if (!m_StackDirty) return;
    m_StackDirty = false;
    VX_ApplyDisplayViewOnStack();
}

void UIManager::VX_OnReset() {
    m_StackDirty = false;
    m_DicAtlaSets.clear();
    m_MarkViewInLoad.clear();
    m_ViewStack.Clear();
}

// ---- canvases ---------------------------------------------------------------------------------

void UIManager::VX_NormalizeRectTransform(Pellor::RectTransform* rt) {
    if (!rt) return;
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setOffsetMin({0, 0});
    rt->setOffsetMax({0, 0});
    rt->setLocalPosition({0, 0, 0});
    rt->setLocalEulerAngles({0, 0, 0});
    rt->setLocalScale({1, 1, 1});
}

Pellor::Canvas* UIManager::VX_GetCanvas(const std::string& nameCanvas) {
    Ref<Pellor::Canvas>* c = m_DicCanvas.Find(nameCanvas);
    Pellor::Canvas* canvas = c ? c->Get() : nullptr;
    return canvas && !canvas->IsDestroying() ? canvas : nullptr;
}

void UIManager::VX_AddCanvas(const std::string& nameCanvas, int sortingOrder, int depth) {
    if (Pellor::Canvas* canvas = VX_GetCanvas(nameCanvas)) {
        Debugger::VX_Warn(fmt::format("UI Canvas[{0}] has already Exist", nameCanvas));
        canvas->setSortingOrder(sortingOrder);
        canvas->transform()->setLocalPosition({0, 0, static_cast<float>(depth)});
        return;
    }
    Pellor::RectTransform* root = UIRootTransform();
    if (!root) {
        Debugger::VX_Error(fmt::format("UI Root Is Mssing!,Add Canvas[{0}] Failed", nameCanvas));
        return;
    }
    Pellor::SceneObject* obj =
        Pellor::Scene::Get().CreateObject(nameCanvas, Pellor::RectTransform::StaticClass(), root);
    obj->setLayer(UI_LAYER);
    auto* rt = static_cast<Pellor::RectTransform*>(obj->transform());
    VX_NormalizeRectTransform(rt);
    rt->setLocalPosition({0, 0, static_cast<float>(depth)});
    auto* canvas = obj->AddComponent<Pellor::Canvas>();
    obj->AddComponent<Pellor::GraphicRaycaster>();
    canvas->setOverrideSorting(true);
    canvas->setSortingOrder(sortingOrder);
    m_DicCanvas.Set(nameCanvas, Ref<Pellor::Canvas>(canvas));
}

void UIManager::VX_AddWorldCanvas(const std::string& nameCanvas, int sortingOrder, int depth) {
    if (Pellor::Canvas* canvas = VX_GetCanvas(nameCanvas)) {
        Debugger::VX_Warn(fmt::format("World Canvas[{0}] has already Exist", nameCanvas));
        canvas->setSortingOrder(sortingOrder);
        canvas->transform()->setLocalPosition({0, 0, static_cast<float>(depth)});
        return;
    }
    Pellor::RectTransform* root = UIRootTransform();
    Pellor::Camera* ui = UICamera();
    if (!root || !ui) {
        Debugger::VX_Error(fmt::format("UI Root Is Mssing!,Add World Canvas[{0}] Failed", nameCanvas));
        return;
    }
    Pellor::SceneObject* obj =
        Pellor::Scene::Get().CreateObject(nameCanvas, Pellor::RectTransform::StaticClass(), nullptr);
    obj->setLayer(UI_LAYER);
    auto* rt = static_cast<Pellor::RectTransform*>(obj->transform());
    VX_NormalizeRectTransform(rt);
    rt->setLocalPosition({0, 0, static_cast<float>(depth)});
    rt->setSizeDelta(root->sizeDelta());
    auto* canvas = obj->AddComponent<Pellor::Canvas>();
    canvas->setSortingOrder(sortingOrder);
    Pellor::Camera* main = MainCamera();
    if (main && ui->orthographicSize() != 0) {
        rt->setLocalScale(root->localScale() * (main->orthographicSize() / ui->orthographicSize()));
        rt->setLocalEulerAngles({main->transform()->eulerAngles().x, 0, 0});
    } else {
        // Without the main camera the canvas keeps the root's scale and faces forward.
        Debugger::VX_Error(fmt::format("Main Camera Is Missing,World Canvas[{0}] keeps the root scale", nameCanvas));
        rt->setLocalScale(root->localScale());
    }
    m_DicCanvas.Set(nameCanvas, Ref<Pellor::Canvas>(canvas));
}

bool UIManager::VX_CheckCanvasExist(const std::string& nameCanvas) { return VX_GetCanvas(nameCanvas) != nullptr; }

bool UIManager::VX_AddToCanvas(const std::string& canvas, UIUpdateGroup* target, bool normalize) {
    if (!target || target->IsDestroying()) return false;
    Pellor::Canvas* c = VX_GetCanvas(canvas);
    if (!c) {
        Debugger::VX_Error(fmt::format("Not Cantains Canvas[{0}],Add To Canvas Failed!", canvas));
        return false;
    }
    Pellor::RectTransform* rt = target->rectTransform();
    Pellor::Transform* t = rt ? static_cast<Pellor::Transform*>(rt) : target->transform();
    if (!t->SetParent(c->transform(), true)) return false;  // a cycle: the canvas lies inside the target
    t->SetAsLastSibling();
    if (normalize) {
        VX_NormalizeRectTransform(rt);
    } else {
        t->setLocalPosition({0, 0, 0});
        t->setLocalEulerAngles({0, 0, 0});
        t->setLocalScale({1, 1, 1});
    }
    return true;
}

// ---- the view stack -------------------------------------------------------------------------------

bool UIManager::IsLive(const Ref<UIView>& ref) {
    UIView* v = ref.Get();
    return v && !v->IsDestroying() && !v->isReleased();
}

bool UIManager::VX_PurgeViewStack() {
    bool purged = false;
    for (int i = m_ViewStack.Count(); i >= 1; --i) {
        if (IsLive(m_ViewStack.Elements()[static_cast<size_t>(i - 1)])) continue;
        m_ViewStack.RemoveAt(i);
        purged = true;
    }
    if (purged) m_StackDirty = true;
    return purged;
}

void UIManager::VX_ApplyDisplayViewOnStack() {
    VX_PurgeViewStack();
    if (m_ViewStack.Count() == 0) return;
    auto& views = SnapshotTopDown(m_ViewStack);
    int n = static_cast<int>(views.size());
    bool fullSeen = false;
    for (const Ref<UIView>& ref : views) {
        // Showing or hiding a view runs its hooks, which may release or destroy others.
        if (UIView* view = ref.Get(); view && !view->IsDestroying()) {
            Pellor::Transform* t = view->transform();
            Pellor::Vector3 p = t->localPosition();
            t->setLocalPosition({p.x, p.y, static_cast<float>(n) * VIEW_ZOOM});
            UIView::ShowType type = view->viewType;
            bool keep = type == UIView::ShowType::ALWAYS || type == UIView::ShowType::CONTENT;
            view->VX_SetActive(!fullSeen || keep);
            if (!view->IsDestroying()) view->setStackOrder(n);
            if (type == UIView::ShowType::FULL) fullSeen = true;
        }
        --n;
    }
    ReleaseSnapshot(views);
}

void UIManager::VX_OnShowLoaded(const std::string& canvas, const std::string& viewName, Pellor::Object* entity,
                                const DelegateObject& callback) {
    std::erase(m_MarkViewInLoad, viewName);
    UIView* view = entity && !entity->IsDestroying() ? dynamic_cast<UIView*>(entity) : nullptr;
    if (view) {
        VX_AddView(canvas, view);
    } else {
        // An entity that is no view goes straight back, and the show has failed.
        if (auto* e = dynamic_cast<IEntityHnadle*>(entity); e && !entity->IsDestroying()) e->setIsReleased(true);
        Debugger::VX_Error(fmt::format("ASync Show View {0}] Failed !", viewName));
    }
    Ref<UIView> keep(view);
    GHelper::VX_SafeCallDelegate(callback, keep.Get());
}

int UIManager::VX_ShowView(const std::string& canvas, const std::string& viewName, DelegateObject callback) {
    if (UIView* view = VX_GetView(viewName)) {
        VX_AddView(canvas, view);
        return 0;
    }
    if (VX_IsInLoading(viewName)) {
        Debugger::VX_Error(fmt::format("View[{0}] is in Loading,can not load twince!", viewName));
        return 0;
    }
    m_MarkViewInLoad.push_back(viewName);
    return CEntitySystem::VX_GetInstance()->VX_AsyncCreate(viewName,
                                                           [this, canvas, viewName, callback](Pellor::Object* entity) {
                                                               VX_OnShowLoaded(canvas, viewName, entity, callback);
                                                           });
}

UIView* UIManager::VX_SyncShowView(const std::string& canvas, const std::string& viewName) {
    UIView* view = VX_GetView(viewName);
    if (!view) {
        Pellor::Object* made = CEntitySystem::VX_GetInstance()->VX_CreateObject(viewName);
        view = dynamic_cast<UIView*>(made);
        if (!view)
            if (auto* e = dynamic_cast<IEntityHnadle*>(made)) e->setIsReleased(true);
    }
    if (!view) {
        Debugger::VX_Error(fmt::format("Sync Show View {0}] Failed !", viewName));
        return nullptr;
    }
    Ref<UIView> keep(view);
    VX_AddView(canvas, view);
    return keep.Get();
}

bool UIManager::VX_AddView(const std::string& canvas, UIView* view) {
    if (!view || view->IsDestroying()) return false;
    if (view->isReleased()) {
        // Back in the pool (or on its way): showing it would take it from the entity system.
        Debugger::VX_Warn(fmt::format("View[{0}] has been released,Show View Failed!", view->componentName()));
        return false;
    }
    Ref<UIView> keep(view);
    if (!canvas.empty()) VX_AddToCanvas(canvas, view, true);
    VX_AddToViewStack(view);
    view->VX_OnShow();
    if (UIView* v = keep.Get()) Send(DefineEvent::E_UI_SHOW, ViewValue(v));
    return true;
}

void UIManager::VX_AddToViewStack(UIView* view) {
    if (!view || view->IsDestroying()) return;
    Ref<UIView> ref(view);
    if (!m_ViewStack.CheckInStack(ref)) {
        if (m_ViewStack.Push(ref)) m_StackDirty = true;
        return;
    }
    if (m_ViewStack.GetTop() == ref) return;
    m_ViewStack.SetTop(ref);
    m_StackDirty = true;
}

void UIManager::VX_CloseAndAnnounce(UIView* view) {
    if (!view || view->IsDestroying()) return;
    std::string name = view->componentName();
    view->VX_OnClose();
    Send(DefineEvent::E_UI_CLOSE, Pellor::Value(name));
}

void UIManager::VX_CloseView(const std::string& viewName) {
    if (UIView* view = VX_GetView(viewName)) VX_CloseView(view);
}

void UIManager::VX_CloseView(UIView* view) {
    if (!view || view->IsDestroying()) return;
    Ref<UIView> ref(view);
    m_ViewStack.Remove(ref);
    if (!m_ViewStack.CheckInStack(ref)) VX_CloseAndAnnounce(view);
    m_StackDirty = true;
}

void UIManager::ScriptCloseView(const Pellor::Value& view) {
    if (view.kind() == Pellor::Value::Kind::String)
        VX_CloseView(view.AsString());
    else if (auto* v = dynamic_cast<UIView*>(view.AsObject()))
        VX_CloseView(v);
}

void UIManager::VX_CloseViewRangeTo(const std::string& viewName, bool includeSelf) {
    UIView* target = VX_GetView(viewName);
    if (!target) {
        Debugger::VX_Warn(fmt::format("CloseViewRangeTo -> UIView[{0}] not Exist", viewName));
        return;
    }
    Ref<UIView> targetRef(target);
    // Only the views above it now: a close handler that shows a view again must not keep
    // the walk going for ever.
    auto& views = SnapshotTopDown(m_ViewStack);
    for (const Ref<UIView>& ref : views) {
        if (ref == targetRef) break;
        m_ViewStack.Remove(ref);
        VX_CloseAndAnnounce(ref.Get());
    }
    ReleaseSnapshot(views);
    if (includeSelf) VX_CloseView(targetRef.Get());
    m_StackDirty = true;
}

void UIManager::VX_ClearAllView() {
    // The views stacked now, each closed once; views that close handlers show stay open.
    auto& views = SnapshotTopDown(m_ViewStack);
    for (const Ref<UIView>& ref : views) {
        m_ViewStack.Remove(ref);
        VX_CloseAndAnnounce(ref.Get());
    }
    ReleaseSnapshot(views);
    VX_PurgeViewStack();
    if (m_ViewStack.Count() != 0) m_StackDirty = true;
}

void UIManager::VX_CloseTopView() {
    VX_PurgeViewStack();
    if (m_ViewStack.Count() == 0) return;
    Ref<UIView> top = m_ViewStack.Pop();
    VX_CloseAndAnnounce(top.Get());
    m_StackDirty = true;
}

UIView* UIManager::VX_GetTopView() {
    VX_PurgeViewStack();
    return m_ViewStack.GetTop().Get();
}

UIView* UIManager::VX_GetView(const std::string& viewName) {
    VX_PurgeViewStack();
    std::span<const Ref<UIView>> all = m_ViewStack.Elements();
    for (int i = m_ViewStack.Count() - 1; i >= 0; --i) {
        UIView* v = all[static_cast<size_t>(i)].Get();
        if (v && v->componentName() == viewName) return v;
    }
    return nullptr;
}

int UIManager::VX_GetTypeCountInViewStack(int vType) {
    VX_PurgeViewStack();
    int count = 0;
    std::span<const Ref<UIView>> all = m_ViewStack.Elements();
    for (int i = 0; i < m_ViewStack.Count(); ++i)
        if (UIView* v = all[static_cast<size_t>(i)].Get(); v && v->VX_GetViewType() == vType) ++count;
    return count;
}

UIView* UIManager::VX_GetTypeTopInViewStack(int vType) {
    VX_PurgeViewStack();
    std::span<const Ref<UIView>> all = m_ViewStack.Elements();
    for (int i = m_ViewStack.Count() - 1; i >= 0; --i)
        if (UIView* v = all[static_cast<size_t>(i)].Get(); v && v->VX_GetViewType() == vType) return v;
    return nullptr;
}

bool UIManager::VX_IsInLoading(const std::string& viewName) const {
    return std::find(m_MarkViewInLoad.begin(), m_MarkViewInLoad.end(), viewName) != m_MarkViewInLoad.end();
}

UIItem* UIManager::VX_CreateItem(const std::string& itemName) {
    Pellor::Object* made = CEntitySystem::VX_GetInstance()->VX_CreateObject(itemName);
    auto* item = dynamic_cast<UIItem*>(made);
    if (!item) {
        if (auto* e = dynamic_cast<IEntityHnadle*>(made)) e->setIsReleased(true);
        Debugger::VX_Error(fmt::format("This UIItem[ {0} ] you want to create is Null", itemName));
    }
    return item;
}

std::string UIManager::ToString() const {
    std::string* sb = StrBuilderCache::Acquire(512);
    if (m_ViewStack.Count() != 0) {
        *sb += "\n========== View Stack ==========\n";
        *sb += "\n";
        std::span<const Ref<UIView>> all = m_ViewStack.Elements();
        for (int i = 0; i < m_ViewStack.Count(); ++i) {
            UIView* v = all[static_cast<size_t>(i)].Get();
            if (!v || v->IsDestroying()) {
                *sb += "<color=red> <NULL> </color>\n";
                continue;
            }
            *sb += fmt::format("<color=green>{0} | order:{1} | tpye: <{2}></color>\n", v->componentName(),
                               v->viewOrder(), UIView::ShowTypeName(v->viewType));
            for (const auto& entry : v->ListUpdateUI()) {
                auto* slot = dynamic_cast<UIContent*>(entry.Get());
                if (!slot || slot->IsDestroying()) continue;
                if (UIView* hosted = slot->target())
                    *sb +=
                        fmt::format("\t\t<color=yellow>{0}->{1}</color>\n", slot->updateKey(), hosted->componentName());
            }
            *sb += "\n";
        }
    }
    return StrBuilderCache::GetStringAndRelease(sb);
}

PELLOR_DEFINE_CLASS(UIManager)
namespace {
int GetFixedWidth() { return UIManager::FixedWidth; }
int GetFixedHeight() { return UIManager::FixedHeight; }
void SetFixedHeight(int v) { UIManager::FixedHeight = v; }
float GetFixedDeviceFactor() { return UIManager::FixedDeviceFactor; }
}  // namespace

void UIManager::Describe(Pellor::Class<UIManager>& c) {
    using M = UIManager;
    c.Module("Varnix")
        .Implements<IOnAwake, IOnUpdate, IOnReset>()
        .Method<&M::VX_GetInstance>("GetInstance")
        .Property<&GetFixedWidth>("FixedWidth")
        .Property<&GetFixedHeight, &SetFixedHeight>("FixedHeight")
        .Property<&GetFixedDeviceFactor>("FixedDeviceFactor")
        .Property<&M::UICamera>("UICamera")
        .Property<&M::UIRoot>("UIRoot")
        .Property<&M::UIRootTransform>("UIRootTransform")
        .Property<&M::viewCount>("viewCount")
        .Method<&M::VX_SetStackDirty>("SetStackDirty")
        .Method<&M::VX_AddCanvas>("AddCanvas")
        .Method<&M::VX_AddWorldCanvas>("AddWorldCanvas")
        .Method<&M::VX_CheckCanvasExist>("CheckCanvasExist")
        .Method<&M::VX_AddToCanvas>("AddToCanvas")
        .Method<&M::VX_NormalizeRectTransform>("NormalizeRectTransform")
        .Method<&M::VX_ShowView>("ShowView")
        .Method<&M::VX_SyncShowView>("SyncShowView")
        .Method<&M::VX_AddView>("AddView")
        .Method<&M::VX_AddToViewStack>("AddToViewStack")
        .Method<&M::ScriptCloseView>("CloseView")
        .Method<&M::VX_CloseViewRangeTo>("CloseViewRangeTo")
        .Method<&M::VX_ClearAllView>("ClearAllView")
        .Method<&M::VX_CloseTopView>("CloseTopView")
        .Method<&M::VX_GetTopView>("GetTopView")
        .Method<&M::VX_GetView>("GetView")
        .Method<&M::VX_CheckViewExist>("CheckViewExist")
        .Method<&M::VX_GetTypeCountInViewStack>("GetTypeCountInViewStack")
        .Method<&M::VX_GetTypeTopInViewStack>("GetTypeTopInViewStack")
        .Method<&M::VX_CreateItem>("CreateItem")
        .Method<&M::VX_GetSprite>("GetSprite")
        .Method<&M::VX_GetAnimateSqueueSprites>("GetAnimateSqueueSprites")
        .Method<&M::VX_RemoveAtla>("RemoveAtla")
        .Method<&M::VX_ClearAtla>("ClearAtla")
        .Method<static_cast<Pellor::Vector3 (M::*)(Pellor::Vector3)>(&M::VX_WorldToScreen)>("WorldToScreen")
        .Method<static_cast<Pellor::Vector3 (M::*)(Pellor::Camera*, Pellor::Vector3)>(&M::VX_WorldToScreen)>(
            "WorldToScreen")
        .Method<&M::VX_GetPosInScreen>("GetPosInScreen")
        .Method<&M::VX_GetPosInRoot>("GetPosInRoot")
        .Method<&M::VX_GetUIPosInRoot>("GetUIPosInRoot")
        .Method<&M::VX_LayoutRebuilder>("LayoutRebuilder")
        .Method<&M::VX_SetLocatioAdapter>("SetLocatioAdapter")
        .Method<&M::VX_SetLocatioAdapterInRoot>("SetLocatioAdapterInRoot")
        .Method<&M::VX_AutoFitNotchScreen>("AutoFitNotchScreen")
        .Method<&M::VX_SetSafeOffset>("SetSafeOffset")
        .Method<&M::ToString>("ToString");
}

}  // namespace Varnix
