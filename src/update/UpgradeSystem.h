// UpgradeSystem: manager #3, the hot update. At every start-up, before the asset system,
// the language table and the scripts start, it installs the shipped resources when the
// installed ones are older, finishes a package that a kill cut off, fetches the server's
// version file, chooses the packages that lead from the installed version to the newest,
// and has UpgradeFiles apply them. It answers a script's question whether updates exist,
// repairs the client on request, and holds the version values others report.
//
// Its routines run on the main thread; the jobs run on UpgradeFiles' workers. A view and a
// dialog presenter plug in through IUpgradeView.h; without them the update still runs and
// a question waits as the pending dialog.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/frame/HandleSingleton.h"
#include "core/message/MessageSystem.h"
#include "engine/routine/Routine.h"
#include "update/IUpgradeView.h"
#include "update/UpgradeFileInfo.h"

namespace Varnix {

class UpgradeFiles;

class UpgradeSystem : public HandleSingleton<UpgradeSystem>,
                      public IOnAwake,
                      public IOnReset,
                      public IOnUpdate,
                      public IOnApplicationQuit {
    PELLOR_CLASS(UpgradeSystem)
public:
    static constexpr int32_t STATE_NORMAL = 0;
    static constexpr int32_t STATE_ERROR = -1;
    static constexpr int32_t STATE_SUCCESS = 1;

    // ---- version values (main thread) -----------------------------------------------------
    static const std::string& LocalAssetVersion() { return localAssetVersion; }
    static const std::string& LocalBaseVersion() { return appAssetVersion; }
    static const std::string& LocalAPPVersion() { return appVersion; }
    static const std::string& WebBaseVersion() { return webBaseResVersion; }
    static const std::string& WebAPPVersion() { return webAppVersion; }
    static const std::string& WebUpgradeInfo() { return webUpgradInfo; }
    static std::string VersionChunk();
    static bool IngoreResVersionCheck() { return s_IngoreResVersionCheck; }
    static void setIngoreResVersionCheck(bool v) { s_IngoreResVersionCheck = v; }
    std::string VendorName() const;
    int SizeUpgradeAdvice() const { return 2; }
    float UpgradeProgress() const;
    std::string UpgradeInfo() const;

    // ---- start-up and script requests -----------------------------------------------------
    Pellor::Routine VX_CheckUpgrade();
    void VX_RequestCheckUpgrade(std::function<void(bool)> callback);
    void VX_ResfreshVersion();
    static std::string VX_GetLocalResVersion();
    void VX_FixClient();
    static void VX_Uninstall();
    // The message listeners added on wake; they ignore the arguments.
    void VX_EventGameMainPreStart(const MessageArgs& args);  // shows the pre-start view
    void VX_EventGameMainStart(const MessageArgs& args);     // closes the upgrade views
    void VX_EventFixClient(const MessageArgs& args);         // asks for a repair
    static std::string VX_GetUpgradeFileURL(const std::string& head);

    // ---- the version file -----------------------------------------------------------------
    // Parses a version file and appends the packages chosen for `curResVersion`. False when
    // the file cannot be trusted (a bad size field, a package name that is no plain file
    // name): nothing is appended, as after a failed fetch.
    static bool VX_WrapUpdateList(const std::string& filechunk, const std::string& curResVersion,
                                  std::vector<UpgradeFileInfo>& outUpdateFileinfos);
    // One package line; `valid` false when its size is no 32-bit decimal or its name unsafe.
    static UpgradeFileInfo VX_CreateUpgradeFileInfo(const std::string& chunk, bool* valid = nullptr);
    static bool VX_checkVersionIfInList(const std::string& current_version,
                                        const std::vector<UpgradeFileInfo>* lstUpdateFileinfo);
    static std::string VX_WrapResVersionCode(const std::string& version_file);

    // ---- dialogs and view -----------------------------------------------------------------
    void VX_ShowMessageBox(const std::string& info, const std::string& btnInfo, std::function<void()> onClick);
    void VX_ShowOkCancel(const std::string& title, const std::string& content, const std::string& ok,
                         const std::string& cancel, std::function<void()> onOk, std::function<void()> onCancel);
    // The question waiting for an answer, if any.
    const std::optional<UpgradeDialog>& VX_PendingDialog() const { return m_Dialog; }
    // Presses a button of the pending dialog: confirm (OK) or cancel; false when none waits.
    bool VX_AnswerDialog(bool confirm);
    // Called with each new dialog, to show it; it answers later with VX_AnswerDialog.
    static inline std::function<void(const UpgradeDialog&)> s_DialogPresenter;
    // Makes the start-up screens at awake when no view was given (the program fills it).
    static inline std::function<std::unique_ptr<IUpgradeView>()> s_MakeView;
    void VX_SetView(std::unique_ptr<IUpgradeView> view);
    UpgradeFiles& files() { return *m_UpgradeFiles; }
    const std::vector<UpgradeFileInfo>& chosenPackages() const { return m_LstUpdateFileInfo; }

    void VX_LogInfo(const std::string& info);
    void VX_LogError(const std::string& error);

    void VX_OnAwake() override;
    void VX_OnUpdate() override;
    void VX_OnReset() override;
    void OnApplicationQuit() override;

private:
    friend class HandleSingleton<UpgradeSystem>;
    UpgradeSystem();

    Pellor::Routine VX_Check(std::function<void(bool)> checkFinish);
    Pellor::Routine VX_Start(std::function<void(int32_t)> callback);
    Pellor::Routine VX_Install(std::function<void(int32_t)> callback);
    Pellor::Routine VX_FinishPending(std::function<void(int32_t)> callback);
    Pellor::Routine VX_Upgrade(std::function<void(int32_t)> callback);
    Pellor::Routine VX_IRequestCheckUpgrade(std::function<void(bool)> callback);
    // Fetches the version file from the raw server, then the CDN; the text, or none.
    Pellor::Routine FetchVersionFile(bool request, std::optional<std::string>* text);
    void ShowDialog(UpgradeDialog dialog, std::function<void()> onOk, std::function<void()> onCancel);
    void StartRoutine(Pellor::Routine r);

    static inline std::string localAssetVersion = "0";
    static inline std::string appAssetVersion = "0";
    static inline std::string webBaseResVersion = "0";
    static inline std::string appVersion = "0";
    static inline std::string webAppVersion = "0";
    static inline std::string webUpgradInfo;
    static inline bool s_IngoreResVersionCheck = false;

    std::unique_ptr<UpgradeFiles> m_UpgradeFiles;
    std::unique_ptr<IUpgradeView> m_UpgradeView;
    std::vector<UpgradeFileInfo> m_LstUpdateFileInfo;
    std::optional<UpgradeDialog> m_Dialog;
    std::function<void()> m_DialogOk, m_DialogCancel;
};

}  // namespace Varnix
