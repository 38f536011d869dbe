// NKCore: the archive library of the hot update and the patch tool. Extracts zip archives
// (every entry, one entry, or one folder), writes binary patches and rebuilds files from
// them. Plain functions of 8-bit path strings that return 0 for success and a negative
// code otherwise, so that the hot update's worker calls them like any native library.
//
// What it guarantees to its callers:
// - Entry names are checked before anything is written: an archive holding an empty
//   name, "..", an absolute path, a NUL or a link is refused whole.
// - Every entry's CRC is checked; files are written under a temporary name and renamed
//   into place only once all of them were written and synced, so a kill leaves either
//   the old file or the new one (and at most a temporary file the next run overwrites).
// - A patch is a header (sizes and SHA-256 hashes of source and result) and one zstd frame
//   compressed with the source file as prefix. Applying it checks both hashes.
// - Memory stays bounded by one buffer per stream, whatever the archive's size; a patch
//   holds its source in memory (mapped), as the zstd prefix must be.
//
// Callbacks run on the calling thread, before the call returns. A progress callback that
// returns non-zero stops the extraction (kCancelled). Thread-safe: no shared state.
#pragma once

#include <cstdint>

namespace Varnix::NKCore {

// Entries done so far and entries in all; non-zero stops the extraction.
using DelegateMethodExtractProgress = int32_t (*)(uint32_t index, uint32_t totalcount);
// A problem, with its message (null-terminated) and code.
using DelegateMethodExtractError = int32_t (*)(const char* ptrLogInfo, uint32_t retcode);

// Result codes; 0 is success.
enum Code : int32_t {
    kOk = 0,
    kOpenFailed = -1,      // the archive or an input file cannot be opened or is no archive
    kUnsafeEntry = -2,     // an entry name or kind that could reach outside the folder
    kReadFailed = -3,      // an entry cannot be read or its CRC does not match
    kWriteFailed = -4,     // writing, syncing or renaming an output failed (a full disk ...)
    kCancelled = -5,       // the progress callback asked to stop
    kNotFound = -6,        // the asked-for entry or folder is not in the archive
    kBadPatch = -7,        // the patch file is not one of ours or is cut off
    kSourceMismatch = -8,  // the old file is neither the patch's source nor its result
    kResultMismatch = -9,  // what the patch rebuilt is not its result
    kTooLarge = -10,       // an input beyond what a patch serves
};

// Extracts every entry into `expath`, creating folders, replacing files.
int32_t NKFileExtract(const char* zipfile, const char* expath, DelegateMethodExtractProgress progress,
                      DelegateMethodExtractError error);
// The same, with the entry named `lastEntry` (when present) held back and published only
// after every other entry is in place and synced: a version file that says "complete".
int32_t NKFileExtractLast(const char* zipfile, const char* expath, const char* lastEntry,
                          DelegateMethodExtractProgress progress, DelegateMethodExtractError error);
// Extracts the one entry `targetfile` into `outpath` under its file name alone, creating
// the folder when missing and replacing a file of that name.
int32_t NKSpecifiedFileExtract(const char* zipfile, const char* targetfile, const char* outpath);
// Extracts the entries under `targetfolder` ("a/b" or "a/b/") into `outpath`, keeping their
// paths below that folder.
int32_t NKSpecifiedFolderExtract(const char* zipfile, const char* targetfolder, const char* outpath);
// Writes `_newfile` rebuilt from `_oldfile` and the patch; when `_oldfile` already is the
// patch's result, `_newfile` is a copy of it. Inputs stay unchanged.
int32_t NKFilePatch(const char* _oldfile, const char* _newfile, const char* _patchfile);
// Writes the patch that turns `_oldfile` into `_newfile`, at zstd level 19.
int32_t NKFileDiff(const char* _oldfile, const char* _newfile, const char* _difffile);
int32_t NKFileDiffLevel(const char* _oldfile, const char* _newfile, const char* _difffile, int level);

// Whether a relative name stays inside the folder it is joined to: not empty, no NUL, not
// absolute (nor a drive letter), no ".." part; "/" and "\\" both separate parts.
bool IsSafeRelativeName(const char* name, uint64_t length);

// The patch header's size in bytes (what a patch holds beyond its zstd frame).
constexpr uint32_t kPatchHeaderSize = 8 + 8 + 8 + 32 + 32;

}  // namespace Varnix::NKCore
