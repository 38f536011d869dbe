/*
 * Runs a box that shows one chosen option and opens a list to pick another. Show builds a blocker
 * and a list under the root canvas, with a ChoiceItem on the blocker and on each row that refers
 * back to the box. A click on one of them comes back as Hide or Choose, and Choose closes the list
 * before it sets the value. The box keeps references to the two objects it built, and Hide
 * destroys them. Changes of value through Set are clamped to the options, and the caption is
 * brought up to date before listeners are called.
 */
#include "engine/toolkit/ChoiceBox.h"

#include <algorithm>
#include <cstdint>

#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/Image.h"
#include "engine/toolkit/Text.h"

namespace Pellor {

namespace {

// Above everything of the box's canvas: the blocker one order up, the list two.
void OnTop(SceneObject* o, int order) {
    auto* c = o->AddComponent<Canvas>();
    // Without the override the canvas would report the order of its parent canvas and ignore the
    // one set next.
    c->setOverrideSorting(true);
    c->setSortingOrder(order);
}

// The object is created with a RectTransform as its transform, which the cast at the end relies
// on.
RectTransform* MakeRect(const std::string& name, Transform* parent, int layer) {
    SceneObject* o = Scene::Get().CreateObject(name, RectTransform::StaticClass(), parent);
    o->setLayer(layer);
    return static_cast<RectTransform*>(o->transform());
}

// Anchors in opposite corners with no size delta make the rectangle as large as its parent.
void Stretch(RectTransform* rt) {
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setPivot({0.5f, 0.5f});
    rt->setSizeDelta({0, 0});
    rt->setAnchoredPosition({0, 0});
}

}  // namespace

void ChoiceBox::Set(int v, bool sendCallback) {
    int n = optionCount();
    // With 3 options, 7 becomes 2. The empty case is apart because std::clamp needs a lower bound
    // no greater than the upper one.
    v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    if (v == m_Value) {
        // Choosing the same value calls no listener, but the caption is renewed in case the
        // option's text has changed.
        RefreshShownValue();
        return;
    }
    m_Value = v;
    RefreshShownValue();
    if (sendCallback) m_OnValueChanged.Invoke(v);
}

void ChoiceBox::AddOption(std::string text) { m_Options.push_back(std::move(text)); }

// The value and the caption stay as they are. RefreshShownValue clamps a value that now lies past
// the end.
bool ChoiceBox::RemoveOptionAt(int index) {
    if (index < 0 || index >= optionCount()) return false;
    m_Options.erase(m_Options.begin() + index);
    return true;
}

void ChoiceBox::ClearOptions() {
    m_Options.clear();
    m_Value = 0;
    RefreshShownValue();
}

void ChoiceBox::RefreshShownValue() {
    Text* t = m_CaptionText.Get();
    if (!t) return;
    int n = optionCount();
    // The clamp is for display only; m_Value is not altered.
    t->setText(n == 0 ? std::string() : m_Options[static_cast<size_t>(std::clamp(m_Value, 0, n - 1))]);
}

void ChoiceBox::setCaptionText(Text* t) {
    m_CaptionText = Ref<Text>(t);
    RefreshShownValue();
}

void ChoiceBox::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    if (expanded())
        Hide();
    else
        Show();
}

void ChoiceBox::OnSelect(PointerEventData&) {}

void ChoiceBox::Show() {
    if (expanded() || !IsActive()) return;
    Canvas* canvas = Canvas::Of(transform());
    RectTransform* self = rectTransform();
    if (!canvas || !self) return;
    Transform* root = canvas->rootCanvas()->transform();
    int layer = sceneObject()->layer();
    int order = canvas->sortingOrder();
    // Leaves room for the two orders added below, which would overflow at the top of the range.
    order = order > INT32_MAX - 2 ? INT32_MAX - 2 : order;

    // The blocker covers the whole canvas behind the list: a click on it closes the list.
    RectTransform* blocker = MakeRect("Blocker", root, layer);
    Stretch(blocker);
    OnTop(blocker->sceneObject(), order + 1);
    blocker->sceneObject()->AddComponent<Image>()->setColor({0, 0, 0, 0});
    auto* closer = blocker->sceneObject()->AddComponent<ChoiceItem>();
    // The blocker is not given an index here, unlike the rows; ChoiceItem takes a negative index
    // to mean close.
    closer->owner = Ref<ChoiceBox>(this);
    m_Blocker = Ref<SceneObject>(blocker->sceneObject());

    // The list hangs below the box, as wide as it, or above it when the canvas ends first.
    Vector3 w[4];
    self->GetWorldCorners(w);
    // The list hangs from the root, so the box's corners are brought into the root's space,
    // whatever lies between the two.
    Vector3 bottomLeft = root->InverseTransformPoint(w[0]), topLeft = root->InverseTransformPoint(w[1]),
            bottomRight = root->InverseTransformPoint(w[3]);
    float width = bottomRight.x - bottomLeft.x;
    // An empty list still gets the height of one row.
    float height = m_ItemHeight * static_cast<float>(std::max(optionCount(), 1));
    RectTransform* list = MakeRect("Choice List", root, layer);
    list->setAnchorMin({0.5f, 0.5f});
    list->setAnchorMax({0.5f, 0.5f});
    list->setSizeDelta({width, height});
    Rect area = static_cast<RectTransform*>(root)->rect();
    // If the canvas ends at -800 and the box at -700, a list 240 high would reach -940, so it goes
    // above.
    bool below = bottomLeft.y - height >= area.y;
    // The pivot is on the edge that touches the box: the top edge when the list hangs down, the
    // bottom edge when it stands above.
    list->setPivot({0, below ? 1.0f : 0.0f});
    Vector3 at = below ? bottomLeft : topLeft;
    list->setAnchoredPosition({at.x, at.y});
    OnTop(list->sceneObject(), order + 2);
    list->sceneObject()->AddComponent<Image>()->setColor(m_ListColor);
    m_List = Ref<SceneObject>(list->sceneObject());

    Text* caption = m_CaptionText.Get();
    for (int i = 0; i < optionCount(); ++i) {
        RectTransform* item = MakeRect("Item " + std::to_string(i), list, layer);
        item->setAnchorMin({0, 1});
        item->setAnchorMax({1, 1});
        item->setPivot({0.5f, 1});
        // The row is 4 units narrower on each side and 6 lower than its slot. At an item height of
        // 60, row 1 spans 63 to 117 within its slot of 60 to 120.
        item->setSizeDelta({-8, m_ItemHeight - 6});
        item->setAnchoredPosition({0, -m_ItemHeight * static_cast<float>(i) - 3});
        item->sceneObject()->AddComponent<Image>()->setColor(i == m_Value ? m_ChosenColor : m_ItemColor);
        auto* pick = item->sceneObject()->AddComponent<ChoiceItem>();
        pick->owner = Ref<ChoiceBox>(this);
        pick->index = i;
        RectTransform* label = MakeRect("Item Label", item, layer);
        Stretch(label);
        label->setSizeDelta({-24, 0});
        auto* t = label->sceneObject()->AddComponent<Text>();
        // The rows take the caption's font, and its size too unless an item size is set. Without a
        // caption the text keeps its own font.
        if (caption) {
            t->setFont(caption->font());
            t->setFontSize(m_ItemFontSize > 0 ? m_ItemFontSize : caption->fontSize());
        } else if (m_ItemFontSize > 0) {
            t->setFontSize(m_ItemFontSize);
        }
        // Any markup in an option is shown as plain characters.
        t->setSupportRichText(false);
        t->setAlignment(TextAnchor::MiddleLeft);
        t->setColor(m_ItemTextColor);
        // The label covers much of the row, and clicks have to reach the row's ChoiceItem.
        t->setRaycastTarget(false);
        t->setText(m_Options[static_cast<size_t>(i)]);
    }
}

// Does nothing when no list is open, so closing and teardown can both call it.
void ChoiceBox::Hide() {
    if (SceneObject* l = m_List.Get()) Scene::Get().Destroy(l);
    if (SceneObject* b = m_Blocker.Get()) Scene::Get().Destroy(b);
    m_List.Reset();
    m_Blocker.Reset();
}

void ChoiceBox::Choose(int index) {
    // A listener called by setValue may destroy the box; this reference then turns empty and is
    // tested before members are used again.
    Ref<ChoiceBox> keep(this);
    Hide();
    setValue(index);
    // The box is selected again, so that its selection step sees the new value.
    if (!keep) return;
    if (EventSystem* es = EventSystem::current()) {
        // The selection is cleared first if the box already holds it, so that the next call
        // selects it anew. The reference is tested again because clearing may run handlers too.
        if (es->currentSelectedSceneObject() == sceneObject()) es->SetSelectedSceneObject(nullptr);
        if (keep) es->SetSelectedSceneObject(sceneObject());
    }
}

void ChoiceBox::OnDisable() {
    Control::OnDisable();
    // The list is a child of the root canvas, not of the box, so it would stay on screen after the
    // box is disabled.
    Hide();
}

void ChoiceBox::OnDestroy() { Hide(); }

// The value is set through its setter, while optionCount and expanded can only be read.
void ChoiceBox::Describe(Class<ChoiceBox>& c) {
    using D = ChoiceBox;
    c.Base<Control>()
        .Authored("options", &D::m_Options)
        .Authored("value", &D::m_Value)
        .Authored("captionText", &D::m_CaptionText)
        .Authored("itemHeight", &D::m_ItemHeight)
        .Authored("itemFontSize", &D::m_ItemFontSize)
        .Authored("listColor", &D::m_ListColor)
        .Authored("itemColor", &D::m_ItemColor)
        .Authored("chosenColor", &D::m_ChosenColor)
        .Authored("itemTextColor", &D::m_ItemTextColor)
        .Authored("onValueChanged", &D::m_OnValueChanged)
        .Property<&D::value, &D::setValue>("value")
        .Property<&D::optionCount>("optionCount")
        .Property<&D::expanded>("expanded")
        .Property<&D::captionText, &D::setCaptionText>("captionText")
        .Method<&D::SetValueWithoutNotify>("SetValueWithoutNotify")
        .Method<&D::Show>("Show")
        .Method<&D::Hide>("Hide")
        .Method<&D::RefreshShownValue>("RefreshShownValue");
}
PELLOR_DEFINE_CLASS(ChoiceBox)

void ChoiceItem::OnPointerClick(PointerEventData&) {
    ChoiceBox* box = owner.Get();
    // The box can be gone while one of its items still receives a click.
    if (!box) return;
    if (index < 0)
        box->Hide();
    else
        box->Choose(index);
}

void ChoiceItem::Describe(Class<ChoiceItem>& c) { c.Base<UIBehaviour>().Hidden(); }
PELLOR_DEFINE_CLASS(ChoiceItem)

}  // namespace Pellor
