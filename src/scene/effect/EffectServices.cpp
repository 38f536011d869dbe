#include "scene/effect/EffectServices.h"

namespace Varnix {

void EffectServices::VX_BatchPlay(std::string_view batchName) {
    if (batchName.empty()) return;
    // Copied: the player may replace the hook while it runs.
    auto play = s_PlaySound;
    if (!play) return;
    size_t start = 0;
    while (start <= batchName.size()) {
        size_t end = batchName.find(';', start);
        if (end == std::string_view::npos) end = batchName.size();
        if (end > start) play(std::string(batchName.substr(start, end - start)));
        start = end + 1;
    }
}

}  // namespace Varnix
