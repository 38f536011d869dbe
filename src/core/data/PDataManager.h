// PDataManager: the manager (registration #8) through which scripts keep their own small
// data files in the local data folder (GlobalPath::LocalPath). One ConfigFile per file
// name, opened on first use and kept in memory; written when asked and whenever the
// application goes to the background; forgotten unsaved at a reboot. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "core/data/ConfigFile.h"
#include "core/data/InsertionMap.h"
#include "core/frame/HandleSingleton.h"

namespace Varnix {

class PDataManager : public HandleSingleton<PDataManager>,
                     public IOnStart,
                     public IOnApplicationPause,
                     public IOnApplicationQuit,
                     public IOnReset {
    PELLOR_CLASS(PDataManager)
public:
    // File names are relative to the local data folder; one holding a ".." component is
    // refused (logged, and the call does nothing), so no script reaches outside it.
    void VX_SetValue(const std::string& filename, const std::string& section, const std::string& key,
                     const std::string& value);
    std::string VX_GetValue(const std::string& filename, const std::string& section, const std::string& key);
    // These three act only on a file already open.
    void VX_RemoveValue(const std::string& filename, const std::string& section, const std::string& key);
    void VX_RemoveSection(const std::string& filename, const std::string& section);
    void VX_Save(const std::string& filename);
    // Every open file, in the order they were opened.
    void VX_SaveAll();
    // Deletes the file on disk; an open one keeps its values, and a later save writes it again.
    void VX_DeleteFile(const std::string& filename);

    void VX_OnStart() override;
    void OnApplicationPause(bool state) override;
    void OnApplicationQuit() override {}
    void VX_OnReset() override;
    // A listing of the open files.
    std::string ToString() const;

    // Whether a file is open (tests and the console).
    static bool IsOpen(const std::string& filename) { return m_DicPersistentData.Contains(filename); }

private:
    friend class HandleSingleton<PDataManager>;
    PDataManager() = default;
    static bool IsAllowedName(const std::string& filename);
    // The open file, opened now when `open`; null when refused or not open.
    ConfigFile* File(const std::string& filename, bool open);

    static inline InsertionMap<std::shared_ptr<ConfigFile>> m_DicPersistentData;
};

}  // namespace Varnix
