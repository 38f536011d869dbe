/*
 * Turns a scroll position into a selected line of text. VX_Init splits the label's text into
 * entries, each with the content y at which it is selected, and VX_Refresh writes them back
 * between padding lines. LateUpdate then waits for a new position that is slow and not being
 * dragged, works out the entry from the line pitch, eases the content there and sends a message if
 * the selection changed. VX_SetToIndex selects without easing. VX_Init has to run before entries
 * are added by hand, because it measures the pitch their positions build on.
 */
#include "ui/scroll/UIScrollSelection.h"

#include <algorithm>
#include <cmath>

#include "core/message/DefineEvent.h"
#include "core/message/MessageSystem.h"
#include "core/util/GHelper.h"
#include "core/util/Text.h"
#include "engine/math/Vector.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Time.h"
#include "engine/routine/Routine.h"
#include "ui/label/UILabel.h"

namespace Varnix {

namespace {

// More padding lines than this are never written: a script's huge count must not build a
// huge text.
constexpr int32_t kMaxSpaceLines = 1000;

// Eases the content from `from` to `to`, `speed` times a second. The step is not capped at
// the target: the last one may pass it a little, and the next snapping decision brings it back.
Pellor::Routine VX_IScrollToPos(Pellor::Ref<Pellor::RectTransform> content, Pellor::Vector2 from, Pellor::Vector2 to,
                                float speed) {
    // At speed 20 and 0.02 s a frame, t runs 0.4, 0.8, 1.2, so a move from 0 to 50 shows 20, 40
    // and 60. Unscaled time keeps it going while the time scale is 0.
    float t = 0;
    while (t < 1) {
        // Looked up again after each wait, since the content may be destroyed between two frames.
        Pellor::RectTransform* c = content.Get();
        if (!c) co_return;
        t += Pellor::Time::unscaledDeltaTime * speed;
        c->setAnchoredPosition(to * t + from * (1 - t));
        co_await Pellor::NextFrame{};
    }
}

}  // namespace

void UIScrollSelection::Start() { VX_Init(); }

void UIScrollSelection::VX_Init() {
    UILabel* label = labelContent.Get();
    if (!label) return;
    m_InsParam = label->VX_GetPreferredLineHeight();
    m_FixParam = label->VX_GetPreferredLineHeight(1) - m_InsParam;
    mListContentUnitData.clear();
    if (!label->text().empty()) {
        std::vector<std::string> pieces;
        // Trimming drops the padding lines an earlier VX_Refresh wrote, so that a second VX_Init
        // does not read them back as entries.
        GHelper::VX_SplitString(Text::Trim(label->text()), pieces, '\n');
        for (const std::string& piece : pieces) VX_AddContent(piece, false);
    }
    // Has to come before the position is restored below, because it puts the content back at 0.
    VX_Refresh();
    if (mListContentUnitData.empty()) return;
    // The selection kept from before may point past fewer new entries.
    m_SelectIndex = std::clamp(m_SelectIndex, 0, SelectionCount() - 1);
    if (Pellor::RectTransform* c = content())
        c->setAnchoredPosition({c->anchoredPosition().x, mListContentUnitData[static_cast<size_t>(m_SelectIndex)].pos});
}

// Positions count from the first entry, not from the padding: with a pitch of 30 and a first line
// height of 33 they run 0, 33, 63, 93. Without needRefresh the label keeps its old text until
// VX_Refresh, so many lines can be added for one rebuild.
void UIScrollSelection::VX_AddContent(const std::string& info, bool needRefresh) {
    UILabel* label = labelContent.Get();
    if (!label) return;
    ContentUnitData entry{info, 0};
    size_t count = mListContentUnitData.size();
    if (count == 1)
        entry.pos = label->VX_GetPreferredLineHeight(1);
    else if (count > 1)
        entry.pos = mListContentUnitData.back().pos + m_InsParam;
    mListContentUnitData.push_back(std::move(entry));
    if (needRefresh) VX_Refresh();
}

// With 2 lines before, 1 after and the entries A and B, the text becomes two newlines, A, newline,
// B, newline. The selected index stays as it was although the content moves to the top, so a
// caller that wants the selection in place sets the position afterwards, as VX_Init does.
void UIScrollSelection::VX_Refresh() {
    UILabel* label = labelContent.Get();
    if (!label) return;
    if (Pellor::RectTransform* c = content()) c->setAnchoredPosition({0, 0});
    mStringTemp.clear();
    mStringTemp.append(static_cast<size_t>(std::clamp(startSpaceCount, 0, kMaxSpaceLines)), '\n');
    for (size_t i = 0; i < mListContentUnitData.size(); ++i) {
        if (i) mStringTemp.push_back('\n');
        mStringTemp.append(mListContentUnitData[i].data);
    }
    mStringTemp.append(static_cast<size_t>(std::clamp(endSpaceCount, 0, kMaxSpaceLines)), '\n');
    label->setText(mStringTemp);
    label->VX_AdjustPreferredSize();
}

// Receivers read the parameters by place: event name, zero-based index, eParam, sender. An empty
// event name turns the report off.
void UIScrollSelection::SendSelection() {
    if (eValueChange.empty()) return;
    MessageSystem* bus = MessageSystem::VX_GetInstance();
    bus->VX_BeginSend();
    bus->VX_PushParam(Pellor::Value(eValueChange));
    bus->VX_PushParam(Pellor::Value(m_SelectIndex));
    bus->VX_PushParam(Pellor::Value(eParam));
    bus->VX_PushParam(Pellor::Value(static_cast<Pellor::Object*>(this)));
    bus->VX_EndSend(DefineEvent::E_UI_OPERA);
}

void UIScrollSelection::StartScrollTo(Pellor::Vector2 target) {
    Pellor::RectTransform* c = content();
    if (!c) return;
    // A speed of 0 or less (or none) would never arrive: the content goes there at once.
    if (!(recoverSpeed > 0)) {
        c->setAnchoredPosition(target);
        return;
    }
    StartRoutine(VX_IScrollToPos(Pellor::Ref<Pellor::RectTransform>(c), c->anchoredPosition(), target, recoverSpeed));
}

void UIScrollSelection::LateUpdate() {
    UIScrollView::LateUpdate();
    Pellor::RectTransform* c = content();
    if (!c || !labelContent || mListContentUnitData.empty()) return;
    float y = c->anchoredPosition().y;
    // A position already dealt with needs no second decision, which keeps a resting picker idle.
    if (y == m_CachePosY || m_PrimaryDragging) return;
    if (!(std::fabs(velocity().y) < velocityZoom)) return;
    // Without a line pitch there is no line to snap to.
    if (!(m_InsParam > 0)) return;
    // Left-over inertia would pull against the easing.
    setVelocity({});
    float line = (std::fabs(y) + m_FixParam) / m_InsParam + 0.5f;
    m_SelectIndex = std::clamp(Pellor::Mathf::ToInt(std::trunc(line)), 0, SelectionCount() - 1);
    // This is the position before easing, so the moves that follow are looked at again, until y
    // lies within 0.01 of the entry and no new easing starts.
    m_CachePosY = y;
    const ContentUnitData& entry = mListContentUnitData[static_cast<size_t>(m_SelectIndex)];
    Pellor::Vector2 target{c->anchoredPosition().x, entry.pos};
    if (m_LastSelectIndex != static_cast<float>(m_SelectIndex)) {
        m_LastSelectIndex = static_cast<float>(m_SelectIndex);
        StartScrollTo(target);
        SendSelection();
    } else if (std::fabs(y - entry.pos) > 0.01f) {
        StartScrollTo(target);
    }
}

// An index out of range goes to the nearest end: with 5 entries, 9 selects 4. Choosing the entry
// already selected neither moves the content nor sends a message.
void UIScrollSelection::VX_SetToIndex(int32_t index) {
    if (mListContentUnitData.empty()) return;
    index = std::clamp(index, 0, SelectionCount() - 1);
    if (index == m_SelectIndex) return;
    m_SelectIndex = index;
    // Marks the entry as reported, so that LateUpdate, on seeing the new position, does not report
    // the same index again.
    m_LastSelectIndex = static_cast<float>(index);
    if (Pellor::RectTransform* c = content())
        c->setAnchoredPosition({c->anchoredPosition().x, mListContentUnitData[static_cast<size_t>(index)].pos});
    SendSelection();
}

void UIScrollSelection::VX_SetToTop() {
    if (!mListContentUnitData.empty()) VX_SetToIndex(0);
}

void UIScrollSelection::VX_SetToBottom() {
    if (!mListContentUnitData.empty()) VX_SetToIndex(SelectionCount() - 1);
}

// The label's text goes too, or a later VX_Init would read the old lines back as entries.
void UIScrollSelection::VX_OnReset() {
    mListContentUnitData.clear();
    UILabel* label = labelContent.Get();
    if (!label) return;
    label->setText(std::string());
    m_CachePosY = 0;
    m_SelectIndex = 0;
}

void UIScrollSelection::OnBeginDrag(Pellor::PointerEventData& eventData) {
    UIScrollView::OnBeginDrag(eventData);
    if (IsPrimary(eventData) && IsActive()) m_PrimaryDragging = true;
}

void UIScrollSelection::OnEndDrag(Pellor::PointerEventData& eventData) {
    UIScrollView::OnEndDrag(eventData);
    // Unlike at the start, IsActive is not asked: a view switched off during the drag must still
    // drop the flag, or snapping would stay blocked.
    if (IsPrimary(eventData)) m_PrimaryDragging = false;
}

void UIScrollSelection::Describe(Pellor::Class<UIScrollSelection>& c) {
    using S = UIScrollSelection;
    // Both AddContent overloads share one script name, and the casts pick each by its signature.
    c.Base<UIScrollView>()
        .Implements<IUIUpdate, IOnReset>()
        .Module("Varnix")
        .Field("labelContent", &S::labelContent)
        .Field("startSpaceCount", &S::startSpaceCount)
        .Field("endSpaceCount", &S::endSpaceCount)
        .Field("velocityZoom", &S::velocityZoom)
        .Field("recoverSpeed", &S::recoverSpeed)
        .Field("eValueChange", &S::eValueChange)
        .Field("eParam", &S::eParam)
        .Property<&S::SelectedIndex>("SelectedIndex")
        .Property<&S::SelectionCount>("SelectionCount")
        .Method<&S::VX_Init>("Init")
        .Method<&S::VX_Refresh>("Refresh")
        .Method<static_cast<void (S::*)(const std::string&)>(&S::VX_AddContent)>("AddContent")
        .Method<static_cast<void (S::*)(const std::string&, bool)>(&S::VX_AddContent)>("AddContent")
        .Method<&S::VX_SetToIndex>("SetToIndex")
        .Method<&S::VX_SetToTop>("SetToTop")
        .Method<&S::VX_SetToBottom>("SetToBottom")
        .Method<&S::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(UIScrollSelection)

}  // namespace Varnix
