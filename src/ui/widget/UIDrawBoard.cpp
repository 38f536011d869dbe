/*
 * Turns a held press into paint on a texture. BeginStroke and EndStroke, reached from pointer
 * events or from scripts, switch m_BeginDraw; while it is on, Update runs StepStroke, which works
 * out the pen size, converts the press position to the board's local space and stamps disks
 * between the last point and the current one. Painting needs the paper that VX_InitPaper makes,
 * first from Start, and does nothing without it.
 */
#include "ui/widget/UIDrawBoard.h"

#include <algorithm>
#include <cmath>

#include "core/input/DeviceInput.h"
#include "core/message/MessageSystem.h"
#include "core/time/GTime.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/RectTransform.h"
#include "engine/toolkit/RectUtility.h"

namespace Varnix {

namespace Mathf = Pellor::Mathf;
using Pellor::Vector2;

namespace {

// Truncates, then clamps: 300.7 gives 300, while 0.4 and -5 both give 1.
int PaperSide(float v) { return std::clamp(Mathf::ToInt(std::trunc(v)), 1, UIDrawBoard::kMaxPaperSide); }

}  // namespace

void UIDrawBoard::VX_SetActive(bool active) { sceneObject()->SetActive(active); }

void UIDrawBoard::VX_SetValue(const Pellor::Value& value) {
    if (!value.isNil()) eParam = Pellor::ToText(value);
}

void UIDrawBoard::VX_Clear(Pellor::Color col) {
    if (!m_Paper) return;
    m_Paper->Fill(Pellor::Color32::FromColor(col));
    m_Paper->Apply();
}

void UIDrawBoard::VX_InitPaper() {
    Pellor::RectTransform* rt = rectTransform();
    if (!rt) return;
    m_SizePaper = rt->sizeDelta();
    // Out of range sizes (none, negative, huge, NaN) still give a paper, bounded.
    int w = PaperSide(m_SizePaper.x), h = PaperSide(m_SizePaper.y);
    // A first paper is neither filled nor uploaded here; Start calls Clear right after this for
    // that.
    if (!m_Paper) {
        m_Paper = std::make_shared<Pellor::Texture2D>(w, h);
        m_Paper->setName("draw board paper");
    } else {
        // New pixels get the background, not whatever the texture held.
        m_Paper->Resize(w, h, Pellor::Color32::FromColor(backgroundColor));
        m_Paper->Apply();
    }
    setTexture(m_Paper);
}

void UIDrawBoard::SetVerticesDirty() {
    // The second test keeps a board that is being destroyed from making a paper again.
    RawImage::SetVerticesDirty();
    // Before start the paper is not there yet; start makes it for the size of that moment.
    if (!m_Started || IsDestroying()) return;
    Pellor::RectTransform* rt = rectTransform();
    if (rt && !(rt->sizeDelta() == m_SizePaper)) VX_InitPaper();
}

void UIDrawBoard::StampDisk(Pellor::Texture2D& paper, int x, int y, float radius, Pellor::Color32 col) {
    const int W = paper.width(), H = paper.height();
    // A disk wider than the paper paints no more than one as wide as the paper's sides.
    int64_t r = std::clamp<int64_t>(Mathf::ToInt(std::trunc(radius)), 0, static_cast<int64_t>(W) + H);
    int64_t cx = static_cast<int64_t>(x) + W / 2, cy = static_cast<int64_t>(y) + H / 2;
    // Columns beyond the paper fall on its edge column; their row spans are nested about cy,
    // so each paper column is painted once, with the widest span that lands on it.
    int lastCol = -1;
    // An empty span (hi below lo) and column -1 mean nothing is waiting to be painted yet.
    int64_t lo = 0, hi = -1;
    // Both ends are clamped, so a span wholly beyond an edge shrinks to the edge row: with H =
    // 100, rows 120 to 130 become row 99 alone.
    auto flush = [&] {
        if (lastCol < 0 || hi < lo) return;
        int a = static_cast<int>(std::clamp<int64_t>(lo, 0, H - 1));
        int b = static_cast<int>(std::clamp<int64_t>(hi, 0, H - 1));
        for (int row = a; row <= b; ++row) paper.SetPixel32(lastCol, row, col);
    };
    for (int64_t i = -r; i < r; ++i) {
        // Half the column's height, from the circle equation. With r = 2, i runs from -2 to 1 and
        // h is 0, 1, 2, 1: the first column is skipped and the middle one covers rows cy - 2 to cy
        // + 1.
        auto h = static_cast<int64_t>(std::sqrt(static_cast<double>(r * r - i * i)));
        if (h <= 0) continue;
        int colIndex = static_cast<int>(std::clamp<int64_t>(cx + i, 0, W - 1));
        if (colIndex != lastCol) {
            flush();
            lastCol = colIndex;
            lo = cy - h;
            hi = cy + h - 1;
        } else {
            lo = std::min(lo, cy - h);
            hi = std::max(hi, cy + h - 1);
        }
    }
    // The loop paints a column when the next one begins, so the last column is still waiting here.
    flush();
}

void UIDrawBoard::VX_DrawCircle(int x, int y, float radius, Pellor::Color col, bool apply) {
    if (!m_Paper) return;
    StampDisk(*m_Paper, x, y, radius, Pellor::Color32::FromColor(col));
    if (apply) m_Paper->Apply();
}

void UIDrawBoard::Send(const std::string& name) {
    if (name.empty()) return;
    MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_UI_OPERA,
                                             Pellor::ValueList{Pellor::Value(name), Pellor::Value(eParam),
                                                               Pellor::Value(static_cast<Pellor::Object*>(this))});
}

void UIDrawBoard::OnPointerDown(Pellor::PointerEventData&) { BeginStroke(); }
void UIDrawBoard::OnPointerUp(Pellor::PointerEventData&) { EndStroke(); }

// Restarts the pressure timer and marks a new stroke, so neither the pen size nor the last point
// carries over from the stroke before.
void UIDrawBoard::BeginStroke() {
    m_BeginDraw = true;
    m_NewBegin = true;
    m_CurPenPressureBuf = 0;
    Send(ePressDown);
}

void UIDrawBoard::EndStroke() {
    m_BeginDraw = false;
    Send(ePressUp);
}

void UIDrawBoard::Start() {
    m_Started = true;
    VX_InitPaper();
    Clear();
}

void UIDrawBoard::Update() {
    if (m_BeginDraw) StepStroke();
}

void UIDrawBoard::StepStroke() {
    // Written as a negation so that zero, negative and NaN all take the full size and never reach
    // the division.
    if (!(penPressure > 0)) {
        m_CurPenSize = penSize;
    } else {
        m_CurPenPressureBuf += GTime::DeltaTime();
        // With penPressure 0.5, penSize 10 and miniPenSize 1, a press held for 0.25 seconds gives
        // p = 0.5 and a size of 5.5.
        float p = std::clamp(m_CurPenPressureBuf / penPressure, 0.0f, 1.0f);
        m_CurPenSize = p * penSize + (1 - p) * miniPenSize;
    }
    if (!m_Paper) return;
    Pellor::Vector3 screen = DeviceInput::VX_PressPosition(0);
    Pellor::Camera* cam = nullptr;
    if (Pellor::Canvas* c = canvas(); c && c->rootCanvas()->renderMode() != Pellor::RenderMode::ScreenSpaceOverlay)
        cam = c->rootCanvas()->worldCamera();
    Vector2 local;
    // On failure m_NewBegin stays set, so the stroke starts at the first position that can be
    // converted.
    if (!Pellor::RectUtility::ScreenPointToLocalPointInRectangle(rectTransform(), {screen.x, screen.y}, cam, local))
        return;
    m_CurPoint = local;
    // Starting from the current point keeps a line from being drawn from where the previous stroke
    // ended.
    if (m_NewBegin) {
        m_LastPoint = local;
        m_NewBegin = false;
    }
    // The first step of a stroke ends here, having just recorded its start; paint appears once the
    // point moves.
    if (m_CurPoint == m_LastPoint) return;
    Pellor::Color32 col = Pellor::Color32::FromColor(penColor);
    auto stamp = [&](Vector2 p) {
        StampDisk(*m_Paper, Mathf::ToInt(std::trunc(p.x)), Mathf::ToInt(std::trunc(p.y)), m_CurPenSize, col);
    };
    stamp(m_CurPoint);
    float dist = Vector2::Distance(m_LastPoint, m_CurPoint);
    float half = m_CurPenSize / 2;
    // A pen under a pixel paints nothing, so it has no gap to fill either.
    if (m_CurPenSize >= 1 && half < static_cast<float>(Mathf::ToInt(std::trunc(dist)))) {
        // Stamps lie at most about half a pen size apart unless the cap applies. With size 10 and
        // distance 23, 23 / 5 + 1 truncates to 5 stamps, 4.6 apart. The fraction t starts at the
        // current point and stops short of the last one.
        int n = std::min(Mathf::ToInt(std::trunc(dist / half + 1)), kMaxGapStamps);
        for (int i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(n);
            stamp(m_CurPoint + (m_LastPoint - m_CurPoint) * t);
        }
    }
    // One upload for the whole step, after its last stamp.
    m_Paper->Apply();
    m_LastPoint = m_CurPoint;
}

void UIDrawBoard::OnDestroy() {
    m_BeginDraw = false;
    m_Paper.reset();
    setTexture(nullptr);
}

void UIDrawBoard::Describe(Pellor::Class<UIDrawBoard>& c) {
    using B = UIDrawBoard;
    // Clear is registered both with a colour and without, and the pointer names lead to wrappers
    // that need no event data.
    c.Base<Pellor::RawImage>()
        .Implements<IUIUpdate>()
        .Module("Varnix")
        .Authored("m_UpdateKey", &B::m_UpdateKey)
        .Field("penSize", &B::penSize)
        .Field("miniPenSize", &B::miniPenSize)
        .Field("penHard", &B::penHard)
        .Field("penPressure", &B::penPressure)
        .Field("penColor", &B::penColor)
        .Field("backgroundColor", &B::backgroundColor)
        .Field("ePressDown", &B::ePressDown)
        .Field("ePressUp", &B::ePressUp)
        .Field("eParam", &B::eParam)
        .Property<&B::drawingRate>("drawingRate")
        .Property<&B::isDrawing>("isDrawing")
        .Property<&B::updateKey, &B::setUpdateKey>("updateKey")
        .Property<&B::rectTransform>("rectTransform")
        .Method<&B::VX_SetActive>("SetActive")
        .Method<&B::VX_SetValue>("SetValue")
        .Method<&B::VX_Clear>("Clear")
        .Method<static_cast<void (B::*)()>(&B::Clear)>("Clear")
        .Method<&B::ScriptPressDown>("OnPointerDown")
        .Method<&B::ScriptPressUp>("OnPointerUp");
}
PELLOR_DEFINE_CLASS(UIDrawBoard)

}  // namespace Varnix
