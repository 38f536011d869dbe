/*
 * Turns marked-up text into glyph triangles and handles clicks on it. A change of text comes
 * through SetVerticesDirty, where Parse splits it into raw text and tokens; the mesh pass lays out
 * the raw text, lets the tokens change the vertex stream, adds the label-wide outline and shadow
 * and fills the toolkit's vertex helper. m_LastText and m_Parsed tell both passes whether that
 * parse still holds. The token list is borrowed from a pool, so reset, destruction and the
 * destructor each give it back and must not do so twice.
 */
#include "ui/label/UILabel.h"

#include <algorithm>

#include "core/collections/Caches.h"
#include "core/collections/ListPool.h"
#include "core/message/DefineEvent.h"
#include "core/message/MessageSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/toolkit/RectTransform.h"
#include "resources/LanguageDB.h"
#include "resources/ShaderManager.h"
#include "ui/richtext/RTHyperlink.h"
#include "ui/richtext/RTOutline.h"

namespace Varnix {

using Pellor::UIVertex;
using Pellor::Vector2;
using Pellor::Vector3;

namespace {

// A script asking for the height of a huge number of lines gets this many.
constexpr int32_t kMaxMeasuredLines = 4096;

// Red sits in the highest byte and alpha in the lowest, each scaled to 0..1. The default 255 is
// 0x000000FF, which gives red, green and blue 0 and alpha 1: opaque black. A colour with a strong
// red is negative as int32_t, hence the move to unsigned before shifting.
Pellor::Color PackedColor(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    return {((u >> 24) & 0xFF) / 255.0f, ((u >> 16) & 0xFF) / 255.0f, ((u >> 8) & 0xFF) / 255.0f, (u & 0xFF) / 255.0f};
}

}  // namespace

// ---- element and colour -----------------------------------------------------------------------

void UILabel::VX_SetActive(bool active) {
    if (Pellor::SceneObject* o = sceneObject()) o->SetActive(active);
}

void UILabel::VX_SetValue(const Pellor::Value& value) {
    if (value.isNil()) return;
    setText(Pellor::ToText(value));
}

// Only the shared material changes, so the label's colour and alpha survive going grey and back.
// Without a grey material the label keeps the one it has.
void UILabel::VX_SetGrey(bool opera) {
    if (!opera) {
        setSharedMaterial(Pellor::Graphic::DefaultMaterial());
        return;
    }
    // The shader manager's shared grey UI material; none while its shader cannot be found.
    if (std::shared_ptr<Pellor::Material> grey = ShaderManager::VX_GetInstance()->VX_GetUIGreyMaterial(true))
        setSharedMaterial(grey);
}

void UILabel::VX_SetAlpha(float value) {
    Pellor::Color c = color();
    c.a = value;
    setColor(c);
}

void UILabel::VX_SetColor(Pellor::Color value) { setColor(value); }

// ---- parse and reset --------------------------------------------------------------------------

std::vector<TextToken>& UILabel::textTokens() {
    if (!m_TextTokens) m_TextTokens = ListPool<TextToken>::Get();
    return *m_TextTokens;
}

// The text is recorded and m_Parsed set before the rich text calls, so that a SetVerticesDirty
// reached from inside them finds the text already parsed and does not start over. The old effect
// bits go into the parse and the new ones come back from it.
void UILabel::Parse() {
    m_LastText = text();
    m_Parsed = true;
    std::vector<TextToken>& tokens = textTokens();
    m_HandleTokenBit = RichText::VX_ParseToken(m_LastText, tokens, m_RawText, m_HandleTokenBit);
    if (tokens.empty()) {
        // A text without framework tags takes the old link areas and sprites away; the
        // effect bits stay until the label is reset.
        RichText::VX_OnReset(*this);
        return;
    }
    RichText::VX_OnStart(*this);
}

// With rich text off, the parse state is dropped, so that switching it on again cannot mistake an
// old parse for a current one. The base call comes last: the rebuild it schedules needs the raw
// text and tokens in place.
void UILabel::SetVerticesDirty() {
    if (!supportRichText()) {
        RichText::VX_OnReset(*this);
        m_HandleTokenBit = 0;
        m_LastText.clear();
        m_Parsed = false;
    } else if (!m_Parsed || text() != m_LastText) {
        // Switching rich text on always parses, whatever the last parsed text was.
        Parse();
    }
    Pellor::Text::SetVerticesDirty();
}

// The text itself stays. With m_Parsed false, the next SetVerticesDirty or mesh pass parses it
// again, and textTokens() then borrows a fresh list. Nulling the pointer keeps OnDestroy and the
// destructor from releasing the same list again.
void UILabel::VX_OnReset() {
    RichText::VX_OnReset(*this);
    m_HandleTokenBit = 0;
    if (m_TextTokens) {
        ListPool<TextToken>::Release(m_TextTokens);
        m_TextTokens = nullptr;
    }
    m_LastText.clear();
    m_RawText.clear();
    m_Parsed = false;
}

// ---- lifecycle and click ----------------------------------------------------------------------

void UILabel::Awake() {
    Pellor::Text::Awake();
    // Authored texts are language keys; a text that is no key stays as it is.
    std::string translated = LanguageDB::VX_GetInstance()->Lan(text());
    // Set only when the translation differs, so a text that is no key causes no needless change.
    if (translated != text()) setText(std::move(translated));
}

UILabel::~UILabel() {
    if (m_TextTokens) ListPool<TextToken>::Release(m_TextTokens);
}

void UILabel::OnDestroy() {
    // As a reset, but the sprite board is left alone: it goes with the label.
    RTHyperlink::VX_OnReset(*this);
    m_HandleTokenBit = 0;
    if (m_TextTokens) {
        ListPool<TextToken>::Release(m_TextTokens);
        m_TextTokens = nullptr;
    }
    Pellor::Text::OnDestroy();
}

void UILabel::OnPointerClick(Pellor::PointerEventData& eventData) {
    // Copied first: a handler of the link message may reset or release the label.
    std::string event = ePressClick, param = eParam;
    if (supportRichText()) RichText::VX_OnClick(*this, eventData);
    // An empty ePressClick sends no message, but links in the text have had their click by now. A
    // label with both a link and an event serves both, the link first.
    if (event.empty()) return;
    MessageSystem::VX_GetInstance()->VX_Send(
        DefineEvent::E_UI_OPERA, Pellor::ValueList{Pellor::Value(event), Pellor::Value(param),
                                                   Pellor::Value(static_cast<const Pellor::Object*>(this))});
}

// ---- mesh -------------------------------------------------------------------------------------

Pellor::TextGenerationSettings UILabel::LayoutSettings(Vector2 extents) const {
    Pellor::TextGenerationSettings s = GetGenerationSettings();
    s.generationExtents = extents;
    return s;
}

void UILabel::VX_OnPopulateTextMesh(UIVertexStream& toFill) {
    toFill.clear();
    Pellor::RectTransform* rt = Pellor::Graphic::rectTransform();
    if (!rt) return;
    Pellor::Rect r = rt->rect();
    // The layout area is one unit larger than the rect each way, which leaves a text that fits
    // exactly some slack.
    Pellor::TextGenerationSettings settings = LayoutSettings({r.width + 1, r.height + 1});
    if (!settings.font) return;  // no font, no mesh
    const bool rich = supportRichText();
    m_TextGenerator.Populate(rich ? m_RawText : text(), settings);
    const std::vector<UIVertex>& v = m_TextGenerator.verts();
    if (v.size() <= 4) return;  // only the closing quad
    // The last four vertices are the closing quad and are left out. For 12 vertices, (12 - 4) / 4
    // gives 2 glyph quads, which become 12 stream vertices, six for each quad.
    const size_t quads = (v.size() - 4) / 4;
    const uint8_t alpha = RichText::ToByte(color().a);
    toFill.reserve(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
        UIVertex c[4];
        for (int k = 0; k < 4; ++k) {
            c[k] = v[q * 4 + k];
            // The label's alpha rules: alpha from colour tags is dropped.
            if (rich) c[k].color.a = alpha;
        }
        // Two triangles for each quad, with corners 0 and 2 repeated. OnPopulateMesh relies on
        // this order when it picks the four corners back out of the six.
        for (int k : {0, 1, 2, 2, 3, 0}) toFill.push_back(c[k]);
    }
}

void UILabel::OnPopulateMesh(Pellor::VertexHelper& vh) {
    if (supportRichText() && (!m_Parsed || text() != m_LastText)) Parse();  // after a reset
    vh.Clear();
    // A borrowed scratch stream; it must reach the Release at the end, so an early return between
    // the two would keep it from the cache.
    auto* stream = ListCache<UIVertex>::Acquire();
    VX_OnPopulateTextMesh(*stream);
    const bool tokens = m_TextTokens && !m_TextTokens->empty();
    // The label-wide outline and shadow need rich text too: with it off, the flags are ignored and
    // the plain quads are drawn.
    if (!stream->empty() && supportRichText() && (tokens || outline || shadow)) {
        if (tokens) RichText::VX_OnPopulateMesh(*this, *m_TextTokens, *stream);
        // Measured after the token effects, so the label-wide outline also covers whatever
        // vertices those added.
        size_t before = stream->size();
        int32_t start = 0;
        if (outline) {
            RTOutline::VX_HandleMesh(*stream, PackedColor(outlineColor), outlineParam, 0);
            // The number of vertices the outline added. If it grew the stream from 12 to 60, start
            // is 48, and from there to the end lie as many vertices as before the outline. Without
            // an outline it stays 0.
            start = static_cast<int32_t>(stream->size() - before);
        }
        if (shadow) RTShadow::VX_HandleMesh(*stream, PackedColor(shadowColor), shadowParam, start);
        // The effects may have changed single vertices, so each triangle gets three of its own and
        // none are shared. A remainder of fewer than three vertices is dropped.
        for (size_t i = 0; i + 2 < stream->size(); i += 3) {
            int at = vh.currentVertCount();
            for (size_t k = i; k < i + 3; ++k) vh.AddVert((*stream)[k].position, (*stream)[k].color, (*stream)[k].uv0);
            vh.AddTriangle(at, at + 1, at + 2);
        }
    } else {
        // No effects: the plain glyph quads.
        for (size_t i = 0; i + 5 < stream->size(); i += 6) {
            int at = vh.currentVertCount();
            // Offsets 0, 1, 2 and 4 are corners 0, 1, 2 and 3 of the quad; 3 and 5 are the
            // repeats. Twelve stream vertices thus become 8 mesh vertices and 4 triangles, where
            // the branch above would add 12.
            for (size_t k : {i, i + 1, i + 2, i + 4})
                vh.AddVert((*stream)[k].position, (*stream)[k].color, (*stream)[k].uv0);
            vh.AddTriangle(at, at + 1, at + 2);
            vh.AddTriangle(at + 2, at + 3, at);
        }
    }
    ListCache<UIVertex>::Release(stream);
}

// ---- sizes ------------------------------------------------------------------------------------

int32_t UILabel::textLength() const { return RichText::Utf16Length(text()); }
int32_t UILabel::rawTextLength() const { return RichText::Utf16Length(m_RawText); }

// The position is flat: z reads as 0 here and is dropped by the setter. Without a transform,
// reading gives zeros and setting does nothing. sizeDelta works the same way.
Vector3 UILabel::anchoredPosition() {
    Pellor::RectTransform* r = rectTransform();
    if (!r) return {};
    Vector2 p = r->anchoredPosition();
    return {p.x, p.y, 0};
}
void UILabel::setAnchoredPosition(Vector3 v) {
    if (Pellor::RectTransform* r = rectTransform()) r->setAnchoredPosition({v.x, v.y});
}
Vector3 UILabel::sizeDelta() {
    Pellor::RectTransform* r = rectTransform();
    if (!r) return {};
    Vector2 s = r->sizeDelta();
    return {s.x, s.y, 0};
}
void UILabel::setSizeDelta(Vector3 v) {
    if (Pellor::RectTransform* r = rectTransform()) r->setSizeDelta({v.x, v.y});
}

// Measured with a temporary generator, which leaves the vertices in m_TextGenerator alone.
float UILabel::preferredWidth() { return Pellor::TextGenerator().GetPreferredWidth(rawText(), LayoutSettings({0, 0})); }

// The height depends on where lines wrap, so the rect's current width goes into the measurement,
// or 0 without a transform.
float UILabel::preferredHeight() {
    Pellor::RectTransform* r = rectTransform();
    float w = r ? r->rect().width : 0;
    return Pellor::TextGenerator().GetPreferredHeight(rawText(), LayoutSettings({w, 0}));
}

// The difference between two lines and one, so that spacing between lines counts and whatever a
// text adds only once cancels out. If two lines measure 44 and one measures 20, the result is 24.
float UILabel::VX_GetPreferredLineHeight() {
    Pellor::RectTransform* r = rectTransform();
    Pellor::TextGenerationSettings s = LayoutSettings({r ? r->rect().width : 0, 0});
    Pellor::TextGenerator g;
    return g.GetPreferredHeight(" \n ", s) - g.GetPreferredHeight(" ", s);
}

float UILabel::VX_GetPreferredLineHeight(int32_t count) {
    Pellor::RectTransform* r = rectTransform();
    Pellor::TextGenerationSettings s = LayoutSettings({r ? r->rect().width : 0, 0});
    // A count of 3 measures three newlines. A count of 1 or less, negatives included, measures an
    // empty string, so the cast to size_t never sees a negative number.
    std::string lines = count > 1 ? std::string(static_cast<size_t>(std::min(count, kMaxMeasuredLines)), '\n') : "";
    return Pellor::TextGenerator().GetPreferredHeight(lines, s);
}

void UILabel::VX_AdjustPreferredSize() {
    Pellor::RectTransform* r = rectTransform();
    if (!r) return;
    // Both are measured before the rect changes, so the height is the one for the present width,
    // not for the new one.
    Vector2 size{preferredWidth(), preferredHeight()};
    if (r->sizeDelta() == size) return;
    // Kept and put back, so that the call changes the size without moving the label.
    Vector3 local = r->localPosition();
    r->setSizeDelta(size);
    r->setLocalPosition(local);
}

// ---- description ------------------------------------------------------------------------------

void UILabel::Describe(Pellor::Class<UILabel>& c) {
    using L = UILabel;
    // Scripts see the methods without their prefix. The two GetPreferredLineHeight overloads share
    // one script name, and the casts select which is meant.
    c.Base<Pellor::Text>()
        .Implements<IUIUpdate, IUIColorable, IOnReset>()
        .Module("Varnix")
        .Authored("m_UpdateKey", &L::m_UpdateKey)
        .Field("outline", &L::outline)
        .Field("outlineColor", &L::outlineColor)
        .Field("outlineParam", &L::outlineParam)
        .Field("shadow", &L::shadow)
        .Field("shadowColor", &L::shadowColor)
        .Field("shadowParam", &L::shadowParam)
        .Field("ePressClick", &L::ePressClick)
        .Field("eParam", &L::eParam)
        .Property<&L::updateKey, &L::setUpdateKey>("updateKey")
        .Property<&L::handleTokenBit>("handleTokenBit")
        .Property<&L::textLength>("textLength")
        .Property<&L::rawTextLength>("rawTextLength")
        .Property<&L::rawText>("rawText")
        .Property<&L::anchoredPosition, &L::setAnchoredPosition>("anchoredPosition")
        .Property<&L::sizeDelta, &L::setSizeDelta>("sizeDelta")
        .Property<&L::preferredWidth>("preferredWidth")
        .Property<&L::preferredHeight>("preferredHeight")
        .Method<&L::VX_SetActive>("SetActive")
        .Method<&L::VX_SetValue>("SetValue")
        .Method<&L::VX_SetGrey>("SetGrey")
        .Method<&L::VX_SetAlpha>("SetAlpha")
        .Method<&L::VX_SetColor>("SetColor")
        .Method<&L::VX_OnReset>("OnReset")
        .Method<&L::SetVerticesDirty>("SetVerticesDirty")
        .Method<static_cast<float (L::*)()>(&L::VX_GetPreferredLineHeight)>("GetPreferredLineHeight")
        .Method<static_cast<float (L::*)(int32_t)>(&L::VX_GetPreferredLineHeight)>("GetPreferredLineHeight")
        .Method<&L::VX_AdjustPreferredSize>("AdjustPreferredSize");
}
PELLOR_DEFINE_CLASS(UILabel)

}  // namespace Varnix
