// ChoiceBox: a control that shows the chosen one of a list of text options and, when
// clicked, opens the whole list on top of everything on its canvas. Choosing an option
// stores its index, closes the list and selects the box again, so that selection handlers
// on the box learn of the choice; a click beside the list closes it unchosen. The list and
// the blocker behind it are made under the root canvas on opening and destroyed on closing.
// The scene owns the box and its list.
#pragma once

#include <string>
#include <vector>

#include "engine/object/AuthoredEvent.h"
#include "engine/toolkit/Control.h"

namespace Pellor {

class Text;
class Font;

class ChoiceBox : public Control, public IPointerClickHandler, public ISelectHandler {
    PELLOR_CLASS(ChoiceBox)
public:
    int value() const { return m_Value; }
    // Clamped into the options (0 with none); refreshes the caption and reports a change.
    void setValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    const std::vector<std::string>& options() const { return m_Options; }
    void AddOption(std::string text);
    // False when the index lies outside the list.
    bool RemoveOptionAt(int index);
    void ClearOptions();
    int optionCount() const { return static_cast<int>(m_Options.size()); }
    // The caption shows the chosen option's text.
    void RefreshShownValue();
    Text* captionText() const { return m_CaptionText.Get(); }
    void setCaptionText(Text* t);
    AuthoredEventT<int>& onValueChanged() { return m_OnValueChanged; }

    bool expanded() const { return static_cast<bool>(m_List); }
    void Show();
    void Hide();
    // The list's items call this.
    void Choose(int index);
    SceneObject* listObject() const { return m_List.Get(); }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect(PointerEventData& eventData) override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void Set(int v, bool sendCallback);
    std::vector<std::string> m_Options;
    int m_Value = 0;
    Ref<Text> m_CaptionText;
    float m_ItemHeight = 60;
    int m_ItemFontSize = 0;  // 0: the caption's size
    Color m_ListColor{0.12f, 0.13f, 0.18f, 0.97f};
    Color m_ItemColor{0.2f, 0.22f, 0.3f, 1};
    Color m_ChosenColor{0.32f, 0.45f, 0.75f, 1};
    Color m_ItemTextColor{1, 1, 1, 1};
    Ref<SceneObject> m_List, m_Blocker;
    AuthoredEventT<int> m_OnValueChanged;
};

// One option of an open list, or the blocker behind it (index -1): clicks go to the box.
class ChoiceItem : public UIBehaviour, public IPointerClickHandler {
    PELLOR_CLASS(ChoiceItem)
public:
    Ref<ChoiceBox> owner;
    int index = -1;
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace Pellor
