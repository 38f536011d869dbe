/*
 * Keeps a column of floating elements moving with one record for each, newest at the front of the
 * list. Adding an element restarts the older records toward a target one space higher; Update then
 * moves every record along the curve and counts down its life. Expired records go to a spare list
 * for reuse, while their elements are handed back. Both Update and the reset settle the lists
 * before handing anything back, because that call may come back into the group.
 */
#include "ui/scroll/UIFloatGroup.h"

#include <algorithm>

#include "engine/object/SceneObject.h"
#include "engine/object/Time.h"
#include "engine/toolkit/RectTransform.h"
#include "resources/IEntityHnadle.h"

namespace Varnix {

void UIFloatGroup::VX_AddFloat(IUIUpdate* ui) {
    // The element is tracked through an engine reference, so it must be an engine object as well
    // as an IUIUpdate. It is refused here, or for want of a rectangle, before anything has been
    // changed.
    auto* object = dynamic_cast<Pellor::Object*>(ui);
    if (!ui || !object) return;
    Pellor::RectTransform* rect = ui->rectTransform();
    if (!rect) return;
    rect->SetParent(transform(), false);
    rect->setLocalPosition({0, 0, 0});
    rect->setLocalScale({1, 1, 1});
    std::unique_ptr<FloatObject> record;
    if (!mStackFloatBuffer.empty()) {
        record = std::move(mStackFloatBuffer.back());
        mStackFloatBuffer.pop_back();
    } else {
        record = std::make_unique<FloatObject>();
    }
    record->progress = 0;
    // The lifetime is fixed on entry: changing decayTime later affects only new elements, and
    // being pushed up does not extend it.
    record->life = decayTime;
    record->ui = Pellor::Ref<Pellor::Object>(object);
    record->directPos = {};
    record->sourcePos = {};
    // The older ones head one space further up, from wherever they are now.
    for (auto& older : mListFloat) {
        // The new target builds on the old target, not on the current position, so gaps stay exact
        // when elements arrive quickly. With a space of 30, an element at 12 on its way to 30 now
        // travels from 12 to 60. This must run before the new record is inserted, or that one
        // would be pushed too.
        older->progress = 0;
        older->directPos = older->directPos + Pellor::Vector3{0, space, 0};
        auto* element = dynamic_cast<IUIUpdate*>(older->ui.Get());
        Pellor::RectTransform* r = element ? element->rectTransform() : nullptr;
        older->sourcePos = r ? r->localPosition() : older->sourcePos;
    }
    mListFloat.insert(mListFloat.begin(), std::move(record));
}

void UIFloatGroup::VX_SetValue(const Pellor::Value& value) {
    if (auto* element = dynamic_cast<IUIUpdate*>(value.AsObject())) VX_AddFloat(element);
}

Pellor::Ref<Pellor::Object> UIFloatGroup::ResetRecord(FloatObject& record) {
    Pellor::Ref<Pellor::Object> element = record.ui;
    record.ui = {};
    record.progress = 0;
    record.directPos = {};
    record.sourcePos = {};
    return element;
}

void UIFloatGroup::GiveBack(Pellor::Object* element) {
    if (auto* releasable = dynamic_cast<IReleasable*>(element))
        releasable->Release();
    else if (auto* resettable = dynamic_cast<IOnReset*>(element))
        resettable->VX_OnReset();
}

void UIFloatGroup::Update() {
    float dt = Pellor::Time::unscaledDeltaTime;
    // References are held, not plain pointers, so an element destroyed while an earlier one is
    // being handed back is skipped.
    std::vector<Pellor::Ref<Pellor::Object>> expired;
    for (size_t i = 0; i < mListFloat.size();) {
        FloatObject& record = *mListFloat[i];
        if (record.progress < 1) {
            // At a speed of 4 the move takes a quarter of a second. The clamp makes the last step
            // land on exactly 1, after which the position is no longer written.
            record.progress = std::clamp(record.progress + dt * speedFloat, 0.0f, 1.0f);
            float a = curve.Evaluate(record.progress);
            auto* element = dynamic_cast<IUIUpdate*>(record.ui.Get());
            if (Pellor::RectTransform* r = element ? element->rectTransform() : nullptr)
                r->setLocalPosition(record.sourcePos * (1 - a) + record.directPos * a);
        }
        record.life -= dt;
        if (record.life <= 0) {
            expired.push_back(ResetRecord(record));
            mStackFloatBuffer.push_back(std::move(mListFloat[i]));
            mListFloat.erase(mListFloat.begin() + static_cast<std::ptrdiff_t>(i));
            // The erase has moved the next record into slot i, so i must not advance.
            continue;
        }
        ++i;
    }
    // Given back only now: a release may run scripts that add to the group.
    for (auto& element : expired)
        if (Pellor::Object* o = element.Get()) GiveBack(o);
}

void UIFloatGroup::VX_OnReset() {
    // The records are emptied and the list cleared first, so an element added during the hand-back
    // survives in the fresh list.
    std::vector<Pellor::Ref<Pellor::Object>> elements;
    for (auto& record : mListFloat) {
        elements.push_back(ResetRecord(*record));
        mStackFloatBuffer.push_back(std::move(record));
    }
    mListFloat.clear();
    for (auto& element : elements)
        if (Pellor::Object* o = element.Get()) GiveBack(o);
}

void UIFloatGroup::Describe(Pellor::Class<UIFloatGroup>& c) {
    using S = UIFloatGroup;
    c.Base<UIObject>()
        .Implements<IOnReset>()
        .Module("Varnix")
        .Field("space", &S::space)
        .Field("decayTime", &S::decayTime)
        .Field("speedFloat", &S::speedFloat)
        .Field("curve", &S::curve)
        .Method<&S::VX_AddFloat>("AddFloat")
        .Method<&S::VX_SetValue>("SetValue")
        .Method<&S::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(UIFloatGroup)

}  // namespace Varnix
