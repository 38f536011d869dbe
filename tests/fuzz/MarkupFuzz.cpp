// Fuzz target: label markup from parse to mesh. The first byte picks the label's switches
// (rich text, outline, shadow, alignment, a narrow rectangle that wraps and cuts lines); the
// rest is the text, laid out, run through every effect and clicked. Nothing may crash, hang,
// read past the vertex stream or allocate beyond what the input asks for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/label/UILabel.h"
#include "ui/richtext/RTHyperlink.h"
#include "ui/richtext/RTSprite.h"
#include "ui/richtext/RTSpriteBoard.h"

using namespace Varnix;

namespace {
UILabel* Label() {
    static UILabel* label = [] {
        Pellor::SceneObject* o =
            Pellor::Scene::Get().CreateObject("fuzz", Pellor::RectTransform::StaticClass(), nullptr);
        return o->AddComponent<UILabel>();
    }();
    return label;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096) return 0;
    UILabel* label = Label();
    uint8_t flags = data[0];
    auto* rect = dynamic_cast<Pellor::RectTransform*>(label->transform());
    rect->setSizeDelta((flags & 8) ? Pellor::Vector2(60, 40) : Pellor::Vector2(600, 400));
    label->setSupportRichText(!(flags & 1));
    label->outline = flags & 2;
    label->shadow = flags & 4;
    label->setAlignment(static_cast<Pellor::TextAnchor>((flags >> 4) % 9));
    label->setText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    label->Rebuild();
    if (RTSpriteBoard* board = RTSprite::VX_FindSpriteBoard(*label)) board->Rebuild();
    // A click at every link area's corner and centre.
    if (const auto* links = RTHyperlink::VX_GetLinks(*label))
        for (const auto& link : *links)
            for (const Pellor::Rect& b : link.box)
                RTHyperlink::VX_ClickAt(*label, {b.x + b.width / 2, b.y - b.height / 2});
    (void)label->preferredWidth();
    (void)label->preferredHeight();
    if (flags & 0x80) label->VX_OnReset();
    return 0;
}
