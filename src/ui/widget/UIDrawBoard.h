// UIDrawBoard: a finger-painting surface. The board owns a paper texture of its element's
// size, shown through its raw image, and a round pen stamps the paper along the path of
// touch 0 between a press on the board and its release, filling gaps so that a fast finger
// leaves a line. The pen grows from `miniPenSize` to `penSize` over `penPressure` seconds
// after each press. Press and release reach scripts as UI operation messages. Views own the
// board through their templates; the paper lives and dies with the board.
#pragma once

#include <memory>
#include <string>

#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/Image.h"
#include "ui/base/IUIUpdate.h"

namespace Pellor {
class Texture2D;
}

namespace Varnix {

class UIDrawBoard : public Pellor::RawImage,
                    public virtual IUIUpdate,
                    public Pellor::IPointerDownHandler,
                    public Pellor::IPointerUpHandler {
    PELLOR_CLASS(UIDrawBoard)
public:
    // Neither side of the paper goes beyond this, whatever the element's size.
    static constexpr int kMaxPaperSide = 4096;
    // Stamps that fill one frame's gap, at most.
    static constexpr int kMaxGapStamps = 65536;

    UIDrawBoard() = default;

    float penSize = 10;
    float miniPenSize = 1;
    float penHard = 1;
    float penPressure = 0;
    Pellor::Color penColor = Pellor::Color::white();
    Pellor::Color backgroundColor = Pellor::Color::black();
    std::string ePressDown;
    std::string ePressUp;
    std::string eParam;

    float drawingRate() const { return m_DrawingRate; }
    const std::shared_ptr<Pellor::Texture2D>& paper() const { return m_Paper; }
    bool isDrawing() const { return m_BeginDraw; }
    float curPenSize() const { return m_CurPenSize; }

    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override { return Pellor::Graphic::rectTransform(); }
    void VX_SetActive(bool active) override;
    // Anything but nil becomes the messages' parameter, as text.
    void VX_SetValue(const Pellor::Value& value) override;

    void VX_Clear(Pellor::Color col);
    void Clear() { VX_Clear(backgroundColor); }
    // Makes the paper for the element's present size, or resizes the one there is.
    void VX_InitPaper();
    // A disk of the colour at element-local pixels (origin at the centre); see StampDisk.
    void VX_DrawCircle(int x, int y, float radius, Pellor::Color col, bool apply);
    // The toolkit's own handling, then a new paper when the element's size changed.
    void SetVerticesDirty() override;

    // Stamps columns cx - r .. cx + r - 1 (r the radius truncated, bounded by the paper) with
    // rows cy - h .. cy + h - 1, h = trunc(sqrt(r^2 - i^2)), each pixel clamped into the
    // paper; (cx, cy) is (x, y) moved by half the paper. No upload.
    static void StampDisk(Pellor::Texture2D& paper, int x, int y, float radius, Pellor::Color32 col);

    void OnPointerDown(Pellor::PointerEventData& eventData) override;
    void OnPointerUp(Pellor::PointerEventData& eventData) override;
    void ScriptPressDown() { BeginStroke(); }
    void ScriptPressUp() { EndStroke(); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BeginStroke();
    void EndStroke();
    void Send(const std::string& name);
    void StepStroke();

    std::string m_UpdateKey;
    float m_DrawingRate = 0;
    std::shared_ptr<Pellor::Texture2D> m_Paper;
    Pellor::Vector2 m_SizePaper;
    Pellor::Vector2 m_CurPoint;
    Pellor::Vector2 m_LastPoint;
    bool m_BeginDraw = false;
    bool m_NewBegin = false;
    float m_CurPenSize = 0;
    float m_CurPenPressureBuf = 0;
    bool m_Started = false;
};

}  // namespace Varnix
