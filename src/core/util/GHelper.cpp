/*
 * Does the framework's file, folder, MD5, text, number, colour and byte chores. The low-level file
 * helpers in the unnamed namespace throw; many of the public calls catch that, log it through
 * Debugger and answer with false, empty text or nullopt, while some, such as VX_CopyFile, let it
 * reach the caller. Recursive delete, copy and walk handle one folder level per call and catch
 * there, so one bad sub-folder does not stop its siblings. Whole-file writes share one atomic
 * routine, and text splitting and replacing share EachPiece and ReplaceAll. Scratch strings and
 * lists are borrowed from caches and must be released after use.
 */
#include "core/util/GHelper.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <utf8.h>
#include <algorithm>

#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "core/collections/Caches.h"
#include "core/log/Debugger.h"
#include "core/util/Text.h"
#include "core/util/Utf8.h"
#include "engine/device/StreamFileLoad.h"
#include "engine/object/SceneObject.h"

namespace Varnix {

namespace fs = std::filesystem;

namespace {

// The UTF-8 byte order mark: VX_SaveFileString puts it at the start of a text file and
// VX_OpenFileString drops it again.
constexpr uint8_t kBom[3] = {0xEF, 0xBB, 0xBF};

// ---- files ------------------------------------------------------------------------------

Bytes ReadAll(const std::string& path) {
    std::error_code ec;
    // Opening a folder for reading can succeed on Linux and fail only at the first read, so it is
    // turned away here with a clear message.
    if (fs::is_directory(path, ec)) throw std::runtime_error(fmt::format("is a folder, not a file: {0}", path));
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::system_error(errno, std::generic_category(), path);
    // In one read where the size is known; byte by byte where it is not (a pipe, /proc).
    std::streamoff size = in.tellg();
    // The stream was opened at its end so that tellg gives the size; reading has to go back to the
    // start.
    in.seekg(0);
    Bytes bytes;
    if (size > 0) {
        // The size is only a hint, as the file may change meanwhile. If 100 bytes were expected
        // and 80 arrive, the buffer is cut to 80; if the file has grown, the insert below appends
        // the rest.
        bytes.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), size);
        bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
        // A short read sets the end and fail flags, and the iterators below would yield nothing
        // while they are set.
        in.clear();
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        // Seeking fails on a pipe and leaves the fail flag set, which has to go before anything
        // can be read.
        in.clear();
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad()) throw std::system_error(errno, std::generic_category(), path);
    return bytes;
}

// One write call may take fewer bytes than offered, so this goes on from where the last one
// stopped; a call interrupted by a signal is simply repeated.
void WriteFully(int fd, const uint8_t* data, size_t size, const std::string& path) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), path);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// Files that must survive a crash are written whole to a temporary name beside the
// target, synced, and renamed over it: a reader sees the old file or the new one.
void WriteFileAtomically(const std::string& path, std::span<const uint8_t> head, std::span<const uint8_t> body) {
    // Process id and counter together keep two threads or two processes that save the same path
    // from sharing a temporary file. The name stays in the target's folder because rename cannot
    // cross file systems.
    static std::atomic<uint64_t> s_Counter{0};
    std::string temp = fmt::format("{0}.{1}.{2}.tmp", path, ::getpid(), s_Counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), temp);
    try {
        WriteFully(fd, head.data(), head.size(), temp);
        WriteFully(fd, body.data(), body.size(), temp);
        // The data must reach the disk before the rename; otherwise a crash could leave the new
        // name pointing at incomplete content.
        if (::fsync(fd) != 0) throw std::system_error(errno, std::generic_category(), temp);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        // Kept at once, since unlink may overwrite errno.
        int err = errno;
        ::unlink(temp.c_str());
        throw std::system_error(err, std::generic_category(), temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        throw std::system_error(err, std::generic_category(), path);
    }
    // The rename itself lasts once the folder is synced; a failure here loses nothing yet.
    std::string dir = fs::path(path).parent_path().string();
    // A bare file name has no parent part, which means the current folder.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// The span only borrows the text's storage, so the text must outlive it.
std::span<const uint8_t> AsBytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// ---- folder walks -------------------------------------------------------------------------

// What a walk does with an entry: links to folders are never followed, and only regular
// files (or links to them) count as files, so a walk neither loops nor blocks on a pipe.
enum class EntryKind { Folder, File, Other };

EntryKind KindOf(const fs::directory_entry& e) {
    // Looks at the entry itself, not at what a link points to; only a link is then resolved, and
    // just to see whether it names a regular file. A link to a folder or to nothing ends up as
    // Other.
    fs::file_status st = e.symlink_status();
    if (fs::is_directory(st)) return EntryKind::Folder;
    if (fs::is_regular_file(st)) return EntryKind::File;
    if (fs::is_symlink(st)) {
        std::error_code ec;
        if (fs::is_regular_file(fs::status(e.path(), ec))) return EntryKind::File;
    }
    return EntryKind::Other;
}

// The folder's files and sub-folders, each in name order.
void ListFolder(const fs::path& dir, std::vector<fs::path>& files, std::vector<fs::path>& folders) {
    for (const auto& e : fs::directory_iterator(dir)) {
        switch (KindOf(e)) {
            case EntryKind::Folder:
                folders.push_back(e.path());
                break;
            case EntryKind::File:
                files.push_back(e.path());
                break;
            case EntryKind::Other:
                break;
        }
    }
    // The file system returns entries in no fixed order; sorting makes copies and walks
    // repeatable.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
}

// Empties a folder and then removes it. If a sub-folder could not be deleted, removing this one
// throws because it is not empty, so the failure is logged and reported again at each level up to
// the top.
bool DeleteLevel(const fs::path& dir) {
    try {
        std::vector<fs::path> folders;
        // Everything that is not a real folder goes as it is: a link is removed, not followed.
        for (const auto& e : fs::directory_iterator(dir)) {
            if (fs::is_directory(e.symlink_status()))
                folders.push_back(e.path());
            else
                fs::remove(e.path());
        }
        std::sort(folders.begin(), folders.end());
        bool ok = true;
        // The recursive call stands before "&& ok" so that it still runs after an earlier sibling
        // has failed.
        for (const fs::path& f : folders) ok = DeleteLevel(f) && ok;
        fs::remove(dir);
        return ok;
    } catch (...) {
        Debugger::VX_Exception();
        return false;
    }
}

// Copies the files of one level before going into its sub-folders. Without overwrite, a file that
// already exists at the destination makes copy_file throw, which ends this level: its remaining
// files and all its sub-folders are skipped and the result is false.
bool CopyLevel(const fs::path& src, const fs::path& dst, bool overwrite) {
    try {
        if (!fs::is_directory(dst)) fs::create_directories(dst);
        std::vector<fs::path> files, folders;
        ListFolder(src, files, folders);
        auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
        for (const fs::path& f : files) fs::copy_file(f, dst / f.filename(), options);
        bool ok = true;
        // As in DeleteLevel, the call comes first so that a failed sibling does not stop the
        // others.
        for (const fs::path& f : folders) ok = CopyLevel(f, dst / f.filename(), overwrite) && ok;
        return ok;
    } catch (...) {
        Debugger::VX_Exception();
        return false;
    }
}

// Hands out a level's files first, then descends. The level is listed completely before the first
// call, so a callback may add or delete files there without upsetting the iteration. An exception
// from a callback is logged and ends this level only; the parent goes on with its next folder.
void WalkLevel(const fs::path& dir, const DelegateStringMethod& invoke) {
    try {
        std::vector<fs::path> files, folders;
        ListFolder(dir, files, folders);
        for (const fs::path& f : files)
            if (invoke) invoke(f.string());
        for (const fs::path& f : folders) WalkLevel(f, invoke);
    } catch (...) {
        Debugger::VX_Exception();
    }
}

// Whether `inner` is `outer` or lies inside it, links resolved.
bool IsInside(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist yet, as is usual for a copy
    // destination.
    fs::path a = fs::weakly_canonical(fs::absolute(inner, ec), ec);
    fs::path b = fs::weakly_canonical(fs::absolute(outer, ec), ec);
    auto ai = a.begin(), bi = b.begin();
    // Compares whole path parts rather than characters: /data/ab is not inside /data/a, although
    // the text starts the same. Equal paths count as inside.
    for (; bi != b.end(); ++ai, ++bi) {
        if (bi->empty()) continue;  // the empty name after a trailing separator
        if (ai == a.end() || *ai != *bi) return false;
    }
    return true;
}

// ---- digests --------------------------------------------------------------------------------

struct Md5 {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    Md5() {
        if (!ctx || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5 is not available");
    }
    ~Md5() { EVP_MD_CTX_free(ctx); }
    // The object owns its context and frees it once; a copy would free it a second time.
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;
    void Update(const void* data, size_t size) {
        if (EVP_DigestUpdate(ctx, data, size) != 1) throw std::runtime_error("MD5 update failed");
    }
    // Ends the digest: the context takes no further Update after this, so each digest needs a new
    // Md5.
    std::array<uint8_t, 16> Final() {
        std::array<uint8_t, 16> out{};
        unsigned int len = 0;
        if (EVP_DigestFinal_ex(ctx, out.data(), &len) != 1 || len != out.size())
            throw std::runtime_error("MD5 final failed");
        return out;
    }
};

// Writes the high half of each byte first, so 0x3F becomes "3F". Digests of strings use upper case
// and digests of files lower case, so the two do not compare equal as text even for the same
// content.
std::string Hex(const std::array<uint8_t, 16>& d, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s(32, '0');
    for (size_t i = 0; i < d.size(); ++i) {
        s[2 * i] = digits[d[i] >> 4];
        s[2 * i + 1] = digits[d[i] & 0xF];
    }
    return s;
}

// ---- texts --------------------------------------------------------------------------------

// Calls emit with each piece between separators: empty pieces stay, but for the one after
// a trailing separator.
template <typename Emit>
void EachPiece(std::string_view s, char split, Emit&& emit) {
    // With '|', "a||b|" gives "a", "" and "b"; "|" alone gives one empty piece, and an empty text
    // gives none.
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == split) {
            emit(s.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < s.size()) emit(s.substr(start));
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    // An empty search text would match at every position without moving on, and the loop would
    // never end.
    if (what.empty()) return;
    std::string* out = StrBuilderCache::Acquire(text.size());
    size_t pos = 0;
    for (size_t hit; (hit = text.find(what, pos)) != std::string::npos; pos = hit + what.size()) {
        out->append(text, pos, hit - pos);
        out->append(with);
    }
    // Any hit moves pos past 0, because the search text is not empty; 0 therefore means nothing
    // was found and the text can stay as it is.
    if (pos == 0) {
        StrBuilderCache::Release(out);
        return;
    }
    out->append(text, pos, std::string::npos);
    // The caller's string takes over the built text, and its old storage goes back to the cache in
    // exchange.
    text.swap(*out);
    StrBuilderCache::Release(out);
}

// General notation, at most 15 significant digits, no trailing zeros: 20, 2.5, 0.333333333333333.
std::string FormatArithmetic(double v) {
    // Named here because the formatter would write its own spellings for these values.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Fifteen digits hide binary rounding: 0.1 + 0.2 comes out as 0.3. Very large values switch to
    // an exponent, so 1e20 is written 1E+20.
    return fmt::format("{:.15G}", v);
}

// The colour parser's digits: opaque black until the text says otherwise.
thread_local char m_ColorChunkCache[8];

}  // namespace

// ---- files and folders --------------------------------------------------------------------

bool GHelper::VX_FileExist(const std::string& path) {
    // Links are followed, and a folder or a failed lookup both count as no file.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool GHelper::VX_CheckFileExists(const std::string& filePath) { return VX_FileExist(filePath); }

bool GHelper::VX_FolderExist(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool GHelper::VX_FolderExist(const std::string& path, bool createWhileNull) {
    // Failure to create is logged and returned as false here, whereas VX_CreateDirectory throws it
    // to its caller.
    if (VX_FolderExist(path)) return true;
    if (!createWhileNull) return false;
    try {
        fs::create_directories(path);
        return true;
    } catch (...) {
        Debugger::VX_Exception();
        return false;
    }
}

void GHelper::VX_CreateDirectory(const std::string& dirPath) {
    if (!VX_FolderExist(dirPath)) fs::create_directories(dirPath);
}

bool GHelper::VX_DeleteFolder(const std::string& path) { return VX_DeleteFolderDI(fs::path(path)); }

bool GHelper::VX_DeleteFolderDI(const std::filesystem::path& folder) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(folder, ec);
    // A folder that does not exist counts as deleted, so repeating the call still gives true.
    if (ec || !fs::exists(st)) return true;
    if (fs::is_symlink(st)) {
        // A link to a folder goes as a link; the folder it names is not ours to empty.
        try {
            fs::remove(folder);
            return true;
        } catch (...) {
            Debugger::VX_Exception();
            return false;
        }
    }
    // A path that names a plain file is not removed: listing it fails inside DeleteLevel, which
    // logs the error and gives false.
    return DeleteLevel(folder);
}

bool GHelper::VX_CopyFolder(const std::string& SourcePath, const std::string& DestinationPath, bool overwrite) {
    // A missing source is not an error; there is nothing to copy and the destination is not
    // created.
    if (!VX_FolderExist(SourcePath)) return true;
    // Copying /a to /a/b would create /a/b first, then find it while listing /a and copy it to
    // /a/b/b, and so on without end.
    if (IsInside(DestinationPath, SourcePath)) {
        Debugger::VX_Error(fmt::format("CopyFolder: {0} lies inside {1}; a folder is not copied into itself",
                                       DestinationPath, SourcePath));
        return false;
    }
    return CopyLevel(SourcePath, DestinationPath, overwrite);
}

void GHelper::VX_ForeachFloder(const std::string& pathDirectory, const DelegateStringMethod& invokeMethod) {
    if (!VX_FolderExist(pathDirectory)) return;
    DelegateStringMethod invoke = invokeMethod;  // the callback may replace the caller's
    WalkLevel(pathDirectory, invoke);
}

std::string GHelper::VX_GetDirectoryName(const std::string& path) {
    fs::path p(path);
    // The parent of a root is the root itself in the library, but callers get an empty text.
    // "a/b.txt" gives "a", "a/b/" gives "a/b" and a bare "b.txt" gives "".
    if (p == p.root_path()) return "";
    return p.parent_path().string();
}

void GHelper::VX_CopyFile(const std::string& strForm, const std::string& strTo) {
    // A missing source is passed over in silence; any other failure, such as a missing destination
    // folder, is thrown to the caller.
    if (!VX_FileExist(strForm)) return;
    fs::copy_file(strForm, strTo, fs::copy_options::overwrite_existing);
}

void GHelper::VX_DeleteFile(const std::string& filePath) {
    std::error_code ec;
    // Judges the link itself, so a dangling link or a link to a folder is removed as a link. Real
    // folders are left alone.
    fs::file_status st = fs::symlink_status(filePath, ec);
    if (ec || !fs::exists(st) || fs::is_directory(st)) return;
    fs::remove(filePath);
}

std::string GHelper::VX_OpenFileString(const std::string& filePath) {
    try {
        Bytes bytes = ReadAll(filePath);
        std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // The length is tested first because comparing three bytes of a shorter file would read
        // past its end.
        if (text.size() >= 3 && std::equal(kBom, kBom + 3, bytes.begin())) text.remove_prefix(3);
        if (utf8::is_valid(text.begin(), text.end())) return std::string(text);
        std::string clean;
        // Each invalid sequence becomes U+FFFD, so callers always receive valid UTF-8.
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(clean));
        return clean;
    } catch (...) {
        Debugger::VX_Exception();
        return "";
    }
}

bool GHelper::VX_SaveFileString(std::string_view context, bool append, const std::string& filePath) {
    try {
        if (!append) {
            // Replaces the whole file, mark included, so saving an empty text leaves a file of
            // three bytes.
            WriteFileAtomically(filePath, kBom, AsBytes(context));
            return true;
        }
        std::error_code ec;
        // Only a new or empty file gets the mark; written on a later append it would end up in the
        // middle of the text. Appending writes to the file in place, not through a temporary one.
        bool starts = !fs::exists(filePath, ec) || fs::file_size(filePath, ec) == 0;
        int fd = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) throw std::system_error(errno, std::generic_category(), filePath);
        try {
            if (starts) WriteFully(fd, kBom, sizeof kBom, filePath);
            WriteFully(fd, reinterpret_cast<const uint8_t*>(context.data()), context.size(), filePath);
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (::close(fd) != 0) throw std::system_error(errno, std::generic_category(), filePath);
        return true;
    } catch (...) {
        Debugger::VX_Exception();
        return false;
    }
}

void GHelper::VX_WriteBytesToFile(const Bytes* bytes, const std::string& outPath) {
    // A null pointer or an empty path does nothing, while an empty array does write an empty file.
    // No byte order mark is added here.
    if (!bytes || outPath.empty()) return;
    try {
        WriteFileAtomically(outPath, {}, *bytes);
    } catch (...) {
        Debugger::VX_Exception();
    }
}

std::optional<Bytes> GHelper::VX_LoadFileByte(const std::string& filePath) {
    std::error_code ec;
    // Absence is an expected answer and is not logged; a failed read is logged and also gives
    // nullopt. An existing empty file gives an empty array instead.
    if (!fs::exists(filePath, ec)) return std::nullopt;
    try {
        return ReadAll(filePath);
    } catch (...) {
        Debugger::VX_Exception();
        return std::nullopt;
    }
}

std::optional<Bytes> GHelper::VX_LoadAndroidAssetFile(const std::string& filepath) {
    Bytes bytes = Pellor::StreamFileLoad::load(filepath);
    // An empty load result is treated as absent, so an asset of zero length cannot be told from a
    // missing one.
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

std::string GHelper::VX_InsertFilePrefix(const std::string& filePth, std::string_view prefix) {
    // The prefix goes before the file name, not the path: "a/b/c.png" with "hd_" becomes
    // "a/b/hd_c.png".
    size_t slash = filePth.rfind('/');
    if (slash == std::string::npos) return std::string(prefix) + filePth;
    std::string s = filePth;
    s.insert(slash + 1, prefix);
    return s;
}

std::string GHelper::VX_GetMD5HashFromString(std::string_view str) {
    Md5 md5;
    md5.Update(str.data(), str.size());
    return Hex(md5.Final(), true);
}

std::string GHelper::VX_GetMD5HashFromFile(const std::string& fileName) {
    // An empty result means no digest: silently for a missing file, with a log entry for one that
    // could not be read.
    if (!VX_FileExist(fileName)) return "";
    try {
        std::ifstream in(fileName, std::ios::binary);
        if (!in) throw std::system_error(errno, std::generic_category(), fileName);
        Md5 md5;
        std::array<char, 64 * 1024> chunk;
        while (in) {
            in.read(chunk.data(), chunk.size());
            // The last read usually ends short and sets the fail flag although it delivered data,
            // so the count decides what is hashed, not the stream's state.
            if (in.gcount() > 0) md5.Update(chunk.data(), static_cast<size_t>(in.gcount()));
        }
        if (in.bad()) throw std::system_error(errno, std::generic_category(), fileName);
        return Hex(md5.Final(), false);
    } catch (...) {
        Debugger::VX_Exception();
        return "";
    }
}

// ---- texts ----------------------------------------------------------------------------------

void GHelper::VX_SplitString(std::string_view param, std::vector<std::string>& outlist, char split) {
    // An empty text leaves outlist as it was, old entries included. Otherwise the list is cleared
    // before cutting, so param must not point into one of its strings.
    if (param.empty()) return;
    outlist.clear();
    EachPiece(param, split, [&](std::string_view piece) { outlist.emplace_back(piece); });
}

std::vector<std::string> GHelper::VX_SplitString(std::string_view param, char split) {
    std::vector<std::string> out;
    VX_SplitString(param, out, split);
    return out;
}

void GHelper::VX_SplitStringWithCount(std::string_view param, int count, std::vector<std::string>& outlist,
                                      char split) {
    // The count is a minimum, not a limit: "a|b|c" with 2 keeps all three pieces, and with 5 gets
    // two empty ones added.
    if (count <= 0 || param.empty()) return;
    VX_SplitString(param, outlist, split);
    while (outlist.size() < static_cast<size_t>(count)) outlist.emplace_back();
}

std::vector<std::string> GHelper::VX_SplitStringWithCount(std::string_view param, int count, char split) {
    std::vector<std::string> out;
    VX_SplitStringWithCount(param, count, out, split);
    return out;
}

bool GHelper::VX_CheckStringMask(std::string_view strMask, std::string_view pattern, char split) {
    // True when at least one piece of strMask occurs somewhere inside pattern: "ab|cd" matches
    // "xcdx". An empty piece occurs in every text, so "ab||cd" matches anything, while an empty
    // mask matches nothing.
    bool found = false;
    EachPiece(strMask, split, [&](std::string_view piece) {
        if (!found && pattern.find(piece) != std::string_view::npos) found = true;
    });
    return found;
}

bool GHelper::VX_ExistString(std::string_view str, std::string_view pattern) {
    return str.find(pattern) != std::string_view::npos;
}

std::string GHelper::VX_GetNamePrefix(std::string_view name) {
    // Cuts at the first underscore: "ui_main_btn" gives "ui". A name without one has no prefix and
    // gives "".
    size_t us = name.find('_');
    return us == std::string_view::npos ? std::string() : std::string(name.substr(0, us));
}

std::string GHelper::VX_InsertStringBetweenChar(std::string_view t_str, std::string_view t_char) {
    if (t_char.empty()) throw std::invalid_argument("InsertStringBetweenChar: no character to insert");
    // Only the first character of t_char is used, however many bytes it takes.
    std::string_view mark = t_char.substr(0, Utf8::CharLength(t_char, 0));
    std::string out;
    out.reserve(t_str.size() * (1 + mark.size()));
    // Steps by whole UTF-8 characters so that no multi-byte one is split. The mark goes before
    // each character, the first included: "abc" with "-" gives "-a-b-c".
    for (size_t i = 0; i < t_str.size();) {
        size_t n = Utf8::CharLength(t_str, i);
        out.append(mark);
        out.append(t_str.substr(i, n));
        i += n;
    }
    return out;
}

std::string GHelper::VX_ParseTextArithmetic(std::string_view text) {
    std::string result(text);
    // Each "<", the shortest run after it and the next ">", found in the text as given.
    for (size_t pos = 0;;) {
        size_t open = text.find('<', pos);
        if (open == std::string_view::npos) break;
        size_t close = text.find('>', open + 1);
        if (close == std::string_view::npos) break;
        std::string_view match = text.substr(open, close - open + 1);
        // Replaces every equal expression at once: in "<1+1> and <1+1>" the first round turns both
        // into 2, and the second finds nothing left to change. The match views the input, not
        // result, so it stays valid while result is rewritten.
        ReplaceAll(result, match, FormatArithmetic(VX_ParseArithmeticValue(match.substr(1, match.size() - 2))));
        pos = close + 1;
    }
    return result;
}

// Works strictly from left to right, without precedence: "2+3*4" takes 0+2, then 2+3, then 5*4 and
// gives 20. An operator is held in pending until the number after it has been read.
double GHelper::VX_ParseArithmeticValue(std::string_view text) {
    double value = 0;
    char pending = '+';
    size_t start = 0;
    // The expression ends with an implied "+", which applies the last number.
    for (size_t i = 0; i <= text.size(); ++i) {
        char c = i < text.size() ? text[i] : '+';
        if (c != '+' && c != '-' && c != '*' && c != '/') continue;
        double n = Text::ParseDouble(text.substr(start, i - start));
        switch (pending) {
            case '+':
                value += n;
                break;
            case '-':
                value -= n;
                break;
            case '*':
                value *= n;
                break;
            default:
                // Dividing by zero follows floating-point rules and does not throw, so "<1/0>"
                // shows as Infinity in a text.
                value /= n;
                break;
        }
        pending = c;
        start = i + 1;
    }
    return value;
}

// ---- numbers, booleans, colours -----------------------------------------------------------

int32_t GHelper::VX_ParseInt(std::string_view val) { return Text::ParseInt(val); }

float GHelper::VX_ParseFloat(std::string_view val) {
    double d = Text::ParseDouble(val);
    // Out of float range becomes infinite, as a float parse would give.
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    // Casting a double beyond float range is undefined, so both ends are tested before the cast.
    // NaN fails both tests and stays NaN.
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

bool GHelper::VX_ParseBool(std::string_view val) { return Text::ParseBool(val); }

// Cuts to four decimals towards zero, without rounding: 1.23456 gives 1.2345 and -1.23456 gives
// -1.2345.
float GHelper::ShortFloat(float v) {
    // Cut in float, not through a 32-bit integer, so that values past 214748 keep theirs.
    return std::trunc(v * 10000.0f) / 10000.0f;
}

Pellor::Color GHelper::VX_IntToColor(int32_t v) {
    // Red sits in the top byte and alpha in the lowest, so the bits 0xFF0000FF mean opaque red, a
    // negative number as int32_t.
    auto u = static_cast<uint32_t>(v);
    return {static_cast<float>((u >> 24) & 0xFF) / 255.0f, static_cast<float>((u >> 16) & 0xFF) / 255.0f,
            static_cast<float>((u >> 8) & 0xFF) / 255.0f, static_cast<float>(u & 0xFF) / 255.0f};
}

int32_t GHelper::VX_ColorToInt(Pellor::Color color) {
    auto ch = [](float c) { return static_cast<uint32_t>(Pellor::Mathf::ToInt(c * 255.0f)); };
    // Channels must lie in 0 to 1. They are added together without clamping, so a larger value
    // would carry into the channel above it.
    uint32_t packed = (ch(color.r) << 24) + (ch(color.g) << 16) + (ch(color.b) << 8) + ch(color.a);
    return static_cast<int32_t>(packed);
}

// Accepts any character instead of failing: letters past F count as 15, the signs just after '9'
// as 9 and everything below '0' as 0.
int GHelper::VX_ParseCharToByte(char a) {
    int c = static_cast<unsigned char>(a);
    if (c >= 97) return std::min(c - 87, 15);
    if (c >= 65) return std::min(c - 55, 15);
    if (c >= 48) return std::min(c - 48, 9);
    return 0;
}

Pellor::Color32 GHelper::VX_VX_ParseStringToColor32(std::string_view value) {
    static constexpr char kOpaqueBlack[8] = {'0', '0', '0', '0', '0', '0', 'F', 'F'};
    char* c = m_ColorChunkCache;
    std::copy(kOpaqueBlack, kOpaqueBlack + 8, c);
    // The text overwrites the defaults from the left, up to eight digits. "FF8000" therefore keeps
    // alpha FF, and "F" alone reads as F00000FF. There is no skipping of a leading '#', which
    // would take the place of a digit.
    std::copy_n(value.begin(), std::min<size_t>(value.size(), 8), c);
    auto pair = [](char hi, char lo) {
        return static_cast<uint8_t>(16 * VX_ParseCharToByte(hi) + VX_ParseCharToByte(lo));
    };
    return {pair(c[0], c[1]), pair(c[2], c[3]), pair(c[4], c[5]), pair(c[6], c[7])};
}

Pellor::Color GHelper::VX_ParseStringToColor(std::string_view value) {
    return VX_VX_ParseStringToColor32(value).ToColor();
}

// ---- bytes, arrays, calls, time -----------------------------------------------------------

void GHelper::VX_BytesKey(std::span<uint8_t> buffer, uint32_t key) {
    if (key == 0) return;
    // Only the low byte of the inverted key counts: key 1 gives the mask 0xFE, which turns 0x10
    // into 0xEE. XOR undoes itself, so the same call with the same key restores the buffer.
    auto k = static_cast<uint8_t>(~key);
    for (uint8_t& b : buffer) b ^= k;
}

void GHelper::VX_BytesOfs(std::span<uint8_t> buffer, uint32_t ofs) {
    if (ofs == 0) return;
    // Also an XOR, not an addition or a shift, but with the low byte of ofs as it is; a second
    // call restores the bytes.
    auto k = static_cast<uint8_t>(ofs);
    for (uint8_t& b : buffer) b ^= k;
}

std::optional<Bytes> GHelper::VX_BytesCopy(const Bytes* buffer) {
    // Null stays apart from empty: an empty array gives an empty copy, not nullopt.
    if (!buffer) return std::nullopt;
    return *buffer;
}

void GHelper::VX_SafeCallDelegate(const DelegateEntity& method, EntityObject* entity) {
    if (!method) return;
    // The call may replace or clear the delegate that method refers to; the local copy keeps the
    // running function alive until it returns. An exception is logged and goes no further, so the
    // caller carries on. The other overloads work the same way.
    DelegateEntity call = method;
    try {
        call(entity);
    } catch (...) {
        Debugger::VX_Exception();
    }
}

void GHelper::VX_SafeCallDelegate(const DelegateObject& method, Pellor::Object* obj) {
    if (!method) return;
    DelegateObject call = method;
    try {
        call(obj);
    } catch (...) {
        Debugger::VX_Exception();
    }
}

void GHelper::VX_SafeCallDelegate(const DelegateMethod& method, const Pellor::Value& obj) {
    if (!method) return;
    DelegateMethod call = method;
    try {
        call(obj);
    } catch (...) {
        Debugger::VX_Exception();
    }
}

void GHelper::VX_SafeCallDelegate(const DelegateVoid& method) {
    if (!method) return;
    DelegateVoid call = method;
    try {
        call();
    } catch (...) {
        Debugger::VX_Exception();
    }
}

bool GHelper::VX_TickTime(float& tick, float duration, float step) {
    float sum = tick + step;
    // Restarts from 0 and drops the excess: with tick 0.9, step 0.3 and duration 1 the sum 1.2
    // fires and the 0.2 is lost. One call fires at most once, however large the step.
    if (sum >= duration) {
        tick = 0;
        return true;
    }
    tick = sum;
    return false;
}

void GHelper::VX_BatchSetLayer(Pellor::SceneObject* target, int layer) {
    if (!target) return;
    target->setLayer(layer);
    // Reading the layer back shows whether it was accepted; stopping here keeps the children from
    // being changed when the target was not.
    if (target->layer() != layer) return;  // refused (and logged) by the engine
    auto& found = *ListCache<Pellor::Component*>::Acquire();
    // Every scene object has a Transform, so collecting those reaches the objects below whatever
    // other components they carry.
    target->GetComponentsInChildren(Pellor::Transform::StaticClass(), false, found);
    for (Pellor::Component* t : found) t->sceneObject()->setLayer(layer);
    // The list is only borrowed, so neither it nor the reference may be used after this.
    ListCache<Pellor::Component*>::Release(&found);
}

}  // namespace Varnix
