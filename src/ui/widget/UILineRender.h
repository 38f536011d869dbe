// UILineRender: a list of points kept for a line renderer on the same scene object (a path
// drawn over the UI). Every change sends the whole list to the renderer again. Views own it
// through their templates; the points die with it.
#pragma once

#include <vector>

#include "ui/base/UIObject.h"

namespace Pellor {
class LineRenderer;
}

namespace Varnix {

class UILineRender : public UIObject {
    PELLOR_CLASS(UILineRender)
public:
    // A script cannot make the list outgrow what a line renderer keeps.
    static constexpr int kMaxPoints = 65536;

    UILineRender() = default;

    Pellor::Ref<Pellor::LineRenderer> lineRender;

    void VX_AddPoint(Pellor::Vector3 point);
    void VX_SetPoint(int index, Pellor::Vector3 point);
    void VX_RemovePoint(Pellor::Vector3 point);
    void VX_RemovePoint(int index);
    void VX_ClearPoint();
    void VX_SetLineUVTiling(Pellor::Vector2 tiling);
    // Scripts: a number removes by index, a vector by value.
    void ScriptRemovePoint(const Pellor::Value& which);
    int32_t pointCount() const { return static_cast<int32_t>(m_listLinePoint.size()); }

    void Start() override;

private:
    void Resend();
    std::vector<Pellor::Vector3> m_listLinePoint;
};

}  // namespace Varnix
