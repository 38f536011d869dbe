/*
 * Lets an asset give up its contents once: the destroying flag goes up before the subclass hook
 * runs, so a repeated or nested call returns at once.
 */
#include "engine/assets/Asset.h"

namespace Pellor {

void Asset::DestroyContents() {
    if (m_Destroying) return;
    m_Destroying = true;
    OnDestroyContents();
}

void Asset::Describe(Class<Asset>& c) { c.Base<Object>().Property<&Asset::name>("name"); }
PELLOR_DEFINE_CLASS(Asset)

void BytesAsset::Describe(Class<BytesAsset>& c) {
    c.Base<Asset>().Property<&BytesAsset::text>("text").Property<&BytesAsset::length>("length");
}
PELLOR_DEFINE_CLASS(BytesAsset)

}  // namespace Pellor
