/*
 * Brings the installed resources up to date at start-up and repairs them on request.
 * VX_CheckUpgrade repeats VX_Check until a pass succeeds; a pass reads the versions, installs what
 * the application ships when it is newer, finishes a package cut off earlier, then fetches the
 * server's version file and applies the packages it names. Stages run as separate routines and
 * report through one shared state value, sometimes only once the player answers a dialog. File
 * work is left to UpgradeFiles, whose progress is passed to the view on update. The order matters,
 * because each stage relies on the versions that the one before left on disk.
 */
#include "update/UpgradeSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "archive/DurableFile.h"
#include "archive/NKCore.h"
#include "core/frame/GameMain.h"
#include "core/log/Debugger.h"
#include "core/message/DefineEvent.h"
#include "core/message/MessageSystem.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "core/util/FolderDigest.h"
#include "core/util/GHelper.h"
#include "core/util/Text.h"
#include "engine/web/WebLoader.h"
#include "update/UpgradeFiles.h"

namespace fs = std::filesystem;

namespace Varnix {

namespace {

// The file holds the installed version as plain text. Deleting it makes VX_GetLocalResVersion
// answer "0", which is how the repair and the uninstall cause a new install.
constexpr const char* kVersionFile = "res_version.txt";
// Beside the installed resources: the digest of what the application shipped when they were
// installed from it.
constexpr const char* kShippedDigestFile = "shipped_digest.txt";
constexpr const char* kUpdateFailed = "Failed to update, please check your network connection";

// Passes the number of a start-up step to the hook, and does nothing when no hook is set.
void CheckPoint(int point) {
    if (GlobalSettings::s_CheckPoint) GlobalSettings::s_CheckPoint(point);
}

// A 32-bit decimal, or none.
std::optional<int32_t> ParseDecimal(std::string_view s) {
    int32_t v = 0;
    if (s.empty()) return std::nullopt;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be the number: "12" gives 12, while "12a", "1.2" and a value beyond 32
    // bits give none. Spaces and a leading "+" are refused as well, so callers trim first; a
    // leading "-" is accepted.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// What the application folder ships, as one digest of every file's path and content (the
// line pack wrote into it, when it is there).
std::string ShippedDigest() { return ShippedFolderDigest(GlobalPath::AppPath()); }

// A file that is missing or cannot be opened reads as an empty string, which VX_Install takes to
// mean that no digest was recorded.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a version file: a byte-order mark dropped, CRLF ends read as LF.
std::vector<std::string> Lines(std::string text) {
    if (Text::StartsWith(text, "\xEF\xBB\xBF")) text.erase(0, 3);
    std::vector<std::string> out;
    size_t pos = 0;
    // The test is "<=" so that empty text still gives one empty line, which lets VX_WrapUpdateList
    // take the first line without a check. "a\r\nb\n" gives "a", "b" and a last empty line.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return out;
}

}  // namespace

UpgradeSystem::UpgradeSystem() : m_UpgradeFiles(std::make_unique<UpgradeFiles>()) {}

// ---- values -------------------------------------------------------------------------------

std::string UpgradeSystem::VersionChunk() {
    return fmt::format("{0}.{1}.{2}", appVersion, GlobalSettings::ResVersion(), localAssetVersion);
}
std::string UpgradeSystem::VendorName() const { return GlobalSettings::VX_GetGlobalValue("APP", "VENDOR_NAME"); }
float UpgradeSystem::UpgradeProgress() const { return m_UpgradeFiles->Progress(); }
std::string UpgradeSystem::UpgradeInfo() const { return m_UpgradeFiles->UpgradeInfo(); }

void UpgradeSystem::VX_LogInfo(const std::string& info) { Debugger::VX_Log(info); }
void UpgradeSystem::VX_LogError(const std::string& error) { Debugger::VX_Error(error); }

// Reads the version from disk at every call and, when the file exists, also stores it in
// localAssetVersion. A missing file gives "0", lower than any shipped version from 1 up, so
// VX_Install then installs.
std::string UpgradeSystem::VX_GetLocalResVersion() {
    std::string path = GlobalPath::ResPersistentPath() + kVersionFile;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return "0";
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The byte-order mark goes before the trim; left in place, it would make ParseDecimal refuse
    // the number and VX_Install would install again.
    if (Text::StartsWith(text, "\xEF\xBB\xBF")) text.erase(0, 3);
    localAssetVersion = Text::Trim(text);
    return localAssetVersion;
}

// Must run again after anything that rewrites the version file, since VX_Install and VX_Upgrade
// compare the stored localAssetVersion and do not read the file themselves.
void UpgradeSystem::VX_ResfreshVersion() {
    localAssetVersion = VX_GetLocalResVersion();
    appAssetVersion = GlobalSettings::ResVersion();
    appVersion = GlobalSettings::AppVersion();
    if (m_UpgradeView && m_UpgradeView->isOpen()) m_UpgradeView->VX_SetVersion("version:" + VersionChunk());
}

std::string UpgradeSystem::VX_GetUpgradeFileURL(const std::string& head) {
    // The random number makes each address differ from the last in most cases, so that a cache on
    // the way is unlikely to answer with an old version file. The generator is kept per thread and
    // needs no lock.
    static thread_local std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 32766);
    return fmt::format("{0}/res_version.txt?v={1}", head, pick(rng));
}

// ---- the version file ---------------------------------------------------------------------

UpgradeFileInfo UpgradeSystem::VX_CreateUpgradeFileInfo(const std::string& chunk, bool* valid) {
    // A line has the form name;size;code. For example, "pkg-12;2048;abc" gives version "12",
    // archive "pkg-12.zip", size 2048 and ucode "abc".
    std::vector<std::string> fields;
    size_t pos = 0;
    while (pos <= chunk.size()) {
        size_t semi = chunk.find(';', pos);
        fields.push_back(chunk.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos));
        if (semi == std::string::npos) break;
        pos = semi + 1;
    }
    if (fields.size() > 1 && fields.back().empty()) fields.pop_back();  // a line ending in ";"
    // Missing fields become empty strings so that the three reads below stay in range; a missing
    // size is then reported through `valid`. Fields past the third are ignored.
    fields.resize(std::max<size_t>(fields.size(), 3));
    UpgradeFileInfo info;
    const std::string& name = fields[0];
    // The version is what follows the first dash, so "a-b-12" gives "b-12". A name without a dash
    // is itself the version.
    size_t dash = name.find('-');
    info.version = dash == std::string::npos ? name : name.substr(dash + 1);
    std::string trimmed = Text::Trim(name);
    info.zip = trimmed + ".zip";
    info.url = fmt::format("{0}/{1}", Text::Trim(GlobalSettings::UrlAssetsUpgrade()), info.zip);
    std::optional<int32_t> size = ParseDecimal(Text::Trim(fields[1]));
    info.size = size.value_or(0);
    info.ucode = fields[2];
    // The archive lands in the cache folder under this name: one plain file name only.
    bool safeName = !trimmed.empty() && trimmed.find_first_of("/\\") == std::string::npos &&
                    NKCore::IsSafeRelativeName(info.zip.data(), info.zip.size()) && trimmed != "..";
    // The info is returned even when the line is bad, with size 0 if the number could not be read,
    // so a caller that means to use it has to look at `valid`.
    if (valid) *valid = size.has_value() && safeName;
    return info;
}

// Works out which packages lead from `curResVersion` to the newest version and appends them in
// file order. The first line gives the base version, a line starting with "*" the assemble
// package, and the others are single packages. False means a bad line, and nothing has been
// appended by then, because all lines are parsed before any is chosen.
bool UpgradeSystem::VX_WrapUpdateList(const std::string& filechunk, const std::string& curResVersion,
                                      std::vector<UpgradeFileInfo>& outUpdateFileinfos) {
    std::vector<std::string> lines = Lines(filechunk);
    const std::string& head = lines.front();
    size_t eq = head.find('=');
    // "base=3" and a plain "3" both give "3". The member is set even when a later line turns out
    // to be bad.
    webBaseResVersion = eq == std::string::npos ? head : head.substr(eq + 1);
    Debugger::VX_Log("WebBaseAssetVersion: " + webBaseResVersion);
    std::optional<UpgradeFileInfo> assemble;
    std::vector<UpgradeFileInfo> packages;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string line = Text::Trim(lines[i]);
        if (line.empty()) continue;
        bool valid = false;
        if (line.front() == '*') {
            // With several "*" lines the last one counts.
            assemble = VX_CreateUpgradeFileInfo(Text::Trim(line.substr(1)), &valid);
        } else {
            packages.push_back(VX_CreateUpgradeFileInfo(line, &valid));
        }
        if (!valid) {
            Debugger::VX_Error(fmt::format("Upgrade -> bad package line in the version file: [{0}]", line));
            return false;
        }
    }
    std::string v = curResVersion;
    auto add = [&](const UpgradeFileInfo& f) {
        Debugger::VX_Log("Add Upgrade File Info: " + f.version);
        outUpdateFileinfos.push_back(f);
    };
    // Example with base 3 and packages 4, 5, 6. Installed 3 without an assemble package takes 4, 5
    // and 6. With an assemble package of version 5 it takes that one, moves `v` to 5, and the loop
    // below adds only 6.
    if (v == webBaseResVersion) {
        if (assemble) {
            Debugger::VX_Log("Add Upgrade Assemble Info: " + assemble->version);
            outUpdateFileinfos.push_back(*assemble);
            v = assemble->version;
        } else {
            for (const UpgradeFileInfo& f : packages) add(f);
            return true;
        }
    }
    bool found = false;
    for (const UpgradeFileInfo& f : packages) {
        if (!found) {
            // Packages up to and including the one that made the current version are passed over:
            // with 4, 5, 6 listed and 5 installed, only 6 is added. A version that is not listed
            // never sets `found`, so nothing is added and the result is still true, which callers
            // read as no update.
            found = f.version == v;
            continue;
        }
        if (f.version != v) add(f);
    }
    return true;
}

bool UpgradeSystem::VX_checkVersionIfInList(const std::string& current_version,
                                            const std::vector<UpgradeFileInfo>* lstUpdateFileinfo) {
    // No list at all counts as a match, whereas an empty list does not.
    if (!lstUpdateFileinfo) return true;
    for (const UpgradeFileInfo& f : *lstUpdateFileinfo)
        if (f.version == current_version || f.zip.find(current_version) != std::string::npos) return true;
    return false;
}

std::string UpgradeSystem::VX_WrapResVersionCode(const std::string& version_file) {
    // Takes the text between the last dash and the first semicolon: "pkg-12;2048;abc" gives "12".
    // When either is missing, or the last dash comes after that semicolon, the installed version
    // is returned instead.
    size_t dash = version_file.rfind('-'), semi = version_file.find(';');
    if (dash != std::string::npos && semi != std::string::npos && dash < semi)
        return version_file.substr(dash + 1, semi - dash - 1);
    return localAssetVersion;
}

// ---- dialogs and view ---------------------------------------------------------------------

void UpgradeSystem::ShowDialog(UpgradeDialog dialog, std::function<void()> onOk, std::function<void()> onCancel) {
    Debugger::VX_LogTag("upgrade", fmt::format("{0}: {1}", dialog.title, dialog.content));
    // The dialog and both actions are stored before the presenter is called, so an answer given
    // from inside it finds them. There is one slot: a new dialog takes the place of the one
    // before.
    m_Dialog = std::move(dialog);
    m_DialogOk = std::move(onOk);
    m_DialogCancel = std::move(onCancel);
    if (auto presenter = s_DialogPresenter) presenter(*m_Dialog);
}

void UpgradeSystem::VX_ShowMessageBox(const std::string& info, const std::string& btnInfo,
                                      std::function<void()> onClick) {
    ShowDialog({"Warning", info, btnInfo, "", false}, std::move(onClick), nullptr);
}

void UpgradeSystem::VX_ShowOkCancel(const std::string& title, const std::string& content, const std::string& ok,
                                    const std::string& cancel, std::function<void()> onOk,
                                    std::function<void()> onCancel) {
    ShowDialog({title, content, ok, cancel, true}, std::move(onOk), std::move(onCancel));
}

bool UpgradeSystem::VX_AnswerDialog(bool confirm) {
    if (!m_Dialog) return false;
    // A message box's one button answers either way.
    std::function<void()> action = confirm || !m_Dialog->twoButtons ? m_DialogOk : m_DialogCancel;
    // The slot is emptied before the action runs. Clearing it afterwards would wipe out a dialog
    // that the action itself had just shown.
    m_Dialog.reset();
    m_DialogOk = nullptr;
    m_DialogCancel = nullptr;
    if (action) action();  // may show the next dialog
    return true;
}

void UpgradeSystem::VX_SetView(std::unique_ptr<IUpgradeView> view) { m_UpgradeView = std::move(view); }

void UpgradeSystem::StartRoutine(Pellor::Routine r) { Pellor::Routines::Start(GameMain::Instance(), std::move(r)); }

// ---- lifecycle ----------------------------------------------------------------------------

void UpgradeSystem::VX_OnAwake() {
    // Lets only the first awake through, so the listeners below are not added twice and one
    // message is not handled twice.
    if (!VX_FirstAwake()) return;
    // A view given earlier through VX_SetView is kept. Having no view is allowed too, which is why
    // every use of it is guarded.
    if (!m_UpgradeView && s_MakeView) m_UpgradeView = s_MakeView();
    MessageSystem* bus = MessageSystem::VX_GetInstance();
    bus->VX_AddListener(DefineEvent::E_MAIN_PRE_START, [this](const MessageArgs& m) { VX_EventGameMainPreStart(m); });
    bus->VX_AddListener(DefineEvent::E_MAIN_START, [this](const MessageArgs& m) { VX_EventGameMainStart(m); });
    bus->VX_AddListener(DefineEvent::E_CLIENT_FIX, [this](const MessageArgs& m) { VX_EventFixClient(m); });
}

void UpgradeSystem::VX_EventGameMainPreStart(const MessageArgs&) {
    if (m_UpgradeView) m_UpgradeView->VX_ShowPreStart();
}

void UpgradeSystem::VX_EventGameMainStart(const MessageArgs&) {
    if (m_UpgradeView) m_UpgradeView->VX_Close();
}

void UpgradeSystem::VX_EventFixClient(const MessageArgs&) { VX_FixClient(); }

void UpgradeSystem::VX_OnUpdate() {
    if (m_UpgradeView) m_UpgradeView->VX_Update(m_UpgradeFiles->Progress(), m_UpgradeFiles->UpgradeInfo());
}

void UpgradeSystem::VX_OnReset() { m_LstUpdateFileInfo.clear(); }

// Stops the worker and waits for it to end. It also sets the flag that VX_CheckUpgrade looks at,
// so a pass that fails while quitting is not started again.
void UpgradeSystem::OnApplicationQuit() { m_UpgradeFiles->VX_Abort(); }

// ---- the start-up check -------------------------------------------------------------------

Pellor::Routine UpgradeSystem::VX_CheckUpgrade() {
    for (;;) {
        auto done = std::make_shared<std::optional<bool>>();
        // Arguments of an awaited routine are named first: a temporary inside a co_await
        // expression is not safe with this compiler.
        std::function<void(bool)> finish = [done](bool ok) { *done = ok; };
        co_await VX_Check(std::move(finish));
        // An unset value counts as failure. A failed pass starts over from the version read in the
        // next frame, so a player who presses OK on an error box gets a full new check.
        if (done->value_or(false)) break;
        if (UpgradeFiles::aborted()) co_return;  // quitting
        co_await Pellor::NextFrame{};
    }
    co_await Pellor::NextFrame{};
}

Pellor::Routine UpgradeSystem::VX_Check(std::function<void(bool)> checkFinish) {
    // Shared ownership keeps the value alive for a report that comes late, for instance from a
    // dialog button pressed long after the stage's routine has ended.
    auto state = std::make_shared<int32_t>(STATE_NORMAL);
    const std::function<void(int32_t)> report = [state](int32_t v) { *state = v; };
    // Waits until a stage reports, so the state must be back at STATE_NORMAL before each stage
    // starts; otherwise the previous result would end the wait at once. The lambda is a routine
    // that reads its capture through the closure, which therefore has to stay alive until the wait
    // is over, as this local does.
    auto wait = [state]() -> Pellor::Routine {
        while (*state == STATE_NORMAL) co_await Pellor::NextFrame{};
    };
    // The stage is started on its own and the state is waited for, because the end of a stage's
    // routine is not its result: VX_Upgrade, for one, returns while the worker or a dialog has yet
    // to report.
    StartRoutine(VX_Start(report));
    co_await wait();
    if (*state == STATE_ERROR) {
        checkFinish(false);
        co_return;
    }
    if (GlobalSettings::IsAppCheck()) {
        checkFinish(true);
        Debugger::VX_Warn("App Check Mode Skip Install and Update");
        co_return;
    }
    if (m_UpgradeView) {
        m_UpgradeView->VX_Show();
        m_UpgradeView->VX_DisplayProgress(true);
    }
    *state = STATE_NORMAL;
    StartRoutine(VX_Install(report));
    co_await wait();
    if (*state == STATE_ERROR) {
        checkFinish(false);
        co_return;
    }
    // A package cut off while being applied is finished before anything else, so that the
    // installed files are never a mixture of two versions, whatever the server says.
    if (m_UpgradeFiles->VX_HasPending()) {
        *state = STATE_NORMAL;
        StartRoutine(VX_FinishPending(report));
        co_await wait();
        if (*state == STATE_ERROR) {
            checkFinish(false);
            co_return;
        }
    }
    // The install or the finished package may have written a new version file, and VX_Upgrade
    // chooses its packages from the value read here.
    VX_ResfreshVersion();
    co_await Pellor::NextFrame{};
    if (m_UpgradeView) m_UpgradeView->VX_SetInfo("Initializing");
    // Tested only now, so that this setting skips the server's packages but not the first install
    // or the finishing of a package already begun.
    if (GlobalSettings::VX_GetGlobalValue("DEBUG", "NO_HOTFIX") == "1") {
        checkFinish(true);
        Debugger::VX_Warn("NO_HOTFIX Tag Skip File Update");
        co_return;
    }
    *state = STATE_NORMAL;
    StartRoutine(VX_Upgrade(report));
    co_await wait();
    if (*state == STATE_ERROR) {
        checkFinish(false);
        co_return;
    }
    co_await Pellor::NextFrame{};
    if (m_UpgradeView) m_UpgradeView->VX_SetInfo("Initializing");
    co_await Pellor::NextFrame{};
    // Read once more so that the version shown is the one the packages just wrote.
    VX_ResfreshVersion();
    co_await Pellor::NextFrame{};
    if (m_UpgradeView) m_UpgradeView->VX_DisplayProgress(false);
    co_await Pellor::NextFrame{};
    if (m_UpgradeView) m_UpgradeView->VX_SetInfo("Loading");
    checkFinish(true);
    co_await Pellor::NextFrame{};
}

Pellor::Routine UpgradeSystem::VX_Start(std::function<void(int32_t)> callback) {
    VX_ResfreshVersion();
    VX_LogInfo("localAssetVersion: " + localAssetVersion);
    VX_LogInfo("appAssetVersion: " + appAssetVersion);
    VX_LogInfo("appVersion: " + appVersion);
    callback(STATE_SUCCESS);
    CheckPoint(5);
    co_return;
}

Pellor::Routine UpgradeSystem::VX_Install(std::function<void(int32_t)> callback) {
    // Lambdas below capture this local copy: capturing a routine's parameter is unsafe.
    const std::function<void(int32_t)> done = callback;
    int32_t installed = 0, app = 1;
    std::optional<int32_t> local = ParseDecimal(Text::Trim(localAssetVersion));
    std::optional<int32_t> shipped = ParseDecimal(Text::Trim(appAssetVersion));
    // An installed version that is no number is treated as 0 against 1, which forces an install
    // whatever the application ships. When only the shipped version is unreadable, 1 stands in for
    // it, so an install happens just for installed versions below 1.
    if (!local) {
        VX_LogError(fmt::format("The installed resource version \"{0}\" is no whole number", localAssetVersion));
        installed = 0;
        app = 1;
    } else {
        installed = *local;
        if (!shipped)
            VX_LogError(fmt::format("The application's resource version \"{0}\" is no whole number", appAssetVersion));
        app = shipped.value_or(1);
    }
    const std::string digestFile = GlobalPath::ResPersistentPath() + kShippedDigestFile;
    if (installed < app) {
        StartRoutine(m_UpgradeFiles->VX_IInstall([this, done, digestFile](int32_t code) {
            if (code == 0) {
                // Recorded only after a successful install, so the digest describes resources that
                // are really in place. Failing to write it is logged and does not fail the
                // install, since it serves only the warning further down.
                if (!Durable::WriteFile(digestFile, ShippedDigest())) VX_LogError("Cannot write " + digestFile);
                return done(STATE_SUCCESS);
            }
            VX_ShowMessageBox(fmt::format("{0}:{1}", "Install error", code), "OK", [done] { done(STATE_ERROR); });
        }));
        // Reached as soon as the install has been started; the result comes later through the
        // callback.
        CheckPoint(6);
    } else {
        // The install rule stands (same version, nothing installed), but an edit packed again
        // without a higher version would otherwise not show, and no one would say why.
        if (installed == app && shipped) {
            std::string before = Text::Trim(ReadText(digestFile));
            std::string now = ShippedDigest();
            if (before.empty()) {
                // An install stopped between its end and this record: what it installed is what
                // the application ships now, as far as anyone can tell.
                if (!Durable::WriteFile(digestFile, now)) VX_LogError("Cannot write " + digestFile);
            } else if (before != now)
                // Recorded whether or not the console is on: this is for whoever packed the game.
                Debugger::VX_LogTag(
                    Debugger::TAG_WARN,
                    fmt::format(
                        "The installed resources are version {0}, the version the application ships, but not what it "
                        "ships now: they are installed again only when ASSET_VERSION rises. Raise ASSET_VERSION in "
                        "settings.ini and pack again, or play in check mode (--sdk-info '{{APP_CHECK=\"1\"}}'), which "
                        "reads the shipped resources directly",
                        installed));
        }
        callback(STATE_SUCCESS);
    }
    co_await Pellor::NextFrame{};
}

Pellor::Routine UpgradeSystem::VX_FinishPending(std::function<void(int32_t)> callback) {
    // Lambdas below capture this local copy: capturing a routine's parameter is unsafe.
    const std::function<void(int32_t)> done = callback;
    int32_t code = 0;
    // Capturing the local by reference is possible because this routine stays suspended in the
    // co_await until the job is over, which keeps `code` alive.
    std::function<void(int32_t)> finished = [&code](int32_t c) { code = c; };
    co_await m_UpgradeFiles->VX_IFinishPending(std::move(finished));
    if (code == 0) {
        callback(STATE_SUCCESS);
        co_return;
    }
    VX_LogError(fmt::format("Finishing the package being applied failed: {0}", code));
    VX_ShowMessageBox(kUpdateFailed, "OK", [done] { done(STATE_ERROR); });
}

// Tries the raw address first and the CDN address when that fails. `text` stays empty when both
// fail; it points into the caller's own frame, so the caller has to await this routine rather than
// start it apart. `request` changes the log wording and nothing else.
Pellor::Routine UpgradeSystem::FetchVersionFile(bool request, std::optional<std::string>* text) {
    std::string url = VX_GetUpgradeFileURL(GlobalSettings::UrlRawAssetsUpgrade());
    if (!request) VX_LogInfo("URL Raw Res Version:" + url);
    std::shared_ptr<Pellor::WebLoader> load = Pellor::WebLoader::Load(url);
    while (!load->IsDone()) co_await Pellor::NextFrame{};
    if (!load->error().empty()) {
        // The format string is picked at run time, so fmt cannot check it while compiling and
        // needs fmt::runtime.
        VX_LogError(
            fmt::format(fmt::runtime(request ? "CheckUpgrade -> Raw wwwResVersionFile error[{0}]  \n errorinfo:[{1}]"
                                             : "Upgrade -> Raw wwwResVersionFile error[{0}]  \n errorinfo:[{1}]"),
                        url, load->error()));
        load.reset();
        VX_LogInfo(request ? "CheckUpgrade -> Try to download version file from CDN"
                           : "Upgrade -> Try to download version file from CDN");
        url = VX_GetUpgradeFileURL(GlobalSettings::UrlAssetsUpgrade());
        if (!request) VX_LogInfo("URL CDN Res Version:" + url);
        load = Pellor::WebLoader::Load(url);
        while (!load->IsDone()) co_await Pellor::NextFrame{};
    }
    if (!load->error().empty()) {
        VX_LogError(fmt::format(fmt::runtime(request ? "IRequestUpgradeInfo error[{0}]  \n errorinfo:[{1}]"
                                                     : "wwwResVersionFile error[{0}]  \n errorinfo:[{1}]"),
                                url, load->error()));
        co_return;
    }
    *text = load->text();
    Debugger::VX_LogTag(
        "version", fmt::format(fmt::runtime(request ? "CheckUpgrade:{0} \n {1}" : "Upgrade:{0} \n {1}"), url, **text));
}

Pellor::Routine UpgradeSystem::VX_Upgrade(std::function<void(int32_t)> callback) {
    // Lambdas below capture this local copy: capturing a routine's parameter is unsafe.
    const std::function<void(int32_t)> done = callback;
    if (s_IngoreResVersionCheck) {
        callback(STATE_SUCCESS);
        co_return;
    }
    std::optional<std::string> text;
    co_await FetchVersionFile(false, &text);
    // Cleared before parsing because VX_WrapUpdateList only appends; without this a second check
    // would queue the packages of the first again.
    m_LstUpdateFileInfo.clear();
    bool readable = false;
    if (text) {
        webUpgradInfo = *text;
        readable = VX_WrapUpdateList(*text, localAssetVersion, m_LstUpdateFileInfo);
        if (!readable) m_LstUpdateFileInfo.clear();
        CheckPoint(7);
    }
    if (!readable) {
        // OK checks again; Cancel goes on with the installed resources.
        VX_ShowOkCancel(
            "Warning", kUpdateFailed, "OK", "Cancel", [done] { done(STATE_ERROR); }, [done] { done(STATE_SUCCESS); });
        co_return;
    }
    // A readable file with nothing to add means the resources are current, so no worker is
    // started.
    if (m_LstUpdateFileInfo.empty()) {
        callback(STATE_SUCCESS);
        co_return;
    }
    m_UpgradeFiles->VX_Upgrade(m_LstUpdateFileInfo, [this, done](bool ok) {
        if (ok) return done(STATE_SUCCESS);
        VX_ShowMessageBox(kUpdateFailed, "OK", [done] { done(STATE_ERROR); });
    });
}

void UpgradeSystem::VX_RequestCheckUpgrade(std::function<void(bool)> callback) {
    StartRoutine(VX_IRequestCheckUpgrade(std::move(callback)));
}

Pellor::Routine UpgradeSystem::VX_IRequestCheckUpgrade(std::function<void(bool)> callback) {
    std::optional<std::string> text;
    co_await FetchVersionFile(true, &text);
    std::string local = VX_GetLocalResVersion();
    std::vector<UpgradeFileInfo> list;
    // A failed download, an unreadable file and an empty list all give false, so the caller cannot
    // tell them apart. The packages go into a local list, which leaves the one of the start-up
    // check untouched.
    bool any = text && VX_WrapUpdateList(*text, local, list) && !list.empty();
    if (callback) callback(any);
}

// ---- repair -------------------------------------------------------------------------------

void UpgradeSystem::VX_FixClient() {
    VX_ShowOkCancel(
        "Warning", "Start client repair now?？", "OK", "Cancel",
        [this] {
            try {
                // The version first: a repair cut off half-way still reinstalls at the next start.
                std::error_code ec;
                std::string version = GlobalPath::ResPersistentPath() + kVersionFile;
                // The removals here throw on failure, unlike the existence tests. A failure is
                // thus logged below and the message about rebooting is not shown.
                if (fs::exists(version, ec)) fs::remove(version);
                if (fs::exists(GlobalPath::ScriptPath(), ec)) fs::remove_all(GlobalPath::ScriptPath());
                VX_ShowMessageBox("Repair will be affective after rebooting", "OK", nullptr);
            } catch (const std::exception& e) {
                Debugger::VX_Exception(e);
            }
        },
        nullptr);
}

// Removes the same two things as the repair, but without asking and with errors ignored.
void UpgradeSystem::VX_Uninstall() {
    std::error_code ec;
    fs::remove(GlobalPath::ResPersistentPath() + kVersionFile, ec);
    fs::remove_all(GlobalPath::ScriptPath(), ec);
}

// Registers the class under names without the VX_ prefix. They are separate strings, so renaming a
// C++ member leaves the registered name as it is.
void UpgradeSystem::Describe(Pellor::Class<UpgradeSystem>& c) {
    c.Module("Varnix")
        .Implements<IOnAwake, IOnReset, IOnUpdate, IOnApplicationQuit>()
        .Method<&UpgradeSystem::VX_GetInstance>("GetInstance")
        .Property<&UpgradeSystem::LocalAssetVersion>("LocalAssetVersion")
        .Property<&UpgradeSystem::LocalBaseVersion>("LocalBaseVersion")
        .Property<&UpgradeSystem::LocalAPPVersion>("LocalAPPVersion")
        .Property<&UpgradeSystem::WebBaseVersion>("WebBaseVersion")
        .Property<&UpgradeSystem::WebAPPVersion>("WebAPPVersion")
        .Property<&UpgradeSystem::WebUpgradeInfo>("WebUpgradeInfo")
        .Property<&UpgradeSystem::VersionChunk>("VersionChunk")
        .Property<&UpgradeSystem::UpgradeProgress>("UpgradeProgress")
        .Property<&UpgradeSystem::UpgradeInfo>("UpgradeInfo")
        .Method<&UpgradeSystem::VX_RequestCheckUpgrade>("RequestCheckUpgrade");
}
PELLOR_DEFINE_CLASS(UpgradeSystem)

}  // namespace Varnix
