/*
 * Builds the name tables of both layout enums once, on first use, and registers the layout
 * interface; the numbers here must match the enum values in the header.
 */
#include "ui/layout/IUILayout.h"

namespace Varnix {

const Pellor::EnumInfo& DescribeEnum(LayoutCorner*) {
    static const Pellor::EnumInfo e("LayoutCorner",
                                    {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
    return e;
}

const Pellor::EnumInfo& DescribeEnum(SizeFitterType*) {
    static const Pellor::EnumInfo e("SizeFitterType", {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Aspect", 3}});
    return e;
}

PELLOR_DEFINE_CLASS(IUILayout)
void IUILayout::Describe(Pellor::Class<IUILayout>& c) { c.Module("Varnix"); }

}  // namespace Varnix
