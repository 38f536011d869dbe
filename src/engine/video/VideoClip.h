// VideoClip: a video file from the built-in resources, kept as its encoded bytes; the
// player that shows it decodes it as it plays. Only files with a video extension are
// clips, and paths go through BuiltinResources, which refuses any that leave its folders.
// An asset: held by shared pointers, by the resources' cache and the players.
#pragma once

#include <memory>
#include <string_view>

#include "engine/assets/Asset.h"

namespace Pellor {

class VideoClip : public Asset {
    PELLOR_CLASS(VideoClip)
public:
    VideoClip() = default;
    explicit VideoClip(std::shared_ptr<BytesAsset> bytes) : m_Bytes(std::move(bytes)) {}

    // The clip under the built-in path ("Videos/intro" or "Videos/intro.mp4"); null, and
    // nothing logged, when there is no such file or it is no video.
    static std::shared_ptr<VideoClip> LoadBuiltin(std::string_view path);
    static bool IsVideoExtension(std::string_view extension);

    std::span<const uint8_t> bytes() const;

private:
    std::shared_ptr<BytesAsset> m_Bytes;
};

}  // namespace Pellor
