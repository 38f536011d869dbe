// TextEntry: a control that takes typed text. Pressing it selects it and starts editing;
// while editing, the device's typed text of each frame is appended (a backspace removes the
// last character, a line end finishes editing), and a blinking caret stands after the text.
// Its text display shows the text as typed, markup included, and its placeholder shows
// while the text is empty. Deselection ends editing. The scene owns it and the caret.
#pragma once

#include <string>

#include "engine/object/AuthoredEvent.h"
#include "engine/toolkit/Control.h"

namespace Pellor {

class Text;
class Image;

class TextEntry : public Control, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
    PELLOR_CLASS(TextEntry)
public:
    const std::string& text() const { return m_Text; }
    // Invalid UTF-8 is mended; the character limit applies. Reports a change.
    void setText(std::string t) { Set(std::move(t), true); }
    void SetTextWithoutNotify(std::string t) { Set(std::move(t), false); }
    Text* textComponent() const { return m_TextComponent.Get(); }
    void setTextComponent(Text* t);
    Graphic* placeholder() const { return m_Placeholder.Get(); }
    void setPlaceholder(Graphic* g);
    // Characters (code points) at most; 0 for no limit.
    int characterLimit() const { return m_CharacterLimit; }
    void setCharacterLimit(int n);
    bool isFocused() const { return m_Focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // Called with the text after every change, and when editing ends.
    AuthoredEventT<std::string>& onValueChanged() { return m_OnValueChanged; }
    AuthoredEventT<std::string>& onEndEdit() { return m_OnEndEdit; }
    // The caret's object while editing, else null.
    SceneObject* caretObject() const;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect(PointerEventData& eventData) override;
    void OnDeselect(PointerEventData& eventData) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

protected:
    void Set(std::string t, bool sendCallback);
    void Refresh();
    void PlaceCaret();
    // Applies one frame's typed text.
    void Type(const std::string& typed);

    std::string m_Text;
    Ref<Text> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    int m_CharacterLimit = 0;
    Color m_CaretColor{1, 1, 1, 1};
    float m_CaretBlinkRate = 0.85f;
    bool m_Focused = false;
    float m_CaretTime = 0;
    Ref<Image> m_Caret;
    AuthoredEventT<std::string> m_OnValueChanged, m_OnEndEdit;
};

}  // namespace Pellor
