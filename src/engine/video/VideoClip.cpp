/*
 * Finds a built-in file, checks that it is a video and wraps its bytes, still encoded, in a named
 * clip that shares them.
 */
#include "engine/video/VideoClip.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "engine/assets/BuiltinResources.h"

namespace Pellor {

bool VideoClip::IsVideoExtension(std::string_view extension) {
    std::string e(extension);
    // The unsigned char parameter matters: tolower is undefined for negative values.
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e == ".mp4" || e == ".webm" || e == ".ogv";
}

std::shared_ptr<VideoClip> VideoClip::LoadBuiltin(std::string_view path) {
    if (path.empty()) return nullptr;
    // The extension is taken from the file found, not from the path given, so "Videos/intro"
    // passes when it resolves to intro.mp4.
    std::optional<std::string> file = BuiltinResources::FindFile(path);
    if (!file || !IsVideoExtension(std::filesystem::path(*file).extension().string())) return nullptr;
    auto bytes = std::dynamic_pointer_cast<BytesAsset>(BuiltinResources::Load(path));
    if (!bytes) return nullptr;
    auto clip = std::make_shared<VideoClip>(bytes);
    clip->setName(bytes->name());
    return clip;
}

// A default-constructed clip has no bytes and gives an empty span.
std::span<const uint8_t> VideoClip::bytes() const { return m_Bytes ? m_Bytes->bytes() : std::span<const uint8_t>(); }

void VideoClip::Describe(Class<VideoClip>& c) { c.Base<Asset>(); }
PELLOR_DEFINE_CLASS(VideoClip)

}  // namespace Pellor
