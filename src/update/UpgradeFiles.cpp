/*
 * Downloads, checks and applies update packages, and installs the base resources the first time.
 * Work is wrapped in a job that RunJob hands to a worker, one at a time, while progress and info
 * text are read through atomics and m_SharedLock. A package passes from DownloadLoop to
 * ApplyPackage, VX_install_patch_zip and VX_handlepatchfile. The order on disk matters: a pending
 * record first, then the changed files, a sync, the version, and last the clearing of the cache.
 * VX_IFinishPending takes up a record left by a run that was cut off.
 */
#include "update/UpgradeFiles.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "archive/DurableFile.h"
#include "archive/NKCore.h"
#include "core/frame/GameMain.h"
#include "core/log/Debugger.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "core/util/Text.h"
#include "engine/object/Time.h"
#include "update/UpgradeThread.h"
#include "update/WebDownload.h"

namespace fs = std::filesystem;

namespace Varnix {

namespace {

// The name serves twice: it is the installed version among the resources, and inside a package it
// is the list of files to change.
constexpr const char* kVersionFile = "res_version.txt";
constexpr const char* kPendingFile = "pending.txt";
constexpr const char* kUnpackFolder = "unpack";

// Lets callers join paths with a single slash: "/data/cache//" becomes "/data/cache", while a lone
// "/" stays as it is.
std::string NoSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
std::string PersistentDir() { return NoSlash(GlobalPath::PersistentPath()); }
std::string CacheDir() { return NoSlash(GlobalPath::CachePath()); }
std::string UnpackDir() { return CacheDir() + "/" + kUnpackFolder; }
std::string PendingPath() { return CacheDir() + "/" + kPendingFile; }

// Uses lstat, so a symbolic link does not count as a file even when it points to one.
bool IsFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A file that cannot be opened reads as empty text, so callers test IsFile first or treat empty as
// absent.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Without a slash, npos + 1 wraps to 0 and the whole string is returned.
std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

void Replace(std::string& s, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so the loop ends even if the new text contains
    // the old.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// "sha256:HEX" as `varnix patch` writes it; "" for any other third field.
std::string ExpectedSha256(const std::string& ucode) {
    std::string t = Text::Trim(ucode);
    if (!Text::StartsWith(t, "sha256:")) return "";
    std::string hex = t.substr(7);
    // The hash is later compared as plain text, so upper-case digits are lowered here.
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
    return hex;
}

// Removes every entry of the cache folder but the named files.
void EmptyCacheBut(const std::set<std::string>& keep) {
    std::error_code ec;
    // A folder that cannot be opened sets ec and the loop does not run, so a missing cache is no
    // error.
    for (fs::directory_iterator it(CacheDir(), ec), end; !ec && it != end; it.increment(ec)) {
        if (keep.count(it->path().filename().string())) continue;
        // A separate error code, so that one entry that cannot be removed does not end the loop
        // over the others.
        std::error_code rm;
        fs::remove_all(it->path(), rm);
    }
}

}  // namespace

// The info text starts as an empty string and not as a null pointer, because UpgradeInfo
// dereferences it without a test.
UpgradeFiles::UpgradeFiles() : m_UpgradeInfo(std::make_shared<const std::string>()) {}

// Hands out a copy of the shared pointer, so a reader can go on using the download even if the
// worker drops m_Downloader in the meantime.
std::shared_ptr<WebDownload> UpgradeFiles::downloader() const {
    std::lock_guard lock(m_SharedLock);
    return m_Downloader;
}

// Jobs capture this object, so the worker has to be joined before the members go.
UpgradeFiles::~UpgradeFiles() { VX_Abort(); }

// ---- logging ------------------------------------------------------------------------------

void UpgradeFiles::VX_logInfo(const std::string& info) { Debugger::VX_LogTag("upgrade", info); }
void UpgradeFiles::VX_logError(const std::string& error) { Debugger::VX_Error(error); }
void UpgradeFiles::VX_logWarn(const std::string& warn) { Debugger::VX_Warn(warn); }

int32_t UpgradeFiles::VX_Event_UnZipFileProgress(uint32_t index, uint32_t totalcount) {
    // An empty archive counts as no progress instead of dividing by zero. The return value carries
    // an abort back to the caller, 1 once it was asked for.
    s_ProgresssZip = totalcount == 0 ? 0.0f : static_cast<float>(index) / static_cast<float>(totalcount);
    return aborted() ? 1 : 0;
}

int32_t UpgradeFiles::VX_Event_UnZipError(const char* ptrLogInfo, uint32_t retcode) {
    VX_logError(fmt::format("DelegateMethodExtractError-->> retcode:{0}   msg:{1}", static_cast<int32_t>(retcode),
                            ptrLogInfo ? ptrLogInfo : ""));
    return 0;
}

// ---- progress -----------------------------------------------------------------------------

float UpgradeFiles::Progress() const {
    // Adds the finished steps to the running unzip, patch and download fractions. With two
    // packages the total is 6; with the first done and the second half downloaded, 3.5 / 6 gives
    // about 0.58. The downloader is dropped when its transfer ends, so its share is not counted
    // again once m_CurProgress takes it over.
    float d = 0.0f;
    if (m_UseDownloadProgress.load())
        if (std::shared_ptr<WebDownload> dl = downloader()) d = dl->Progress();
    float total = m_ProgressTotal.load();
    float p = (m_CurProgress.load() + s_ProgresssZip.load() + m_ProgressUpdate.load() + d) / total;
    if (!(p > 0.0f)) return 0.0f;  // NaN too
    return p > 1.0f ? 1.0f : p;
}

float UpgradeFiles::DownloadProgress() const {
    std::shared_ptr<WebDownload> dl = downloader();
    return dl ? dl->Progress() : 0.0f;
}

float UpgradeFiles::DownloadSpeed() const {
    std::shared_ptr<WebDownload> dl = downloader();
    // Here -1 means that no download is running, as distinct from a speed of zero.
    return dl ? dl->Speed() : -1.0f;
}

std::string UpgradeFiles::UpgradeInfo() const {
    // The lock covers just the pointer copy; the text itself is copied outside it, and stays valid
    // because a new text replaces the pointer and never edits the old string.
    std::shared_ptr<const std::string> info;
    {
        std::lock_guard lock(m_SharedLock);
        info = m_UpgradeInfo;
    }
    return *info;
}
void UpgradeFiles::VX_SetUpgradeInfo(const std::string& info) {
    auto fresh = std::make_shared<const std::string>(info);
    std::lock_guard lock(m_SharedLock);
    m_UpgradeInfo = std::move(fresh);
}

void UpgradeFiles::ResetProgress(float total) {
    m_ProgressUpdate = 0.0f;
    m_ProgressTotal = total;
    s_ProgresssZip = 0.0f;
    m_CurProgress = 0.0f;
}

// ---- files --------------------------------------------------------------------------------

bool UpgradeFiles::VX_WriteLocalVersion(const std::string& version) {
    return Durable::WriteFile(GlobalPath::ResPersistentPath() + kVersionFile, version);
}

// True means the folder was there at the time of the call. With autoCreate a missing folder is
// created, but the answer is still false.
bool UpgradeFiles::VX_checkfilefolder(const std::string& filePath, bool autoCreate) {
    std::string folder = Durable::FolderOf(filePath);
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    if (autoCreate) fs::create_directories(folder, ec);
    return false;
}

void UpgradeFiles::VX_checkCacheFolder(const std::string& url) {
    std::error_code ec;
    fs::create_directories(url, ec);
}

void UpgradeFiles::VX_deletefile(const std::string& filefullpath) {
    if (IsFile(filefullpath)) ::unlink(filefullpath.c_str());
}

void UpgradeFiles::VX_movefile(const std::string& _from, const std::string& _to) {
    if (IsFile(_from)) Durable::Rename(_from, _to);
}

void UpgradeFiles::VX_copyfile(const std::string& _from, const std::string& _to) {
    // The whole file passes through memory before the durable write, so this suits small files.
    if (IsFile(_from)) Durable::WriteFile(_to, ReadText(_from));
}

bool UpgradeFiles::VX_copyfolder(const std::string& SourcePath, const std::string& DestinationPath, bool overwrite) {
    try {
        // A source that is not a folder counts as nothing to copy, which is a success.
        if (!fs::is_directory(SourcePath)) return true;
        fs::create_directories(DestinationPath);
        auto options = fs::copy_options::recursive |
                       (overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::skip_existing);
        fs::copy(SourcePath, DestinationPath, options);
        return true;
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
        return false;
    }
}

void UpgradeFiles::VX_set_duration_start(const std::string& info) {
    VX_logInfo(info);
    m_start_mark_time = Pellor::Time::TickCount();
}

int32_t UpgradeFiles::VX_get_duration_over(const std::string& info) {
    // The tick count wraps at 32 bits; the difference as unsigned is right across the wrap.
    auto d = static_cast<int32_t>(static_cast<uint32_t>(Pellor::Time::TickCount()) -
                                  static_cast<uint32_t>(m_start_mark_time));
    // The size of the difference is wanted, whatever its sign. INT32_MIN has no positive
    // counterpart, so negating it would overflow; it becomes INT32_MAX.
    int32_t ms = d < 0 ? (d == INT32_MIN ? INT32_MAX : -d) : d;
    VX_logInfo(fmt::format("{0}  >>>  {1}", info, ms));
    return ms;
}

int UpgradeFiles::VX_deleteCacheFolder(const std::string& di) {
    try {
        // A folder that does not exist is no error for remove_all, so the result is 1 then too.
        fs::remove_all(NoSlash(di));
        return 1;
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
        return 0;
    }
}

// Turns a name from a patch list into a path under root, or "" to refuse it. For example
// "lua#ui#main.lua.patch" becomes root + "/lua/ui/main.lua". Both the check before patching and
// the patching itself go through here, so they agree on where a name leads.
std::string UpgradeFiles::VX_TargetOf(const std::string& name, const std::string& root) {
    // System calls stop at a NUL, so the path they used would differ from the one checked here.
    if (name.find('\0') != std::string::npos) return "";
    std::string rel = name;
    Replace(rel, ".patch", "");
    std::replace(rel.begin(), rel.end(), '#', '/');
    if (!NKCore::IsSafeRelativeName(rel.data(), rel.size()) || rel.find('\\') != std::string::npos) return "";
    // A link on the way could lead anywhere: every part that exists must be a plain one.
    std::string path = NoSlash(root);
    size_t start = 0;
    while (start < rel.size()) {
        size_t end = rel.find('/', start);
        std::string part = rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? rel.size() : end + 1;
        // Empty and "." parts add nothing to the path, so they are left out of the result.
        if (part.empty() || part == ".") continue;
        path += "/" + part;
        struct stat st {};
        // A part that does not exist yet passes, since folders for added files are created later.
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return "";
    }
    // A trailing slash names a folder, but a list entry has to name a file.
    if (rel.back() == '/') return "";
    return path;
}

// ---- jobs ---------------------------------------------------------------------------------

namespace {
// Clears the flag when the coroutine's locals are destroyed, so an exception or a dropped routine
// does not leave the updater busy for good.
struct BusyGuard {
    std::atomic<bool>& busy;
    ~BusyGuard() { busy = false; }
};
}  // namespace

// Runs one job on a worker and waits for it without blocking the main thread. The result pointer
// must stay valid across the wait; callers here point it at a local of the coroutine that awaits
// this one.
Pellor::Routine UpgradeFiles::RunJob(std::function<int32_t()> job, int32_t* result) {
    // Testing and setting in one atomic step means that two callers can never both find the
    // updater free.
    if (m_Busy.exchange(true)) {
        VX_logError("A hot-update job is running already");
        *result = RET_BUSY;
        co_return;
    }
    BusyGuard guard{m_Busy};
    auto worker = std::make_shared<UpgradeThread>();
    // Kept in a member as well, so that VX_Abort can join a worker that is still running.
    m_Worker = worker;
    worker->VX_start(std::move(job));
    co_await worker->VX_check_run_end();
    *result = worker->retcode();
    m_Worker.reset();
}

void UpgradeFiles::VX_Abort() {
    // The flag has to be set before the join, or the join would wait for the whole job to run its
    // course.
    s_Abort = true;
    if (m_Worker) m_Worker->VX_join();
}

// Tries again just for a 416 that answered a range request while a partial file exists; other
// results go back to the caller. Within this loop acceptShort changes nothing but the wording of
// the log line.
int32_t UpgradeFiles::DownloadLoop(const std::string& url, const std::string& folder, bool acceptShort) {
    for (;;) {
        if (aborted()) return RET_ABORTED;
        int32_t r = VX_downloadzipfile(url, folder);
        // Tested again after the transfer, so that an abort is reported as one and not as whatever
        // error the broken transfer gave.
        if (aborted()) return RET_ABORTED;
        std::string file = folder + "/" + WebDownload::VX_ParseFileName(url);
        // A 416 means "the range lies beyond the file" only when a range was asked for:
        // the partial file is stale; start again from nothing. Without one it is a failure.
        if (r == 416 && m_LastRangeSent && IsFile(file)) {
            VX_logError(
                acceptShort
                    ? fmt::format("Download breakpoint continue Failed url:[{0}],try again now", url)
                    : fmt::format("Download breakpoint continue Failed retcode:[{0}] url:[{1}],try again now", r, url));
            std::error_code ec;
            fs::remove(file, ec);
            continue;
        }
        return r;
    }
}

int32_t UpgradeFiles::VX_downloadzipfile(const std::string& url, const std::string& savefilepath) {
    auto d = std::make_shared<WebDownload>();
    {
        std::lock_guard lock(m_SharedLock);
        // Published under the lock before the blocking call, so that the main thread can show
        // progress and speed during the transfer.
        m_Downloader = d;
    }
    VX_logInfo(fmt::format("DownLoad Asset:{0}", url));
    d->VX_download(url, savefilepath, false);
    int32_t r = d->VX_SyncDownLoad(true, &s_Abort);
    // DownloadLoop needs this to tell a stale partial file from a plain failure, and the
    // downloader is gone by then.
    m_LastRangeSent = d->rangeSent();
    if (r != 0 && !d->VX_GetErrMsg().empty()) VX_logError(d->VX_GetErrMsg());
    {
        std::lock_guard lock(m_SharedLock);
        m_Downloader.reset();
    }
    return r;
}

void UpgradeFiles::VX_Upgrade(const std::vector<UpgradeFileInfo>& lstUpgrade, std::function<void(bool)> callback) {
    // Nothing to do is a success, reported at once from within this call and without starting a
    // job.
    if (lstUpgrade.empty()) {
        VX_logInfo("Upgrade List is null or empty");
        if (callback) callback(true);
        return;
    }
    VX_logInfo("Upgrade List :");
    for (const UpgradeFileInfo& f : lstUpgrade) VX_logInfo(fmt::format("\tfile: {0} | size: {1}", f.version, f.size));
    // The job's own copy of the list, made here: the list a caller passed may change later.
    std::function<int32_t()> job = [this, list = lstUpgrade] { return VX_thread_updatefile(list); };
    Pellor::Routines::Start(GameMain::Instance(), VX_IUpgrade(std::move(job), std::move(callback)));
}

Pellor::Routine UpgradeFiles::VX_IUpgrade(std::function<int32_t()> job, std::function<void(bool)> callback) {
    VX_logInfo("Start Upgrade File");
    int32_t result = 0;
    co_await RunJob(std::move(job), &result);
    // RunJob has finished by now and given up the busy flag it took, so the callback may start the
    // next job.
    if (callback) callback(result == 0);
    VX_logInfo("End Upgrade File");
}

int32_t UpgradeFiles::VX_thread_updatefile(std::vector<UpgradeFileInfo> list) {
    const auto n = static_cast<int>(list.size());
    // Three steps for each package: download, unzip and patch. Two packages give a total of 6, so
    // the bar stands at one half after the first. The lower bound of one keeps the total from
    // being zero.
    ResetProgress(3.0f * static_cast<float>(std::max(n, 1)));
    m_UseDownloadProgress = true;
    const std::string cache = CacheDir();
    for (int i = 0; i < n; ++i) {
        const UpgradeFileInfo& info = list[static_cast<size_t>(i)];
        s_ProgresssZip = 0.0f;
        m_ProgressUpdate = 0.0f;
        VX_SetUpgradeInfo(fmt::format("Updating  [{0}/{1}]  ", i + 1, n));
        VX_checkCacheFolder(cache);
        int32_t r = DownloadLoop(info.url, cache, false);
        if (r != 0) {
            VX_logError(fmt::format("Download zipfile Failed retcode:[{0}]  url:[{1}]", r, info.url));
            return r;
        }
        m_CurProgress = m_CurProgress + 1.0f;
        std::string archive = cache + "/" + WebDownload::VX_ParseFileName(info.url);
        // A package writes its own version before the next one is downloaded, so a failure further
        // down the list keeps what was applied before it.
        r = ApplyPackage(archive, info.version, info.ucode);
        if (r != 0) {
            VX_logError(fmt::format("Install zipfile Failed retcode:[{0}]  zipfile:[{1}]", r, archive));
            return r;
        }
        // Takes over the unzip and patch steps together, after which their own fractions start
        // again from zero.
        m_CurProgress = m_CurProgress + 2.0f;
        s_ProgresssZip = 0.0f;
        m_ProgressUpdate = 0.0f;
    }
    m_UseDownloadProgress = false;
    m_CurProgress = m_ProgressTotal.load();
    VX_SetUpgradeInfo("Initializing");
    return 0;
}

// Checks, applies and commits one downloaded package. Writing the version is the commit: a cut
// before it leaves the old version and the pending record, so the package is applied again; a cut
// after it leaves just cache files to clear.
int32_t UpgradeFiles::ApplyPackage(const std::string& archive, const std::string& version, const std::string& ucode) {
    if (!IsFile(archive)) {
        VX_logError(fmt::format("install_unzip -- zip file{0} not exist! ", archive));
        return RET_ZIP_MISSING;
    }
    // Downloaded code runs: an archive that is not the one the version file names goes.
    if (std::string want = ExpectedSha256(ucode); !want.empty()) {
        std::string have = Durable::Sha256File(archive);
        if (have != want) {
            VX_logError(
                fmt::format("Package {0} does not match its hash: sha256 {1}, expected {2}", archive, have, want));
            std::error_code ec;
            // Both go: without the archive the next download starts from nothing, and without the
            // record no later start tries to finish this package.
            fs::remove(archive, ec);
            fs::remove(PendingPath(), ec);
            return RET_HASH_MISMATCH;
        }
    }
    int32_t r = VX_install_patch_zip(archive, version);
    if (r != 0) return r;
    // Everything the version vouches for is on disk before the version says so.
    if (!Durable::SyncFileSystem(PersistentDir())) {
        VX_logError("Cannot sync the installed files");
        return RET_APPLY_FAILED;
    }
    if (!VX_WriteLocalVersion(version)) {
        VX_logError(fmt::format("Cannot write the installed version {0}: {1}", version, std::strerror(errno)));
        return RET_VERSION_WRITE;
    }
    VX_ClearCache();
    return 0;
}

namespace {
// A list that stopped on one of these can never apply, however often it is tried again: a
// file to patch that is not there, a payload missing from the archive, a patch for another
// source. Cut off or failing to write, it can (and is then finished at the next start).
bool ListCannotApply(int32_t r) {
    // The codes -201 to -203 come from the MODIFY branch of VX_handlepatchfile, and the NKCore
    // ones are results of NKFilePatch that it passes on unchanged.
    return r == -201 || r == -202 || r == -203 || r == NKCore::kBadPatch || r == NKCore::kSourceMismatch ||
           r == NKCore::kResultMismatch || r == NKCore::kTooLarge;
}
}  // namespace

// Unpacks a package, checks its whole list, records it as pending and then patches. ApplyPackage
// and VX_thread_finishpending share it; writing the version and clearing the cache after success
// is left to them.
int32_t UpgradeFiles::VX_install_patch_zip(const std::string& ZipFilePath, const std::string& version) {
    VX_logInfo(fmt::format("install_patch_zip -- begin install zipfile : {0}", ZipFilePath));
    if (!IsFile(ZipFilePath)) {
        VX_logError(fmt::format("install_unzip -- zip file{0} not exist! ", ZipFilePath));
        return RET_ZIP_MISSING;
    }
    // Whatever an earlier attempt left goes; the archive (and the record of a package
    // being applied) stays.
    EmptyCacheBut({FileNameOf(ZipFilePath), kPendingFile});
    const std::string unpack = UnpackDir();
    // Each attempt unpacks afresh, because ADD moves its payloads out of this folder and a
    // repeated list needs them again.
    int32_t r = NKCore::NKFileExtract(ZipFilePath.c_str(), unpack.c_str(), Handle_ExtractProgress, Handle_UnZipError);
    if (r != 0) {
        VX_logError(
            fmt::format("install_unzip -- DLLImport.NKFileExtrac Failed retcode[{0}] zipfile[{1}]", r, ZipFilePath));
        return r;
    }
    VX_logInfo("install_patch_zip -- loading version");
    PatchList list;
    bool readable = VX_wrapdicFilePatch(unpack + "/" + kVersionFile, list) == 0;
    const std::string root = PersistentDir();
    // Names are checked before the first file changes, so a refused one leaves the persistent
    // folder as it was. Folders are written with '#', so a name holding a real slash is refused as
    // well.
    for (size_t i = 0; readable && i < list.size(); ++i) {
        if (list[i].first.find_first_of("/\\") != std::string::npos || VX_TargetOf(list[i].first, root).empty()) {
            VX_logError(fmt::format("Refused file name in patch list: [{0}]", list[i].first));
            readable = false;
        }
    }
    if (!readable) {
        // This takes the archive and a record along with the unpacked files, so the package has to
        // be downloaded again.
        VX_deleteCacheFolder(CacheDir());
        return RET_LIST_UNREADABLE;
    }
    // From here on the persistent folder changes: the archive stays until the version is
    // written, and the record says which package to finish should this be cut off.
    if (!IsFile(PendingPath())) {
        // Two lines, such as "p7.zip" and "1.0.7", which VX_thread_finishpending reads back in
        // this order.
        std::string record = FileNameOf(ZipFilePath) + "\n" + version + "\n";
        if (!Durable::WriteFile(PendingPath(), record)) {
            VX_logError("Cannot write the record of the package being applied");
            return RET_APPLY_FAILED;
        }
    }
    VX_logInfo("Start Patching Files");
    r = VX_handlepatchfile(CacheDir(), root, list);
    if (r != 0) {
        // Kept, it would be replayed at every start before the server is asked, and the
        // package that mends it never fetched: the archive and the record go.
        if (ListCannotApply(r)) {
            VX_logError(fmt::format("The list of {0} cannot apply: the package is dropped", FileNameOf(ZipFilePath)));
            VX_ClearCache();
        }
        // The exact code goes no further than the log; callers see one code for a failed patch
        // run.
        return RET_APPLY_FAILED;
    }
    VX_logInfo("install_patch_zip -- install game thread end");
    return 0;
}

UpgradeFiles::FILE_TYPE UpgradeFiles::VX_stringToFTEnum(const std::string& code) {
    if (code == "A") return ADD;
    if (code == "D") return DELETE;
    if (code == "M") return MODIFY;
    // The letters are case-sensitive, and other codes become entries that VX_handlepatchfile
    // passes over.
    return UNKNOW;
}

// Parses the list: a version line, then lines of code, tab and name. Entries are appended in file
// order, which is the order they are applied in. A negative result may leave some entries in the
// list, so callers must not use it then.
int32_t UpgradeFiles::VX_wrapdicFilePatch(const std::string& path, PatchList& dicFilePatch) {
    if (!IsFile(path)) {
        VX_logError(fmt::format("unzip :version zip file [{0}] not exist! ", path));
        return -1;
    }
    try {
        std::string text = ReadText(path);
        // A UTF-8 byte order mark would otherwise stick to the front of the version line.
        if (Text::StartsWith(text, "\xEF\xBB\xBF")) text.erase(0, 3);
        if (Text::Trim(text).empty()) {
            VX_logError(fmt::format("unzip :version zip file [{0}] is null or empty! ", path));
            return -2;
        }
        std::set<std::string> seen;
        size_t pos = 0;
        bool first = true;
        while (pos <= text.size()) {
            size_t nl = text.find('\n', pos);
            std::string raw = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
            // After the last line pos goes one past the size, which ends the loop. A final newline
            // gives one more empty line, skipped below.
            pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
            std::string line = Text::Trim(raw);
            // The first line is the version and is just logged here, even if it is blank.
            if (first) {
                first = false;
                VX_logInfo("Patch Pacakge Version:" + line);
                continue;
            }
            if (line.empty()) continue;
            std::vector<std::string> pieces;
            size_t s = 0;
            while (s <= line.size()) {
                size_t tab = line.find('\t', s);
                std::string piece = line.substr(s, tab == std::string::npos ? std::string::npos : tab - s);
                // Empty pieces are dropped, so several tabs in a row separate like one. Pieces
                // after the second are ignored.
                if (!piece.empty()) pieces.push_back(std::move(piece));
                if (tab == std::string::npos) break;
                s = tab + 1;
            }
            if (pieces.size() < 2) {
                VX_logError(fmt::format("Line Split Error in :[{0}] ", line));
                return -3;
            }
            std::string code = Text::Trim(pieces[0]), name = Text::Trim(pieces[1]);
            // A second entry would work on a file the first has already changed or moved, so a
            // repeated name rejects the list with -4.
            if (!seen.insert(name).second) throw std::runtime_error("the file " + name + " is listed twice");
            VX_logInfo(fmt::format("{0}\t{1}", code, name));
            dicFilePatch.emplace_back(name, VX_stringToFTEnum(code));
        }
        return 0;
    } catch (const std::exception& e) {
        VX_logError(fmt::format("Wrap Patch File Exception:{0}", e.what()));
        VX_logError(Debugger::VX_StackTrace(0));
        return -4;
    }
}

// Applies the entries in order and stops at the first failure, leaving earlier ones in place.
// Deletions that are already done are accepted, so that a list can be run again after a cut.
int32_t UpgradeFiles::VX_handlepatchfile(const std::string& cachefolderPath, const std::string& filefolderPath,
                                         const PatchList& dicUpdatePatch) {
    m_ProgressUpdate = 0.0f;
    const size_t n = dicUpdatePatch.size();
    const std::string cache = NoSlash(cachefolderPath), unpack = cache + "/" + kUnpackFolder;
    try {
        for (size_t i = 0; i < n; ++i) {
            if (aborted()) return RET_ABORTED;
            const auto& [name, kind] = dicUpdatePatch[i];
            // Resolved again at its turn, because the test for links depends on what is on disk at
            // that moment.
            const std::string target = VX_TargetOf(name, filefolderPath);
            if (target.empty()) throw std::runtime_error("refused file name " + name);
            const std::string payload = unpack + "/" + name;
            VX_logInfo(fmt::format("Patching: {0} ", target.substr(NoSlash(filefolderPath).size() + 1)));
            switch (kind) {
                case ADD: {
                    fs::create_directories(Durable::FolderOf(target));
                    if (IsFile(payload)) {
                        // One rename replaces the old file: there is never a moment without one.
                        if (!Durable::Rename(payload, target))
                            throw std::runtime_error(
                                fmt::format("cannot move {0} to {1}: {2}", payload, target, std::strerror(errno)));
                    } else {
                        // A missing payload is logged and the list goes on, unlike MODIFY, which
                        // ends with -202.
                        VX_logError(fmt::format("Patch File not Exist: {0} ", payload));
                    }
                    break;
                }
                case DELETE:
                    // A file that is already gone counts as deleted, also when it vanishes between
                    // the test and the unlink.
                    if (Exists(target) && ::unlink(target.c_str()) != 0 && errno != ENOENT)
                        throw std::runtime_error(fmt::format("cannot delete {0}: {1}", target, std::strerror(errno)));
                    break;
                case MODIFY: {
                    // The patched file is built in the cache, for example as "main.lua.new", and
                    // then renamed over the target. A patch that fails leaves the target
                    // untouched.
                    const std::string fresh = cache + "/" + FileNameOf(target) + ".new";
                    if (!IsFile(target)) {
                        VX_logError(fmt::format("Old File not Exist: {0} ", target));
                        return -201;
                    }
                    if (!IsFile(payload)) {
                        VX_logError(fmt::format("Patch File not Exist: {0} ", payload));
                        return -202;
                    }
                    int32_t r = NKCore::NKFilePatch(target.c_str(), fresh.c_str(), payload.c_str());
                    if (r != 0) {
                        VX_logError(fmt::format("DLLImport.NKFilePatch Failed  retcode[{0}]\n{1}\n{2}\n{3}", r, target,
                                                fresh, payload));
                        return r;
                    }
                    if (!IsFile(fresh)) {
                        VX_logError(fmt::format("New File not Exist: {0} ", fresh));
                        return -203;
                    }
                    if (!Durable::Rename(fresh, target))
                        throw std::runtime_error(
                            fmt::format("cannot move {0} to {1}: {2}", fresh, target, std::strerror(errno)));
                    break;
                }
                case UNKNOW:
                    break;
            }
            // Unknown entries count as well, so the fraction reaches 1 at the end of the list.
            m_ProgressUpdate = static_cast<float>(i + 1) / static_cast<float>(n);
        }
    } catch (const std::exception& e) {
        VX_logError(fmt::format("Patch File Exception:{0}", e.what()));
        VX_logError(Debugger::VX_StackTrace(0));
        m_ProgressUpdate = 1.0f;
        return -1;
    }
    m_ProgressUpdate = 1.0f;
    return 0;
}

// ---- a package cut off while being applied ------------------------------------------------

bool UpgradeFiles::VX_HasPending() const { return IsFile(PendingPath()); }

void UpgradeFiles::VX_DropPending() { VX_ClearCache(); }

void UpgradeFiles::VX_ClearCache() {
    // The record goes last: a kill half-way leaves it, and the next start finishes again.
    EmptyCacheBut({kPendingFile});
    std::error_code ec;
    fs::remove(PendingPath(), ec);
    VX_deleteCacheFolder(CacheDir());
}

Pellor::Routine UpgradeFiles::VX_IFinishPending(std::function<void(int32_t)> callback) {
    VX_logInfo("Finish the package being applied");
    int32_t result = 0;
    std::function<int32_t()> job = [this] { return VX_thread_finishpending(); };
    co_await RunJob(std::move(job), &result);
    if (callback) callback(result);
}

int32_t UpgradeFiles::VX_thread_finishpending() {
    // The download is already behind such a package, so the bar starts at one of three steps.
    ResetProgress(3.0f);
    m_UseDownloadProgress = false;
    m_CurProgress = 1.0f;
    VX_SetUpgradeInfo("Updating");
    // The record: the archive's name, then the version its package line gave.
    const std::string record = ReadText(PendingPath());
    // For "p7.zip\n1.0.7\n" the first newline is at 6 and the second at 12, so the version is the
    // 5 characters between them. Without a second newline the length is huge and substr stops at
    // the end of the text.
    const size_t cut = record.find('\n');
    std::string zip = Text::Trim(record.substr(0, cut));
    std::string version = cut == std::string::npos
                              ? std::string()
                              : Text::Trim(record.substr(cut + 1, record.find('\n', cut + 1) - cut - 1));
    std::string archive = CacheDir() + "/" + zip;
    // The name must be a plain file in the cache folder, so one with a slash is treated like a
    // missing archive. The record is then dropped and 0 returned, so start-up goes on.
    if (zip.empty() || zip.find('/') != std::string::npos || !IsFile(archive)) {
        // Nothing left to finish from: the record alone means nothing was applied yet.
        VX_logError(fmt::format("The package being applied [{0}] is gone", zip));
        VX_DropPending();
        return 0;
    }
    int32_t r = VX_install_patch_zip(archive, version);
    if (r != 0) return r;
    if (version.empty()) {
        // A record written before it held the version: the list's first line is all there is.
        std::string list = ReadText(UnpackDir() + "/" + kVersionFile);
        if (Text::StartsWith(list, "\xEF\xBB\xBF")) list.erase(0, 3);
        version = Text::Trim(list.substr(0, list.find('\n')));
    }
    // The same order as in ApplyPackage: files synced, then the version, then the cache cleared.
    if (!Durable::SyncFileSystem(PersistentDir())) return RET_APPLY_FAILED;
    if (version.empty() || !VX_WriteLocalVersion(version)) return RET_VERSION_WRITE;
    VX_ClearCache();
    m_CurProgress = m_ProgressTotal.load();
    VX_SetUpgradeInfo("Initializing");
    return 0;
}

// ---- first install ------------------------------------------------------------------------

void UpgradeFiles::VX_InstallBase(std::function<void(int32_t)> callback) {
    Pellor::Routines::Start(GameMain::Instance(), VX_IInstall(std::move(callback)));
}

// Chooses the install job by mode and names it in label for the log. A mode that is none of the
// three named ones installs from the application package.
std::function<int32_t()> UpgradeFiles::InstallJob(std::string& label) {
    const std::string mode = GlobalSettings::InstallMode();
    std::function<int32_t()> job;
    if (mode == "raw") {
        label = "Raw";
        // Read afresh: after a reboot the table in memory lists the installed files.
        AssetDataBases::VX_LoadAssetInfoFormAssetTable(GlobalPath::RawPath() + "assettable.asset");
        // The list is taken here, before the worker starts, and copied into the job, so the worker
        // does not read the asset table itself.
        std::vector<AssetDataBases::Info> list = AssetDataBases::VX_GetAllAssets(3);
        job = [this, list] { return VX_threadInstallRaw(list); };
    } else if (mode == "net") {
        label = "Net";
        job = [this] { return VX_threadInstallNet("base.zip"); };
    } else if (mode == "obb") {
        label = "Obb";
        job = [this] { return VX_threadInstallOBB("base.zip"); };
    } else {
        label = "Base";
        job = [this] { return VX_threadInstallBase("base.zip"); };
    }
    return job;
}

Pellor::Routine UpgradeFiles::VX_IInstall(std::function<void(int32_t)> callback) {
    // Scripts from an earlier install go before the new files arrive, so that old and new ones do
    // not mix.
    VX_deleteCacheFolder(GlobalPath::ScriptPath());
    std::string label;
    std::function<int32_t()> job = InstallJob(label);
    VX_logInfo(">>>>>>>>>>>>>>>>>>>> Start Install " + label);
    int32_t result = 0;
    co_await RunJob(std::move(job), &result);
    VX_logInfo(">>>>>>>>>>>>>>>>>>>> End Install " + label);
    // A package that was being applied to the old resources has nothing left to finish.
    if (result == 0) VX_DropPending();
    co_await Pellor::NextFrame{};
    if (callback) callback(result);
}

int32_t UpgradeFiles::InstallArchive(const std::string& archive, const std::string& label) {
    const std::string root = PersistentDir();
    int32_t r = NKCore::NKFileExtractLast(archive.c_str(), root.c_str(), kVersionFile, Handle_ExtractProgress,
                                          Handle_UnZipError);
    std::error_code ec;
    // The archive goes whether or not the extraction worked; a further attempt has to fetch or
    // extract it anew.
    if (fs::exists(archive, ec)) fs::remove(archive, ec);
    VX_logInfo("Clean Install file in Cache");
    if (r != 0) VX_logError(fmt::format("{0} [{1}] \n{2}\n{3}", label, r, archive, root));
    return r;
}

void UpgradeFiles::VX_copyFileTo(const AssetDataBases::Info& fi, const std::string& toPath, int32_t bytekey) {
    std::ifstream in(fi->path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + fi->path);
    fs::create_directories(Durable::FolderOf(toPath));
    std::ofstream out(toPath, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + toPath);
    const auto mask = static_cast<uint8_t>(bytekey & 0xFF);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    std::vector<uint8_t> own;
    uint8_t* bytes = s_FileByteBuffer.data();
    // Files of up to 2048 bytes use the buffer that calls share, which saves an allocation for
    // each, so copies must not run at the same time. Larger files get their own.
    if (size > 2048) {
        own.resize(static_cast<size_t>(size));
        bytes = own.data();
    }
    in.read(reinterpret_cast<char*>(bytes), size);
    if (!in || in.gcount() != size) throw std::runtime_error("cannot read " + fi->path);
    // Each byte is combined with the key's low byte: a mask of 0x5A turns 0x41 into 0x1B. A key of
    // 256 is not zero, but its mask is, so the bytes stay as they are.
    if (bytekey != 0)
        for (std::streamoff i = 0; i < size; ++i) bytes[i] ^= mask;
    out.write(reinterpret_cast<const char*>(bytes), size);
    // Closing flushes what is still buffered, so the stream is tested after it; a full disk may
    // show up only here.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + toPath);
}

// Copies the files under temporary names first and renames them once they are on disk, so a cut
// during the copying leaves existing files whole. Failures, an abort included, are thrown. The
// folder path must end in a slash, as names are appended directly.
void UpgradeFiles::VX_installAssetFiles(const std::vector<AssetDataBases::Info>& list, const std::string& dirPath,
                                        int32_t bytekey, std::atomic<float>& count) {
    const std::string root = NoSlash(dirPath);
    std::vector<std::string> placed;
    for (const AssetDataBases::Info& fi : list) {
        if (aborted()) throw std::runtime_error("aborted");
        if (!NKCore::IsSafeRelativeName(fi->absName.data(), fi->absName.size()))
            throw std::runtime_error("refused asset path " + fi->absName);
        std::string target = dirPath + fi->absName;
        VX_copyFileTo(fi, target + ".tmp", bytekey);
        placed.push_back(target);
        // A read followed by a write, not one atomic addition; that is right as long as the worker
        // alone changes the counter.
        count = count + 1.0f;
    }
    // One sync for all the copies, then the renames, then one for the folders.
    if (!Durable::SyncFileSystem(root)) throw std::runtime_error("cannot sync " + root);
    for (const std::string& t : placed)
        if (!Durable::Rename(t + ".tmp", t)) throw std::runtime_error("cannot put " + t + " in place");
    if (!Durable::SyncFileSystem(root)) throw std::runtime_error("cannot sync " + root);
}

int32_t UpgradeFiles::VX_threadInstallRaw(std::vector<AssetDataBases::Info> list) {
    // Serves the progress bar alone. The copying goes by the list, and m_CurProgress is set to the
    // total at the end, so a count that differs from the list does no harm to the result.
    const int count = std::max(1, GlobalSettings::ResFileCount());
    ResetProgress(static_cast<float>(count));
    const int32_t key = GlobalSettings::ResBKey();
    VX_SetUpgradeInfo("Installing");
    VX_logInfo(fmt::format("App is Raw Asset package,Copy Raw to Persistent folder,File Count:{0}", count));
    VX_deleteCacheFolder(GlobalPath::ScriptPath());
    if (list.empty()) {
        VX_logError("Asset to install if zero,Check AssetDataBase is already load asset table");
        return RET_RAW_EMPTY;
    }
    VX_logInfo(fmt::format("Start to Install Raw Asset: {0} ", list.size()));
    const std::string root = PersistentDir();
    try {
        VX_installAssetFiles(list, root + "/", key, m_CurProgress);
    } catch (...) {
        // An abort arrives as an exception from VX_installAssetFiles and is turned into its own
        // code here; real errors travel on.
        if (aborted()) return RET_ABORTED;
        throw;
    }
    const std::string shippedVersion = GlobalPath::RawPath() + kVersionFile;
    // Written after the assets are in place and synced, so the version does not appear before the
    // files it stands for.
    if (IsFile(shippedVersion) && !Durable::WriteFile(root + "/" + kVersionFile, ReadText(shippedVersion)))
        throw std::runtime_error("cannot write the installed version");
    m_CurProgress = m_ProgressTotal.load();
    return 0;
}

int32_t UpgradeFiles::VX_threadInstallBase(const std::string& e) {
    VX_logInfo("running in thread -> threadInstallzip");
    if (e.empty()) VX_logError("Thread Install Failed,Zip Name is null");
    VX_logInfo("Start Install Zip file:" + e);
    VX_SetUpgradeInfo("Initializing install files");
    ResetProgress(1.0f);
    // The application package: the folder's app.zip where the application is a folder.
    std::string package = GlobalPath::AppPath();
    std::error_code ec;
    if (fs::is_directory(package, ec)) package = NoSlash(package) + "/app.zip";
    const std::string entry = "assets/" + e, cache = CacheDir();
    VX_logInfo(fmt::format("Extract Base File[{0}] Zip file Form: {1} \n To: {2}", entry, package, cache));
    // The entry "assets/base.zip" is expected to land in the cache as plain "base.zip", which is
    // the path given to InstallArchive below.
    int32_t r = NKCore::NKSpecifiedFileExtract(package.c_str(), entry.c_str(), cache.c_str());
    if (r != 0) {
        VX_logError(
            fmt::format("DLLImport.NKSpecifiedFileExtract Failed [{0}] \n{1}\n{2}\n{3}", r, package, entry, cache));
        return r;
    }
    VX_logInfo("Extract Install zip to Cache");
    VX_SetUpgradeInfo("Installing");
    r = InstallArchive(cache + "/" + e, "DLLImport.FileExtract Failed");
    s_ProgresssZip = 1.0f;
    return r;
}

int32_t UpgradeFiles::VX_threadInstallNet(const std::string& e) {
    VX_logInfo("running in thread -> threaddownLoadAndIntallzip");
    if (e.empty()) VX_logError("Thread Install Failed,Zip Name is null");
    const std::string cache = CacheDir(), archive = cache + "/" + e;
    const std::string url = Text::Trim(GlobalSettings::UrlAssetsUpgrade()) + "/" + e;
    VX_logInfo(fmt::format("Start Download Zip URL:{0}\n SavePath:{1}", url, archive));
    ResetProgress(1.0f);
    m_UseDownloadProgress = true;
    VX_SetUpgradeInfo("Initializing install files");
    VX_SetUpgradeInfo("Downloading resources");
    VX_checkCacheFolder(cache);
    int32_t r = DownloadLoop(url, cache, true);
    // Just an abort ends the job here. Other results are logged, and what InstallArchive makes of
    // the archive decides the outcome.
    if (r == RET_ABORTED) return r;
    if (r == 200)
        VX_logInfo(fmt::format("Download zipfile Success retcode:[{0}]", r));
    else if (r != 0)
        VX_logError(fmt::format("Download zipfile Failed retcode:[{0}]", r));
    m_UseDownloadProgress = false;
    // Downloading and extracting each fill the bar from zero, so it is reset between the two.
    ResetProgress(1.0f);
    VX_SetUpgradeInfo("Installing");
    r = InstallArchive(archive, "AppDLLImport.FileExtract Failed");
    m_CurProgress = 1.0f;
    return r;
}

// Extracts straight from the file at ObbPath, which is left in place afterwards. With no path, no
// file or a failed extraction, it downloads the archive named by e instead.
int32_t UpgradeFiles::VX_threadInstallOBB(const std::string& e) {
    VX_logInfo("running in thread -> threadInstallOBB");
    const std::string path = GlobalSettings::ObbPath();
    if (path.empty()) {
        VX_logError("OBB File Path Is Empty,Use Install Net Relpace");
        return VX_threadInstallNet(e);
    }
    if (!IsFile(path)) {
        VX_logError(fmt::format("Can not Find OBB File In Path[{0}],Use Install Net Relpace", path));
        return VX_threadInstallNet(e);
    }
    m_UseDownloadProgress = false;
    ResetProgress(1.0f);
    VX_SetUpgradeInfo("Installing");
    VX_logInfo("running in thread -> start unzip obb file:" + path);
    const std::string root = PersistentDir();
    int32_t r =
        NKCore::NKFileExtractLast(path.c_str(), root.c_str(), kVersionFile, Handle_ExtractProgress, Handle_UnZipError);
    if (r != 0) {
        VX_logError(fmt::format("AppDLLImport.FileExtract Failed [{0}] \n{1}\n{2}", r, path, root));
        VX_logError(fmt::format("Can not Unzip OBB File In Path[{0}],Use Install Net Relpace", path));
        return VX_threadInstallNet(e);
    }
    m_CurProgress = 1.0f;
    return 0;
}

}  // namespace Varnix
