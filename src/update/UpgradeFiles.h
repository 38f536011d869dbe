// UpgradeFiles: the hot update's worker side, owned by UpgradeSystem. It runs the jobs on
// worker threads: the first install (four modes: base, raw, net, obb) and the package job
// (download each archive with resume, extract it into the cache folder, apply its patch
// list to the persistent folder, write the installed version). It publishes a progress
// value and an info text that the main thread reads each frame.
//
// Surviving a kill or a full disk: every file is replaced by one rename of a synced
// temporary file; the installed version file is written last, by temporary file, sync and
// rename, after everything it vouches for is synced. A package whose list was being
// applied keeps its archive and a record in the cache folder until its version is written,
// and the next start finishes it (VX_FinishPending) before anything else is fetched.
// Every name a list or an archive holds is checked before anything is applied.
#pragma once

#include <any>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "archive/NKCore.h"
#include "engine/routine/Routine.h"
#include "resources/AssetDataBases.h"
#include "update/UpgradeFileInfo.h"

namespace Varnix {

class WebDownload;
class UpgradeThread;

class UpgradeFiles {
public:
    enum FILE_TYPE : int32_t { MODIFY = 0, DELETE = 1, ADD = 2, UNKNOW = 3 };
    using PatchList = std::vector<std::pair<std::string, FILE_TYPE>>;

    // Job results beside 0 and the download's codes.
    static constexpr int32_t RET_ZIP_MISSING = -103;
    static constexpr int32_t RET_LIST_UNREADABLE = -104;
    static constexpr int32_t RET_APPLY_FAILED = -105;
    static constexpr int32_t RET_HASH_MISMATCH = -106;
    static constexpr int32_t RET_VERSION_WRITE = -107;
    static constexpr int32_t RET_BUSY = -108;
    static constexpr int32_t RET_ABORTED = -109;
    static constexpr int32_t RET_RAW_EMPTY = -1101;

    UpgradeFiles();
    ~UpgradeFiles();

    // ---- package job ----------------------------------------------------------------------
    // Applies the packages in order on a worker; `callback(true)` when all were applied (or
    // the list is empty). The job works on its own copy of the list.
    void VX_Upgrade(const std::vector<UpgradeFileInfo>& lstUpgrade, std::function<void(bool)> callback);
    Pellor::Routine VX_IUpgrade(std::function<int32_t()> job, std::function<void(bool)> callback);
    int32_t VX_thread_updatefile(std::vector<UpgradeFileInfo> list);
    int32_t VX_downloadzipfile(const std::string& url, const std::string& savefilepath);
    // `version` is the package line's, kept in the record of a package being applied so that
    // finishing it at the next start writes that version.
    int32_t VX_install_patch_zip(const std::string& ZipFilePath, const std::string& version = {});
    static int32_t VX_wrapdicFilePatch(const std::string& path, PatchList& dicFilePatch);
    int32_t VX_handlepatchfile(const std::string& cachefolderPath, const std::string& filefolderPath,
                               const PatchList& dicUpdatePatch);
    static FILE_TYPE VX_stringToFTEnum(const std::string& code);
    // The target a list name stands for: ".patch" removed, "#" read as "/". Empty when it
    // could reach outside the persistent folder (empty, "..", absolute, NUL, a link on the way).
    static std::string VX_TargetOf(const std::string& name, const std::string& root);

    // ---- a package cut off while being applied --------------------------------------------
    bool VX_HasPending() const;
    // Finishes it on a worker; `callback` gets the job's code.
    Pellor::Routine VX_IFinishPending(std::function<void(int32_t)> callback);
    int32_t VX_thread_finishpending();
    // Drops it (a fresh install replaces what it was applied to).
    void VX_DropPending();
    // Empties and removes the cache folder, the record of a package being applied last.
    static void VX_ClearCache();

    // ---- first install --------------------------------------------------------------------
    Pellor::Routine VX_IInstall(std::function<void(int32_t)> callback);
    void VX_InstallBase(std::function<void(int32_t)> callback);
    int32_t VX_threadInstallRaw(std::vector<AssetDataBases::Info> list);
    int32_t VX_threadInstallBase(const std::string& e);
    int32_t VX_threadInstallNet(const std::string& e);
    int32_t VX_threadInstallOBB(const std::string& e);
    // Copies every entry to `dirPath` + its name, unscrambled with the low byte of `bytekey`,
    // adding 1 to `count` after each file. Each copy goes to a temporary name first; once all
    // are synced they are renamed into place, so a kill leaves no half-written file. Throws
    // on any failure.
    static void VX_installAssetFiles(const std::vector<AssetDataBases::Info>& list, const std::string& dirPath,
                                     int32_t bytekey, std::atomic<float>& count);
    // One file: copied unchanged when the key is 0, else every byte XORed with the key's low
    // 8 bits. Small files go through the shared buffer.
    static void VX_copyFileTo(const AssetDataBases::Info& fi, const std::string& toPath, int32_t bytekey);

    // ---- progress and info ----------------------------------------------------------------
    float Progress() const;
    float DownloadProgress() const;
    float DownloadSpeed() const;
    bool UseDownloadProgress() const { return m_UseDownloadProgress.load(); }
    std::string UpgradeInfo() const;
    void VX_SetUpgradeInfo(const std::string& info);
    bool isBusy() const { return m_Busy.load(); }

    // ---- files ----------------------------------------------------------------------------
    // Writes the installed version file (no line break) durably; false when any step failed.
    static bool VX_WriteLocalVersion(const std::string& version);
    static bool VX_checkfilefolder(const std::string& filePath, bool autoCreate);
    static void VX_checkCacheFolder(const std::string& url);
    static int VX_deleteCacheFolder(const std::string& di);
    // File helpers the framework itself does not use: each acts only when the source exists.
    static void VX_deletefile(const std::string& filefullpath);
    static void VX_movefile(const std::string& _from, const std::string& _to);
    static void VX_copyfile(const std::string& _from, const std::string& _to);
    // True when copied or when there is nothing to copy; an exception is logged and is false.
    static bool VX_copyfolder(const std::string& SourcePath, const std::string& DestinationPath, bool overwrite);
    // A stopwatch for the log: the first stores the tick count, the second logs and returns
    // the milliseconds since.
    void VX_set_duration_start(const std::string& info);
    int32_t VX_get_duration_over(const std::string& info);

    // Quit: stops the running job at its next step (downloads are cancelled) and joins it.
    void VX_Abort();
    static bool aborted() { return s_Abort.load(std::memory_order_relaxed); }
    // Tests: lets jobs run again after an abort.
    static void VX_ClearAbort() { s_Abort = false; }

    static int32_t VX_Event_UnZipFileProgress(uint32_t index, uint32_t totalcount);
    static int32_t VX_Event_UnZipError(const char* ptrLogInfo, uint32_t retcode);

    static void VX_logInfo(const std::string& info);
    static void VX_logError(const std::string& error);
    static void VX_logWarn(const std::string& warn);

private:
    // Runs one job on a new worker and waits frame by frame; false when one already runs.
    Pellor::Routine RunJob(std::function<int32_t()> job, int32_t* result);
    int32_t DownloadLoop(const std::string& url, const std::string& folder, bool acceptShort);
    int32_t InstallArchive(const std::string& archive, const std::string& label);
    int32_t ApplyPackage(const std::string& archive, const std::string& version, const std::string& ucode);
    void ResetProgress(float total);
    // The install job for the mode of the settings (built outside the routine that runs it).
    std::function<int32_t()> InstallJob(std::string& label);

    static inline std::atomic<float> s_ProgresssZip{0.0f};
    // The callbacks handed to the archive functions.
    static inline const NKCore::DelegateMethodExtractProgress Handle_ExtractProgress = &VX_Event_UnZipFileProgress;
    static inline const NKCore::DelegateMethodExtractError Handle_UnZipError = &VX_Event_UnZipError;
    // Scratch of the raw copy for files of up to 2048 bytes; one raw job runs at a time.
    static inline std::array<uint8_t, 4096> s_FileByteBuffer{};
    int32_t m_start_mark_time = 0;
    static inline std::atomic<bool> s_Abort{false};
    // Swapped whole under a short lock; readers keep their copy alive while they read.
    mutable std::mutex m_SharedLock;
    std::shared_ptr<WebDownload> m_Downloader;
    std::shared_ptr<const std::string> m_UpgradeInfo;
    std::shared_ptr<WebDownload> downloader() const;
    std::atomic<bool> m_UseDownloadProgress{false};
    std::atomic<float> m_ProgressUpdate{0.0f};
    std::atomic<float> m_ProgressTotal{1.0f};
    std::atomic<float> m_CurProgress{0.0f};
    std::atomic<bool> m_Busy{false};
    bool m_LastRangeSent = false;             // the worker's own
    std::shared_ptr<UpgradeThread> m_Worker;  // the running job's, joined at quit
};

}  // namespace Varnix
