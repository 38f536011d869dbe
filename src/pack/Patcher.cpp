/*
 * Builds an update package by loading both applications into maps from relative path to file
 * bytes, then comparing them. New or changed files become whole payloads or binary patches,
 * vanished ones become deletions, and the result is zipped together with its list. The zip is in
 * place under its final name before the server's version file gains the line naming it. Failures
 * inside travel as exceptions and become a false return with a message only at the public entry
 * point.
 */
#include "pack/Patcher.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "archive/DurableFile.h"
#include "archive/NKCore.h"
#include "core/settings/GlobalSettings.h"
#include "core/util/GHelper.h"
#include "core/util/Text.h"
#include "pack/Zip.h"

namespace Varnix::Pack {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Files = std::map<std::string, Bytes>;

constexpr const char* kVersionFile = "res_version.txt";

// Derives from std::runtime_error, so the one catch in MakePatch handles refusals together with
// errors thrown by the filesystem and the standard library.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void Refuse(const std::string& message) { throw Refusal(message); }

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Refuse(fmt::format("{0}: cannot be read", path.string()));
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& b) {
    if (!Durable::WriteFile(path.string(), std::string_view(reinterpret_cast<const char*>(b.data()), b.size())))
        Refuse(fmt::format("{0}: cannot be written", path.string()));
}

// The RES_BKEY of a raw application: its low byte is what the raw install takes off.
int32_t RawByteKey(const fs::path& shipped) {
    // Stays 0 when no settings file has the entry, and the caller then leaves the bytes alone. A
    // later file overrides an earlier one: 5 in settings.ini and 9 in vdsettings.ini give 9.
    int32_t key = 0;
    for (const char* name : {"settings.ini", "appsettings.ini", "vdsettings.ini"}) {
        fs::path p = shipped / name;
        std::error_code ec;
        if (!fs::is_regular_file(p, ec)) continue;
        Bytes b = ReadBytes(p);
        // Scrambled settings must be turned back into text first, or the search below would miss
        // the entry.
        if (!GlobalSettings::IsPlainSettings(b))
            GHelper::VX_BytesKey(b, static_cast<uint32_t>(GlobalSettings::ConfigEncBKey()));
        std::string text(b.begin(), b.end());
        size_t at = text.find("RES_BKEY=");
        // "RES_BKEY=" is 9 characters long. On a last line without a newline the count comes out
        // huge, and substr stops at the end of the text.
        if (at != std::string::npos)
            key = Text::ParseInt(Text::Trim(text.substr(at + 9, text.find('\n', at) - at - 9)));
    }
    return key;
}

// The files an application installs into the persistent folder, as installed.
Files Installed(const fs::path& app, const fs::path& scratch) {
    std::error_code ec;
    std::string error;
    // The order decides the source: a base.zip beside the application wins, then the one inside
    // app.zip. An app.zip without that entry falls through to the raw files.
    if (fs::is_regular_file(app / "base.zip", ec)) {
        auto files = ReadZip((app / "base.zip").string(), &error);
        if (!files) Refuse(error);
        return *files;
    }
    if (fs::is_regular_file(app / "app.zip", ec)) {
        auto outer = ReadZip((app / "app.zip").string(), &error);
        if (!outer) Refuse(error);
        if (auto it = outer->find("assets/base.zip"); it != outer->end()) {
            fs::path base = scratch / "base.zip";
            // ReadZip takes a path, so the inner archive is put on disk first. The scratch folder
            // must already exist.
            WriteBytes(base, it->second);
            auto files = ReadZip(base.string(), &error);
            if (!files) Refuse(error);
            return *files;
        }
    }
    // Raw: the shipped packages and scripts, with the raw install's byte key taken off.
    const fs::path shipped = app / "shipped";
    if (!fs::is_directory(shipped, ec)) Refuse(fmt::format("{0}: no application folder", app.string()));
    const int32_t key = RawByteKey(shipped);
    Files files;
    for (const char* top : {"BundleAssets", "Runtimes"}) {
        if (!fs::is_directory(shipped / top, ec)) continue;
        for (auto& e : fs::recursive_directory_iterator(shipped / top)) {
            if (!e.is_regular_file()) continue;
            Bytes b = ReadBytes(e.path());
            // Only the low byte counts: 0x1234 XORs with 0x34. Taking it off lets two raw
            // applications with different byte keys but equal content compare as equal.
            if (key != 0)
                for (uint8_t& c : b) c ^= static_cast<uint8_t>(key & 0xFF);
            // The generic form has "/" on every platform, which the "/" to "#" renaming in Make
            // relies on.
            files.emplace(fs::relative(e.path(), shipped).generic_string(), std::move(b));
        }
    }
    if (fs::is_regular_file(shipped / kVersionFile, ec)) files.emplace(kVersionFile, ReadBytes(shipped / kVersionFile));
    return files;
}

std::string VersionOf(const Files& files, const std::string& app) {
    auto it = files.find(kVersionFile);
    if (it == files.end()) Refuse(fmt::format("{0}: res_version.txt: missing: APP.ASSET_VERSION is not set", app));
    std::string v = Text::Trim(std::string(it->second.begin(), it->second.end()));
    // The version ends up in NAME-VERSION and in a line whose fields are split by ";", so these
    // separators cannot be part of it.
    if (v.empty() || v.find_first_of("-;/\\ \t") != std::string::npos)
        Refuse(fmt::format("{0}: res_version.txt: \"{1}\" is no version a package can name", app, v));
    return v;
}

void Make(const PatchOptions& opt) {
    const fs::path server = opt.server;
    std::error_code ec;
    fs::create_directories(server, ec);
    const fs::path scratch = server / ".patch-work";
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch / "old", ec);
    fs::create_directories(scratch / "new", ec);
    // Runs on a refusal too, as the exception unwinds. The error_code overload keeps remove_all
    // from throwing inside a destructor, which would end the program.
    struct Cleanup {
        fs::path p;
        ~Cleanup() {
            std::error_code e;
            fs::remove_all(p, e);
        }
    } cleanup{scratch};

    Files before = Installed(opt.oldApp, scratch / "old");
    Files after = Installed(opt.newApp, scratch / "new");
    const std::string from = VersionOf(before, opt.oldApp), to = VersionOf(after, opt.newApp);
    if (from == to)
        Refuse(fmt::format("{0}: res_version.txt: the same version {1} as {2}", opt.newApp, to, opt.oldApp));

    ZipWriter zip;
    std::string list = to + "\n";
    int changes = 0;
    // The map is sorted by path, so list and zip order do not depend on how the directories were
    // walked.
    for (const auto& [rel, bytes] : after) {
        if (rel == kVersionFile) continue;
        // "#" stands for "/" in the list, so "a#b" and "a/b" would become the same name.
        if (rel.find('#') != std::string::npos)
            Refuse(fmt::format("{0}: {1}: a file name with \"#\" cannot be listed", opt.newApp, rel));
        std::string name = rel;
        std::replace(name.begin(), name.end(), '/', '#');
        auto old = before.find(rel);
        if (old != before.end() && old->second == bytes) continue;
        ++changes;
        if (old != before.end()) {
            fs::path a = scratch / "a", b = scratch / "b", d = scratch / "d";
            WriteBytes(a, old->second);
            WriteBytes(b, bytes);
            if (NKCore::NKFileDiffLevel(a.c_str(), b.c_str(), d.c_str(), opt.level) != 0)
                Refuse(fmt::format("{0}: {1}: cannot be diffed", opt.newApp, rel));
            Bytes patch = ReadBytes(d);
            // A patch is used only if it is smaller than the new file. For a 1000-byte file, a
            // 999-byte patch goes in as "M"; a 1000-byte one is dropped and the whole file is sent
            // as "A", which therefore covers replaced files as well as new ones.
            if (patch.size() < bytes.size()) {
                list += "M\t" + name + ".patch\n";
                zip.Add(name + ".patch", std::move(patch), ZipWriter::Method::Store);
                continue;
            }
        }
        list += "A\t" + name + "\n";
        zip.Add(name, bytes);
    }
    for (const auto& [rel, bytes] : before) {
        if (rel == kVersionFile || after.count(rel)) continue;
        std::string name = rel;
        std::replace(name.begin(), name.end(), '/', '#');
        list += "D\t" + name + "\n";
        ++changes;
    }
    // Added last because both loops above append to the list.
    zip.Add(kVersionFile, Bytes(list.begin(), list.end()));

    const std::string package = opt.name + "-" + to, zipName = package + ".zip";
    fs::path part = server / (zipName + ".tmp");
    std::string error;
    if (!zip.Write(part.string(), error)) Refuse(error);
    // The rename stays within one folder, so the final name never shows a half-written zip.
    if (!Durable::Sync(part.string()) || !Durable::Rename(part.string(), (server / zipName).string()))
        Refuse(fmt::format("{0}: cannot be written", (server / zipName).string()));
    std::string sha = Durable::Sha256File((server / zipName).string());
    auto size = fs::file_size(server / zipName);
    if (size > 0x7FFFFFFF) Refuse(fmt::format("{0}: larger than a version file can state", zipName));

    // The version file: first the base version the first install gives, then one line per
    // package in the order they apply.
    fs::path versionFile = server / kVersionFile;
    std::string text;
    if (fs::is_regular_file(versionFile, ec)) {
        Bytes b = ReadBytes(versionFile);
        text.assign(b.begin(), b.end());
        // Without this, the new line would run on from an unfinished last line.
        if (!text.empty() && text.back() != '\n') text += '\n';
    } else {
        // The base version is the old application's, and so is the base.zip copied below; the two
        // must match for the packages to apply on top. A later run leaves both as they are and
        // only appends.
        text = "version=" + from + "\n";
        // The net install downloads the base archive the first line names.
        fs::path base = fs::path(opt.oldApp) / "base.zip";
        if (fs::is_regular_file(base, ec)) WriteBytes(server / "base.zip", ReadBytes(base));
    }
    // For example, name "res", version "1.2" and 5000 bytes give "res-1.2;5000;sha256:" and the
    // hash.
    text += fmt::format("{0};{1};sha256:{2}\n", package, size, sha);
    WriteBytes(versionFile, Bytes(text.begin(), text.end()));
    // Not a failure: the package is still published, holding just the list with the new version.
    if (changes == 0) std::fprintf(stderr, "varnix patch: %s changes no file\n", zipName.c_str());
}

}  // namespace

bool MakePatch(const PatchOptions& options, std::string& error) {
    try {
        Make(options);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

}  // namespace Varnix::Pack
