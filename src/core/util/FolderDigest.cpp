/*
 * Builds one MD5 over a text that lists each file's relative path and own MD5, or takes the ready
 * answer from the digest file when the folder ships one.
 */
#include "core/util/FolderDigest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/util/GHelper.h"
#include "core/util/Text.h"

namespace fs = std::filesystem;

namespace Varnix {

std::string FolderDigest(const std::string& root) {
    std::error_code ec;
    const fs::path top(root);
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().lexically_relative(top) != kFolderDigestFile)
            files.push_back(it->path());
    // A directory walk has no fixed order, so without the sort the same content could give
    // different digests.
    std::sort(files.begin(), files.end());
    std::string all;
    for (const fs::path& f : files)
        all += f.lexically_relative(top).generic_string() + " " + GHelper::VX_GetMD5HashFromFile(f.string()) + "\n";
    // The per-file sums inside the list are lower-case, while this result is upper-case.
    return GHelper::VX_GetMD5HashFromString(all);
}

std::string ShippedFolderDigest(const std::string& root) {
    std::ifstream in(fs::path(root) / kFolderDigestFile, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A missing digest file reads as empty text, so it falls back to hashing as a blank one does.
    std::string digest = Text::Trim(text);
    return digest.empty() ? FolderDigest(root) : digest;
}

}  // namespace Varnix
