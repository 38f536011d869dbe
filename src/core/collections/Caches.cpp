#include "core/collections/Caches.h"

namespace Varnix {

std::string* StrBuilderCache::Acquire(size_t capacity) {
    auto& slot = detail::CacheSlot<std::string>::Slot();
    if (slot) {
        std::string* sb = slot.release();
        sb->clear();
        return sb;
    }
    auto* sb = new std::string();
    sb->reserve(capacity);
    return sb;
}

void StrBuilderCache::Release(std::string* sb) {
    auto& slot = detail::CacheSlot<std::string>::Slot();
    if (slot.get() != sb) slot.reset(sb);
}

std::string StrBuilderCache::GetStringAndRelease(std::string* sb) {
    std::string s = sb ? *sb : std::string();
    Release(sb);
    return s;
}

}  // namespace Varnix
