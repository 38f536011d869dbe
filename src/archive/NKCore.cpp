/*
 * Extracts zip archives and makes and applies binary patches, putting each output in place only
 * once it is complete. Extraction opens the archive, lets Plan check every name and kind, and then
 * writes through WriteEntry to ".nkpart" files that are renamed at the end. A patch is a fixed
 * header with the sizes and SHA-256 hashes of both files, followed by one zstd frame that uses the
 * old file as its prefix. The calls share no state: each one owns its archive, descriptors and
 * buffers, and reports through a result code and, for whole-archive extraction, callbacks.
 */
#include "archive/NKCore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zstd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/DurableFile.h"

namespace Varnix::NKCore {

using Durable::WriteAll;

namespace {

namespace fs = std::filesystem;

constexpr size_t kBufferSize = 256 * 1024;
// Added to the final path, so the temporary file lies in the same folder and rename can replace
// the target in one step.
constexpr const char* kPartSuffix = ".nkpart";
// Eight characters with no closing NUL: copy and compare it with a length of 8, not as a C string.
constexpr char kPatchMagic[8] = {'V', 'X', 'P', 'A', 'T', 'C', 'H', '1'};

struct ZipCloser {
    // Discard closes the archive without writing anything back, which is right for one opened
    // read-only.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// Sole owner of a descriptor. Close() resets it to -1, so the destructor after an explicit Close()
// does nothing and cannot close a number that has been reused. Call Close() where its result
// matters, since the destructor drops it.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Close(); }
    bool Close() {
        if (fd < 0) return true;
        int r = ::close(fd);
        fd = -1;
        return r == 0;
    }
};

// The callback may be null. The text belongs to `message`, so a callback that wants to keep it
// must copy it before returning.
void Report(DelegateMethodExtractError error, int32_t code, const std::string& message) {
    if (error) error(message.c_str(), static_cast<uint32_t>(code));
}

Zip OpenZip(const char* path, DelegateMethodExtractError error) {
    int code = 0;
    zip_t* za = path ? zip_open(path, ZIP_RDONLY, &code) : nullptr;
    if (!za)
        Report(error, kOpenFailed, fmt::format("cannot open the archive {0} (zip code {1})", path ? path : "", code));
    return Zip(za);
}

// A name that stays inside the folder it is extracted to: not empty, not absolute, no
// "..", no NUL. Backslashes count as separators, as some packers write them.
bool SafeRelative(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    // Catches "C:x" and "C:\x", which do not begin with a separator.
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    size_t start = 0;
    bool any = false;
    // Runs up to and including the end so that the empty part after a last slash is looked at too:
    // "a/" yields "a" and "". "a/../b" is refused even though it would stay inside, and "./" is
    // refused because no part names anything.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        std::string_view part =
            name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return false;
        if (!part.empty() && part != ".") any = true;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return any;
}

// Links, devices and pipes are refused: only files and folders are extracted.
bool PlainKind(zip_t* za, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    // An entry whose attributes cannot be read is refused, not assumed to be a file.
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attr) != 0) return false;
    // Only entries made on Unix carry a file mode in the upper 16 bits; for others those bits say
    // nothing about links.
    if (opsys != ZIP_OPSYS_UNIX) return true;
    mode_t mode = static_cast<mode_t>(attr >> 16) & S_IFMT;
    // For example 0x81A40000 shifted by 16 is 0100644 in octal, a regular file. Mode 0 comes from
    // packers that leave the type blank, and passes.
    return mode == 0 || mode == S_IFREG || mode == S_IFDIR;
}

struct Entry {
    zip_uint64_t index;
    std::string out;  // full output path
    bool folder;
};

bool MakeFolders(const std::string& folder) {
    if (folder.empty()) return true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Asks again after creating, so that success means a folder really stands at that path.
    return !ec && fs::is_directory(folder, ec);
}

// Streams one entry to `path`; the CRC is checked by the reader at the entry's end.
int32_t WriteEntry(zip_t* za, const Entry& e, const std::string& path, std::vector<char>& buf, bool sync,
                   DelegateMethodExtractError error) {
    // An archive need not list its folders, so the parents of each file are made here.
    if (!MakeFolders(Durable::FolderOf(path))) {
        Report(error, kWriteFailed, fmt::format("cannot make the folder of {0}", path));
        return kWriteFailed;
    }
    // Opened before the output, so an entry that cannot be read leaves no empty file behind.
    zip_file_t* zf = zip_fopen_index(za, e.index, 0);
    if (!zf) {
        Report(error, kReadFailed, fmt::format("cannot read {0}: {1}", e.out, zip_strerror(za)));
        return kReadFailed;
    }
    // O_TRUNC clears a temporary file left by an earlier run that was cut off.
    Fd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.fd < 0) {
        zip_fclose(zf);
        Report(error, kWriteFailed, fmt::format("cannot write {0}: {1}", path, std::strerror(errno)));
        return kWriteFailed;
    }
    int32_t result = kOk;
    for (;;) {
        zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
        // A CRC mismatch arrives here as well, after all data has been written, which is why the
        // output is still under its temporary name.
        if (n < 0) {
            Report(error, kReadFailed, fmt::format("cannot read {0}: {1}", e.out, zip_file_strerror(zf)));
            result = kReadFailed;
            break;
        }
        if (n == 0) break;
        if (!WriteAll(out.fd, buf.data(), static_cast<size_t>(n))) {
            Report(error, kWriteFailed, fmt::format("cannot write {0}: {1}", path, std::strerror(errno)));
            result = kWriteFailed;
            break;
        }
    }
    zip_fclose(zf);
    // `sync` is false when the caller syncs the whole file system once for all its files.
    if (result == kOk && sync && ::fsync(out.fd) != 0) result = kWriteFailed;
    // Close() comes first in the test so that it runs in every case; a late write error can
    // surface there.
    if (!out.Close() && result == kOk) result = kWriteFailed;
    if (result != kOk) ::unlink(path.c_str());
    return result;
}

// Lists the entries to extract: all of them, or those under `prefix` with the prefix cut.
// The whole archive is refused when any name or kind is unsafe, before anything is written.
int32_t Plan(zip_t* za, const std::string& folder, const std::string& prefix, std::vector<Entry>& out,
             DelegateMethodExtractError error) {
    zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        // The raw bytes, with no conversion of the character set, so the name checked is the name
        // written. A null name becomes "" and is refused.
        const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
        std::string name = raw ? raw : "";
        // Stands before the prefix filter, so a refused entry elsewhere in the archive also stops
        // the extraction of a single folder.
        if (!SafeRelative(name) || !PlainKind(za, index)) {
            Report(error, kUnsafeEntry, fmt::format("refused entry \"{0}\": it could reach outside the folder", name));
            return kUnsafeEntry;
        }
        if (!prefix.empty()) {
            // With the prefix "ui/", "ui/a.png" becomes "a.png", while "uix/a.png" and the folder
            // entry "ui/" itself are skipped.
            if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) continue;
            name = name.substr(prefix.size());
        }
        bool isFolder = name.back() == '/' || name.back() == '\\';
        while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
        out.push_back({index, folder + "/" + name, isFolder});
    }
    return kOk;
}

// Works in phases: write all temporary files, sync, rename them all, sync again, and only then
// write and publish the entry named by `last`. If that entry exists afterwards, every other file
// is already durable, so it can serve as a mark of completion. A failure or cancel in the first
// phase changes no final file; one during the renames leaves those already done in place. Folders
// that were made are not removed.
int32_t ExtractPlanned(zip_t* za, const std::string& folder, std::vector<Entry>& entries, const std::string& last,
                       DelegateMethodExtractProgress progress, DelegateMethodExtractError error) {
    if (!MakeFolders(folder)) {
        Report(error, kWriteFailed, fmt::format("cannot make the folder {0}", folder));
        return kWriteFailed;
    }
    std::vector<char> buf(kBufferSize);
    const auto total = static_cast<uint32_t>(entries.size());
    std::vector<const Entry*> written;
    // Points into `entries`, as `written` does, so that vector must not grow or shrink in this
    // function.
    const Entry* held = nullptr;
    auto fail = [&](int32_t code) {
        // For files already renamed the temporary name is gone, and unlink simply fails without
        // harm.
        for (const Entry* e : written) ::unlink((e->out + kPartSuffix).c_str());
        return code;
    };
    uint32_t done = 0;
    for (const Entry& e : entries) {
        if (e.folder) {
            if (!MakeFolders(e.out)) {
                Report(error, kWriteFailed, fmt::format("cannot make the folder {0}", e.out));
                return fail(kWriteFailed);
            }
        } else if (!last.empty() && e.out == last) {
            held = &e;
        } else {
            int32_t r = WriteEntry(za, e, e.out + kPartSuffix, buf, false, error);
            if (r != kOk) return fail(r);
            written.push_back(&e);
        }
        ++done;
        // A non-zero answer cancels. The held entry is counted when it is met, not when it is
        // written, so done == total can be reported before any rename has happened.
        if (progress && progress(done, total) != 0) return fail(kCancelled);
    }
    // One file-system sync for every file written, then the renames, then another sync for
    // the folder entries the renames changed: far cheaper than two syncs per file.
    if (!written.empty()) {
        if (!Durable::SyncFileSystem(folder)) return fail(kWriteFailed);
        for (const Entry* e : written) {
            if (!Durable::Rename(e->out + kPartSuffix, e->out)) {
                Report(error, kWriteFailed, fmt::format("cannot put {0} in place: {1}", e->out, std::strerror(errno)));
                return fail(kWriteFailed);
            }
        }
        if (!Durable::SyncFileSystem(folder)) return kWriteFailed;
    }
    if (held) {
        std::string part = held->out + kPartSuffix;
        int32_t r = WriteEntry(za, *held, part, buf, true, error);
        if (r != kOk) return r;
        if (!Durable::Rename(part, held->out) || !Durable::Sync(Durable::FolderOf(held->out))) {
            ::unlink(part.c_str());
            return kWriteFailed;
        }
    }
    return kOk;
}

std::string Trimmed(const char* path) {
    std::string s = path ? path : "";
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// A read-only view of a whole file: mapped when it has bytes.
struct Mapped {
    const uint8_t* data = nullptr;
    size_t size = 0;
    void* map = nullptr;
    bool ok = false;
    explicit Mapped(const char* path) {
        Fd f(::open(path, O_RDONLY | O_CLOEXEC));
        struct stat st {};
        // Only regular files: the size of a pipe or device would not describe its content.
        if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
        size = static_cast<size_t>(st.st_size);
        // mmap refuses a length of 0, so an empty file keeps a null `data` with `ok` true; users
        // must check the size before handing over the pointer. The mapping outlives the
        // descriptor, which closes at the end of the constructor.
        if (size > 0) {
            map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, f.fd, 0);
            if (map == MAP_FAILED) {
                map = nullptr;
                return;
            }
            data = static_cast<const uint8_t*>(map);
        }
        ok = true;
    }
    ~Mapped() {
        if (map) ::munmap(map, size);
    }
};

std::array<uint8_t, 32> Sha256(const uint8_t* data, size_t n) {
    std::array<uint8_t, 32> md{};
    unsigned int len = 0;
    EVP_Digest(data, n, md.data(), &len, EVP_sha256(), nullptr);
    return md;
}

// Highest byte first on every machine, so patches can be moved between them: 258 is stored as six
// zero bytes, then 1, then 2.
void PutU64(uint8_t* p, uint64_t v) {
    for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v & 0xFF);
}
uint64_t GetU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

// Finds the power of two that holds `size`, then doubles it so the window spans the old file and
// the new one together. For 1000000 bytes 2^20 is enough, so the answer is 21. The cap of 31
// matches the limit that NKFilePatch sets on its decoder.
unsigned WindowLogFor(size_t size) {
    unsigned log = 10;
    while (log < 31 && (size_t{1} << log) < size) ++log;
    return log + 1 > 31 ? 31 : log + 1;
}

// Publishes a finished temporary output: sync, rename, sync the folder.
int32_t Publish(Fd& out, const std::string& part, const std::string& path) {
    // The data must be on disk before the rename, or a power cut could leave the final name
    // pointing at missing content. This closes `out`, so the caller must have finished writing.
    bool ok = ::fsync(out.fd) == 0;
    ok = out.Close() && ok;
    if (!ok || !Durable::Rename(part, path) || !Durable::Sync(Durable::FolderOf(path))) {
        ::unlink(part.c_str());
        return kWriteFailed;
    }
    return kOk;
}

}  // namespace

bool IsSafeRelativeName(const char* name, uint64_t length) {
    // The length is passed in so that a NUL inside the name is seen and refused, not taken as its
    // end.
    return name && SafeRelative(std::string_view(name, static_cast<size_t>(length)));
}

int32_t NKFileExtract(const char* zipfile, const char* expath, DelegateMethodExtractProgress progress,
                      DelegateMethodExtractError error) {
    return NKFileExtractLast(zipfile, expath, nullptr, progress, error);
}

int32_t NKFileExtractLast(const char* zipfile, const char* expath, const char* lastEntry,
                          DelegateMethodExtractProgress progress, DelegateMethodExtractError error) {
    Zip za = OpenZip(zipfile, error);
    if (!za) return kOpenFailed;
    std::string folder = Trimmed(expath);
    std::vector<Entry> entries;
    if (int32_t r = Plan(za.get(), folder, "", entries, error); r != kOk) return r;
    // Compared as a whole path with Entry::out, so lastEntry must be spelled as in the archive,
    // without a trailing slash. If nothing matches, no entry is held back and no error is given.
    std::string last = lastEntry && *lastEntry ? folder + "/" + lastEntry : "";
    return ExtractPlanned(za.get(), folder, entries, last, progress, error);
}

int32_t NKSpecifiedFolderExtract(const char* zipfile, const char* targetfolder, const char* outpath) {
    Zip za = OpenZip(zipfile, nullptr);
    if (!za) return kOpenFailed;
    std::string prefix = targetfolder ? targetfolder : "";
    // The added slash keeps "ui" from matching "uix/a.png".
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    if (prefix.empty() || !SafeRelative(prefix)) return kUnsafeEntry;
    std::string folder = Trimmed(outpath);
    std::vector<Entry> entries;
    if (int32_t r = Plan(za.get(), folder, prefix, entries, nullptr); r != kOk) return r;
    // Also the result when the archive holds the folder's own entry but nothing under it.
    if (entries.empty()) return kNotFound;
    return ExtractPlanned(za.get(), folder, entries, "", nullptr, nullptr);
}

int32_t NKSpecifiedFileExtract(const char* zipfile, const char* targetfile, const char* outpath) {
    Zip za = OpenZip(zipfile, nullptr);
    if (!za) return kOpenFailed;
    if (!targetfile) return kNotFound;
    zip_int64_t i = zip_name_locate(za.get(), targetfile, ZIP_FL_ENC_RAW);
    if (i < 0) return kNotFound;
    auto index = static_cast<zip_uint64_t>(i);
    std::string name = targetfile;
    // Only the last part is kept: "a/b/c.txt" is written as "c.txt". Without a separator npos + 1
    // wraps to 0 and the whole name is used. A name ending in a slash gives an empty base, which
    // is refused below.
    std::string base = name.substr(name.find_last_of("/\\") + 1);
    if (!SafeRelative(name) || !SafeRelative(base) || base == "." || !PlainKind(za.get(), index)) return kUnsafeEntry;
    std::string folder = Trimmed(outpath);
    if (!MakeFolders(folder)) return kWriteFailed;
    Entry e{index, folder + "/" + base, false};
    std::vector<char> buf(kBufferSize);
    std::string part = e.out + kPartSuffix;
    if (int32_t r = WriteEntry(za.get(), e, part, buf, true, nullptr); r != kOk) return r;
    if (!Durable::Rename(part, e.out) || !Durable::Sync(folder)) {
        ::unlink(part.c_str());
        return kWriteFailed;
    }
    return kOk;
}

int32_t NKFileDiff(const char* _oldfile, const char* _newfile, const char* _difffile) {
    return NKFileDiffLevel(_oldfile, _newfile, _difffile, 19);
}

// Writes the header first: magic at 0, old size at 8, new size at 16, old hash at 24 and new hash
// at 56, ending at byte 88. NKFilePatch reads the same offsets, so both must change together.
// `level` goes to zstd as it is.
int32_t NKFileDiffLevel(const char* _oldfile, const char* _newfile, const char* _difffile, int level) {
    if (!_oldfile || !_newfile || !_difffile) return kOpenFailed;
    Mapped oldFile(_oldfile), newFile(_newfile);
    if (!oldFile.ok || !newFile.ok) return kOpenFailed;
    // Sizes of 2^31 bytes and more are refused, as the window cannot grow past 2^31.
    if (oldFile.size >= (size_t{1} << 31) || newFile.size >= (size_t{1} << 31)) return kTooLarge;
    uint8_t header[kPatchHeaderSize];
    std::memcpy(header, kPatchMagic, 8);
    PutU64(header + 8, oldFile.size);
    PutU64(header + 16, newFile.size);
    auto src = Sha256(oldFile.data, oldFile.size), dst = Sha256(newFile.data, newFile.size);
    std::memcpy(header + 24, src.data(), 32);
    std::memcpy(header + 56, dst.data(), 32);

    std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> cctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
    if (!cctx) return kTooLarge;
    ZSTD_CCtx* c = cctx.get();
    ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, level);
    ZSTD_CCtx_setParameter(c, ZSTD_c_windowLog, static_cast<int>(WindowLogFor(std::max(oldFile.size, newFile.size))));
    // Helps zstd find matches far back, which is where equal data lies when a large old file
    // stands before the new one.
    ZSTD_CCtx_setParameter(c, ZSTD_c_enableLongDistanceMatching, 1);
    ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 0);  // the header's hash checks the result
    // Promises the exact input size; zstd reports an error if the frame ends with another.
    ZSTD_CCtx_setPledgedSrcSize(c, newFile.size);
    // The prefix is referenced, not copied, so `oldFile` must stay mapped until the frame is
    // finished. It holds for one frame only. An empty old file has no pointer to give, and the
    // frame then stands alone.
    if (oldFile.size > 0 && ZSTD_isError(ZSTD_CCtx_refPrefix(c, oldFile.data, oldFile.size))) return kTooLarge;

    std::string path = _difffile, part = path + kPartSuffix;
    Fd out(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.fd < 0) return kWriteFailed;
    if (!WriteAll(out.fd, header, sizeof header)) {
        ::unlink(part.c_str());
        return kWriteFailed;
    }
    std::vector<uint8_t> buf(ZSTD_CStreamOutSize());
    ZSTD_inBuffer in{newFile.data, newFile.size, 0};
    for (;;) {
        ZSTD_outBuffer o{buf.data(), buf.size(), 0};
        // The whole input is in memory, so the end is asked for from the first call. The return
        // value is what remains to be flushed; 0 means the frame is complete.
        size_t left = ZSTD_compressStream2(c, &o, &in, ZSTD_e_end);
        if (ZSTD_isError(left) || !WriteAll(out.fd, buf.data(), o.pos)) {
            ::unlink(part.c_str());
            return ZSTD_isError(left) ? kTooLarge : kWriteFailed;
        }
        if (left == 0) break;
    }
    return Publish(out, part, path);
}

// Checks the old file against the header, decodes into a temporary file while hashing, and
// publishes only when size and hash agree. Since the old file stays mapped and the output is
// renamed over its target, _newfile may be the same path as _oldfile.
int32_t NKFilePatch(const char* _oldfile, const char* _newfile, const char* _patchfile) {
    if (!_oldfile || !_newfile || !_patchfile) return kOpenFailed;
    Fd patch(::open(_patchfile, O_RDONLY | O_CLOEXEC));
    if (patch.fd < 0) return kOpenFailed;
    uint8_t header[kPatchHeaderSize];
    size_t got = 0;
    while (got < sizeof header) {
        ssize_t n = ::read(patch.fd, header + got, sizeof header - got);
        if (n < 0 && errno == EINTR) continue;
        // End of file before the header is full means the file is too short to be a patch.
        if (n <= 0) return kBadPatch;
        got += static_cast<size_t>(n);
    }
    if (std::memcmp(header, kPatchMagic, 8) != 0) return kBadPatch;
    const uint64_t oldSize = GetU64(header + 8), newSize = GetU64(header + 16);
    Mapped oldFile(_oldfile);
    if (!oldFile.ok) return kOpenFailed;
    auto have = Sha256(oldFile.data, oldFile.size);
    std::string path = _newfile, part = path + kPartSuffix;
    const bool isSource = oldFile.size == oldSize && std::memcmp(have.data(), header + 24, 32) == 0;
    if (!isSource) {
        // Applied before, by a run that was cut off: the target already is the result.
        if (oldFile.size != newSize || std::memcmp(have.data(), header + 56, 32) != 0) return kSourceMismatch;
        Fd out(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (out.fd < 0 || !WriteAll(out.fd, oldFile.data, oldFile.size)) {
            ::unlink(part.c_str());
            return kWriteFailed;
        }
        return Publish(out, part, path);
    }

    std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> dctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!dctx) return kTooLarge;
    ZSTD_DCtx* d = dctx.get();
    // By default the streaming decoder refuses windows above 2^27, which patches of large files
    // exceed.
    ZSTD_DCtx_setParameter(d, ZSTD_d_windowLogMax, 31);
    // Must be the very bytes used when the patch was made; the hash test above has settled that.
    if (oldFile.size > 0 && ZSTD_isError(ZSTD_DCtx_refPrefix(d, oldFile.data, oldFile.size))) return kTooLarge;

    Fd out(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.fd < 0) return kWriteFailed;
    auto fail = [&](int32_t code) {
        ::unlink(part.c_str());
        return code;
    };
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr);
    std::vector<uint8_t> inBuf(ZSTD_DStreamInSize()), outBuf(ZSTD_DStreamOutSize());
    uint64_t produced = 0;
    // Non-zero means that the frame has not ended. Starting at 1 makes a patch with nothing after
    // its header enter the flush loop, where it fails as a bad patch.
    size_t left = 1;
    bool eof = false;
    while (!eof) {
        ssize_t n = ::read(patch.fd, inBuf.data(), inBuf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(kBadPatch);
        if (n == 0) break;
        ZSTD_inBuffer in{inBuf.data(), static_cast<size_t>(n), 0};
        while (in.pos < in.size) {
            if (left == 0) return fail(kBadPatch);  // bytes after the frame
            ZSTD_outBuffer o{outBuf.data(), outBuf.size(), 0};
            left = ZSTD_decompressStream(d, &o, &in);
            if (ZSTD_isError(left)) return fail(kBadPatch);
            produced += o.pos;
            // Tested before writing, so a frame that expands past the size in the header cannot go
            // on filling the disk.
            if (produced > newSize) return fail(kResultMismatch);
            EVP_DigestUpdate(md.get(), outBuf.data(), o.pos);
            if (!WriteAll(out.fd, outBuf.data(), o.pos)) return fail(kWriteFailed);
        }
    }
    // Flush what the decoder still holds once the input has ended.
    while (left != 0) {
        ZSTD_inBuffer in{nullptr, 0, 0};
        ZSTD_outBuffer o{outBuf.data(), outBuf.size(), 0};
        left = ZSTD_decompressStream(d, &o, &in);
        // With no input left, a call that yields no bytes can make no progress: the patch was cut
        // short, and the loop must end.
        if (ZSTD_isError(left) || o.pos == 0) return fail(kBadPatch);
        produced += o.pos;
        if (produced > newSize) return fail(kResultMismatch);
        EVP_DigestUpdate(md.get(), outBuf.data(), o.pos);
        if (!WriteAll(out.fd, outBuf.data(), o.pos)) return fail(kWriteFailed);
    }
    std::array<uint8_t, 32> result{};
    unsigned int len = 0;
    EVP_DigestFinal_ex(md.get(), result.data(), &len);
    // `produced` catches output that is too short, the hash any other difference. Until this
    // passes, whatever stands at _newfile is untouched.
    if (produced != newSize || std::memcmp(result.data(), header + 56, 32) != 0) return fail(kResultMismatch);
    return Publish(out, part, path);
}

}  // namespace Varnix::NKCore
