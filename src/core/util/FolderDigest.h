#pragma once
// One digest of an application folder: every file's path and content. `varnix pack` writes it
// into the folder as kFolderDigestFile, so that a start compares what the folder ships with
// what was installed from it by reading one line instead of hashing every file.

#include <string>

namespace Varnix {

inline constexpr const char* kFolderDigestFile = "digest.txt";

// The digest of every regular file below root (kFolderDigestFile at the top excepted), from
// their relative paths and MD5 sums in path order.
std::string FolderDigest(const std::string& root);

// What root/kFolderDigestFile says, or FolderDigest(root) for a folder without one.
std::string ShippedFolderDigest(const std::string& root);

}  // namespace Varnix
