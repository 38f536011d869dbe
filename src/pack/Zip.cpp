/*
 * Turns a list of named byte blocks and folders into a zip file, and reads such a file back into a
 * map. The writer only collects entries in memory; Write then makes the whole archive through
 * libzip and, being const, can run again for another path. An entry that cannot be added, or whose
 * bytes cannot be read, ends the work: the libzip handle is discarded and the reason goes to the
 * caller.
 */
#include "pack/Zip.h"

#include <fmt/format.h>
#include <zip.h>

namespace Varnix::Pack {

namespace {
// 1 January 1980 at midnight, the first moment the format can store: no entry carries
// the time it was packed at, so the same input gives the same archive.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
// The upper 16 bits of the external attributes hold the Unix mode: 0100644 is a regular file with
// rw-r--r--, which shifted gives 0x81A40000.
constexpr zip_uint32_t kFileMode = 0100644u << 16;
constexpr zip_uint32_t kFolderMode = 040755u << 16;
constexpr zip_uint64_t kMaxEntrySize = zip_uint64_t{1} << 31;

// The text belongs to the archive handle, so it is copied out before the handle is discarded.
std::string ZipError(zip_t* za) { return zip_strerror(za); }
}  // namespace

void ZipWriter::Add(std::string name, std::vector<uint8_t> bytes, Method method) {
    // An empty file still gets a vector of its own; only a null pointer marks a folder.
    m_Entries.push_back({std::move(name), std::make_shared<std::vector<uint8_t>>(std::move(bytes)), method});
}

void ZipWriter::AddFolder(std::string name) { m_Entries.push_back({std::move(name), nullptr, Method::Store}); }

bool ZipWriter::Write(const std::string& path, std::string& error) const {
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // There is no handle to ask yet, so the reason is built from the code alone.
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = fmt::format("cannot make the archive {0}: {1}", path, zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    auto fail = [&](const std::string& what) {
        error = fmt::format("archive {0}: {1}: {2}", path, what, ZipError(za));
        zip_discard(za);
        return false;
    };
    for (const Entry& e : m_Entries) {
        zip_int64_t index = -1;
        if (!e.bytes) {
            index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The writer keeps the bytes until the archive is closed.
            zip_source_t* src = zip_source_buffer(za, e.bytes->data(), e.bytes->size(), 0);
            if (!src) return fail(e.name);
            // A file name added twice replaces the earlier entry instead of failing.
            index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // libzip takes over the source only when the add succeeds; after a failure it is still
            // ours to free.
            if (index < 0) zip_source_free(src);
        }
        if (index < 0) return fail(e.name);
        auto i = static_cast<zip_uint64_t>(index);
        bool store = e.method == Method::Store || !e.bytes;
        if (zip_set_file_compression(za, i, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_dostime(za, i, kDosTime, kDosDate, 0) != 0 ||
            zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, e.bytes ? kFileMode : kFolderMode) != 0)
            return fail(e.name);
    }
    // The entries are compressed and written here, so a full disk shows up now. A failed close
    // leaves the handle open, which is why fail can still discard it.
    if (zip_close(za) != 0) return fail("cannot be written");
    return true;
}

std::optional<std::map<std::string, std::vector<uint8_t>>> ReadZip(const std::string& path, std::string* error) {
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        if (error) *error = fmt::format("{0}: not a readable archive (code {1})", path, code);
        return std::nullopt;
    }
    std::map<std::string, std::vector<uint8_t>> out;
    zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        auto index = static_cast<zip_uint64_t>(i);
        if (zip_stat_index(za, index, 0, &st) != 0) continue;
        std::string name = st.name;
        if (!name.empty() && name.back() == '/') continue;
        zip_file_t* f = zip_fopen_index(za, index, 0);
        if (!f) {
            if (error) *error = fmt::format("{0}: {1}: {2}", path, name, ZipError(za));
            zip_discard(za);
            return std::nullopt;
        }
        // Entries are read whole; a size no game file reaches is refused before allocating.
        if (st.size > kMaxEntrySize) {
            if (error) *error = fmt::format("{0}: {1}: too large ({2} bytes)", path, name, st.size);
            zip_discard(za);
            return std::nullopt;
        }
        std::vector<uint8_t> bytes(st.size);
        // An empty entry skips the read, as its vector may have no buffer to point to.
        zip_int64_t n = bytes.empty() ? 0 : zip_fread(f, bytes.data(), bytes.size());
        zip_fclose(f);
        if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
            if (error) *error = fmt::format("{0}: {1}: cannot be read", path, name);
            zip_discard(za);
            return std::nullopt;
        }
        // If two entries share a name, the first one stays.
        out.emplace(std::move(name), std::move(bytes));
    }
    zip_discard(za);
    return out;
}

}  // namespace Varnix::Pack
