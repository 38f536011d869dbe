// DurableFile: the file steps that must survive a kill or a power cut, shared by the
// archive library and the hot update: write to a temporary name, sync, rename, sync the
// folder. Plain functions; no shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Varnix::Durable {

// Writes `bytes` to `path` through "path.tmp": written, synced, renamed over `path`, and
// the folder synced. False (and no change to `path`) when any step fails.
bool WriteFile(const std::string& path, std::string_view bytes);
// Syncs the file or folder at `path` (fsync). False when it cannot be opened or synced.
bool Sync(const std::string& path);
// Syncs the whole file system that holds `path` (syncfs): one call in place of one per file.
bool SyncFileSystem(const std::string& path);
// Renames `from` over `to` (one step, never a delete first). False on failure.
bool Rename(const std::string& from, const std::string& to);
// Writes all `n` bytes to `fd`, going on through short writes and interrupted calls.
bool WriteAll(int fd, const void* data, size_t n);
// The folder part of a path ("" when it has none).
std::string FolderOf(const std::string& path);
// The SHA-256 of a file as 64 lower-case hexadecimal digits; "" when it cannot be read.
std::string Sha256File(const std::string& path);

}  // namespace Varnix::Durable
