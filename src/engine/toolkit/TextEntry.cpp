/*
 * Edits a string from the device's typed characters and keeps a text display, a placeholder and a
 * caret in step with it. Selection or a click starts editing; from then on Update passes each
 * frame's input to Type, which builds the new string and hands it to Set. Set mends, limits,
 * stores, refreshes and then notifies. Editing ends in DeactivateInputField, whether by a line
 * end, deselection or disabling, and m_Focused makes a second call to it do nothing.
 */
#include "engine/toolkit/TextEntry.h"

#include <utf8.h>

#include <cmath>
#include <iterator>

#include "engine/device/Device.h"
#include "engine/object/Scene.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/toolkit/Image.h"
#include "engine/toolkit/Text.h"

namespace Pellor {

namespace {

// The checked utf8 functions used below throw on malformed bytes, so text passes through here
// before it is walked or cut.
std::string Mended(std::string s) {
    if (utf8::is_valid(s.begin(), s.end())) return s;
    std::string out;
    utf8::replace_invalid(s.begin(), s.end(), std::back_inserter(out));
    return out;
}

// The first `limit` code points of valid UTF-8.
void Limit(std::string& s, int limit) {
    if (limit <= 0) return;
    auto it = s.begin();
    // Steps by whole code points, so the cut never splits one: a limit of 2 on "aéb" keeps "aé",
    // which is three bytes.
    for (int i = 0; i < limit && it != s.end(); ++i) utf8::next(it, s.end());
    s.erase(it, s.end());
}

void PopCodePoint(std::string& s) {
    // A backspace in an empty text does nothing; utf8::prior would throw at the start of the
    // string.
    if (s.empty()) return;
    auto it = s.end();
    utf8::prior(it, s.begin());
    s.erase(it, s.end());
}

}  // namespace

void TextEntry::Set(std::string t, bool sendCallback) {
    // Mending has to come before Limit, which walks the string as valid UTF-8.
    t = Mended(std::move(t));
    Limit(t, m_CharacterLimit);
    if (t == m_Text) {
        Refresh();
        return;
    }
    m_Text = std::move(t);
    Refresh();
    if (sendCallback) m_OnValueChanged.Invoke(m_Text);
}

void TextEntry::setTextComponent(Text* t) {
    m_TextComponent = Ref<Text>(t);
    Refresh();
}

void TextEntry::setPlaceholder(Graphic* g) {
    m_Placeholder = Ref<Graphic>(g);
    Refresh();
}

void TextEntry::setCharacterLimit(int n) {
    m_CharacterLimit = std::max(n, 0);
    // Shortens a text that is now too long, without calling the listeners.
    Set(m_Text, false);
}

void TextEntry::Refresh() {
    if (Text* t = m_TextComponent.Get()) t->setText(m_Text);
    if (Graphic* p = m_Placeholder.Get()) p->setEnabled(m_Text.empty());
}

SceneObject* TextEntry::caretObject() const {
    Image* c = m_Caret.Get();
    return c ? c->sceneObject() : nullptr;
}

void TextEntry::ActivateInputField() {
    // Selection and click can both lead here for one press; the second call finds m_Focused set
    // and returns.
    if (m_Focused || !IsInteractable()) return;
    m_Focused = true;
    m_CaretTime = 0;
    Text* t = m_TextComponent.Get();
    if (t && !m_Caret) {
        SceneObject* o = Scene::Get().CreateObject("Caret", RectTransform::StaticClass(), t->transform());
        o->setLayer(sceneObject()->layer());
        auto* rt = static_cast<RectTransform*>(o->transform());
        // The generator's positions are relative to the text's pivot, so anchoring the caret there
        // lets PlaceCaret use them unchanged.
        rt->setAnchorMin(t->rectTransform()->pivot());
        rt->setAnchorMax(t->rectTransform()->pivot());
        // A quarter of the caret hangs below the baseline: at font size 48 it is 4 wide and
        // reaches 12 below and 36 above.
        rt->setPivot({0, 0.25f});
        rt->setSizeDelta({std::max(2.0f, static_cast<float>(t->fontSize()) / 12), static_cast<float>(t->fontSize())});
        auto* img = o->AddComponent<Image>();
        img->setColor(m_CaretColor);
        // Keeps the caret from catching pointer events meant for the control under it.
        img->setRaycastTarget(false);
        m_Caret = Ref<Image>(img);
    }
    PlaceCaret();
}

void TextEntry::DeactivateInputField() {
    if (!m_Focused) return;
    // The state is cleared and the caret dropped before the event runs, so a listener sees editing
    // as over and may start it again.
    m_Focused = false;
    if (Image* c = m_Caret.Get()) Scene::Get().Destroy(c->sceneObject());
    m_Caret.Reset();
    m_OnEndEdit.Invoke(m_Text);
}

void TextEntry::Type(const std::string& typed) {
    std::string s = Mended(typed);
    // Edits a copy and stores it once, so a frame with several characters notifies at most once.
    // From "ab", typing c, two backspaces, d and a line end gives "ad"; anything after the line
    // end is dropped.
    std::string next = m_Text;
    bool done = false;
    for (auto it = s.begin(); it != s.end();) {
        auto start = it;
        uint32_t cp = utf8::next(it, s.end());
        if (cp == '\b' || cp == 0x7f) {
            PopCodePoint(next);
        } else if (cp == '\n' || cp == '\r') {
            done = true;
            // Other control characters, such as a tab, match no branch and are ignored.
            break;
        } else if (cp >= 0x20) {
            next.append(start, it);
        }
    }
    Set(std::move(next), true);
    if (done) {
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedSceneObject() == sceneObject())
            es->SetSelectedSceneObject(nullptr);
        // Clearing the selection may already have ended editing through OnDeselect; this covers an
        // entry that was not the selected object.
        DeactivateInputField();
    }
}

void TextEntry::PlaceCaret() {
    Image* caret = m_Caret.Get();
    Text* t = m_TextComponent.Get();
    if (!caret || !t) return;
    // After the last character: the generator's closing quad stands at the pen.
    const auto& verts = t->cachedTextGenerator().verts();
    Vector2 at{0, 0};
    // The vertices are those of the last layout, so the caret catches up with typed text once the
    // mesh is rebuilt; Update places it again each focused frame.
    if (!verts.empty()) at = Vector2(verts.back().position);
    caret->rectTransform()->setAnchoredPosition(at);
    // A rate of 0.85 gives a period of about 1.18 s, shown for the first half. A rate of zero or
    // less is tested first, which avoids the division and keeps the caret steady.
    bool visible = m_CaretBlinkRate <= 0 || std::fmod(m_CaretTime, 1 / m_CaretBlinkRate) < 0.5f / m_CaretBlinkRate;
    caret->setEnabled(visible);
}

void TextEntry::Update() {
    if (!m_Focused) return;
    m_CaretTime += Time::unscaledDeltaTime;
    Ref<TextEntry> keep(this);
    if (const std::string& typed = Device::InputString(); !typed.empty()) Type(typed);
    // Type can run listeners, so the reference is tested before the member is read, and editing
    // may have ended meanwhile.
    if (keep && m_Focused) PlaceCaret();
}

void TextEntry::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) ActivateInputField();
}

void TextEntry::OnSelect(PointerEventData&) { ActivateInputField(); }
void TextEntry::OnDeselect(PointerEventData&) { DeactivateInputField(); }

void TextEntry::Awake() {
    // Authored text reaches the field without passing Set, so the same mending and limit are
    // applied here, silently.
    m_Text = Mended(std::move(m_Text));
    Limit(m_Text, m_CharacterLimit);
    Refresh();
}

void TextEntry::OnDisable() {
    Control::OnDisable();
    // Disabling while editing also removes the caret and reports the end of editing.
    DeactivateInputField();
}

void TextEntry::Describe(Class<TextEntry>& c) {
    using E = TextEntry;
    c.Base<Control>()
        .Authored("text", &E::m_Text)
        .Authored("textComponent", &E::m_TextComponent)
        .Authored("placeholder", &E::m_Placeholder)
        .Authored("characterLimit", &E::m_CharacterLimit)
        .Authored("caretColor", &E::m_CaretColor)
        .Authored("caretBlinkRate", &E::m_CaretBlinkRate)
        .Authored("onValueChanged", &E::m_OnValueChanged)
        .Authored("onEndEdit", &E::m_OnEndEdit)
        .Property<&E::text, &E::setText>("text")
        .Property<&E::textComponent, &E::setTextComponent>("textComponent")
        .Property<&E::placeholder, &E::setPlaceholder>("placeholder")
        .Property<&E::characterLimit, &E::setCharacterLimit>("characterLimit")
        .Property<&E::isFocused>("isFocused")
        .Method<&E::ActivateInputField>("ActivateInputField")
        .Method<&E::DeactivateInputField>("DeactivateInputField")
        .Method<&E::SetTextWithoutNotify>("SetTextWithoutNotify");
}
PELLOR_DEFINE_CLASS(TextEntry)

}  // namespace Pellor
