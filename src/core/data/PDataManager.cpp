#include "core/data/PDataManager.h"

#include <fmt/format.h>

#include <filesystem>

#include "core/log/Debugger.h"
#include "core/settings/GlobalPath.h"

namespace Varnix {

bool PDataManager::IsAllowedName(const std::string& filename) {
    // Names come from scripts; "a/../../x" would leave the local data folder.
    size_t start = 0;
    for (;;) {
        size_t slash = filename.find('/', start);
        std::string_view part = std::string_view(filename).substr(start, slash - start);
        if (part == "..") {
            Debugger::VX_Error(fmt::format("PDataManager: refused the file name \"{0}\"", filename));
            return false;
        }
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

namespace {
// Scripts may open and save files before the start step has made the folder (modules
// run while start-up goes on).
void MakeLocalFolder() {
    std::error_code ec;
    std::filesystem::create_directories(GlobalPath::LocalPath(), ec);
    if (ec)
        Debugger::VX_Error(fmt::format("PDataManager: cannot make {0}: {1}", GlobalPath::LocalPath(), ec.message()));
}
}  // namespace

ConfigFile* PDataManager::File(const std::string& filename, bool open) {
    if (!IsAllowedName(filename)) return nullptr;
    if (std::shared_ptr<ConfigFile>* f = m_DicPersistentData.Find(filename)) return f->get();
    if (!open) return nullptr;
    MakeLocalFolder();
    auto file = std::make_shared<ConfigFile>(GlobalPath::LocalPath() + filename);
    return m_DicPersistentData.Set(filename, std::move(file)).get();
}

void PDataManager::VX_SetValue(const std::string& filename, const std::string& section, const std::string& key,
                               const std::string& value) {
    if (ConfigFile* f = File(filename, true)) f->VX_SetString(section, key, value);
}

std::string PDataManager::VX_GetValue(const std::string& filename, const std::string& section, const std::string& key) {
    ConfigFile* f = File(filename, true);
    return f ? f->VX_GetString(section, key, "") : "";
}

void PDataManager::VX_RemoveValue(const std::string& filename, const std::string& section, const std::string& key) {
    if (ConfigFile* f = File(filename, false)) f->VX_RemoveValue(section, key);
}

void PDataManager::VX_RemoveSection(const std::string& filename, const std::string& section) {
    if (ConfigFile* f = File(filename, false)) f->VX_RemoveSection(section);
}

void PDataManager::VX_Save(const std::string& filename) {
    if (ConfigFile* f = File(filename, false)) {
        MakeLocalFolder();
        f->VX_Save();
    }
}

void PDataManager::VX_SaveAll() {
    if (!m_DicPersistentData.empty()) MakeLocalFolder();
    for (auto& [name, file] : m_DicPersistentData) file->VX_Save();
}

void PDataManager::VX_DeleteFile(const std::string& filename) {
    if (!IsAllowedName(filename)) return;
    std::string path = GlobalPath::LocalPath() + filename;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && !std::filesystem::remove(path, ec))
        Debugger::VX_Error(fmt::format("PDataManager: cannot delete {0}: {1}", path, ec.message()));
}

void PDataManager::VX_OnStart() { MakeLocalFolder(); }

void PDataManager::OnApplicationPause(bool state) {
    if (state) VX_SaveAll();
}

void PDataManager::VX_OnReset() { m_DicPersistentData.clear(); }

std::string PDataManager::ToString() const {
    std::string out = fmt::format("PDataManager  count:{0} \n", m_DicPersistentData.size());
    for (const auto& [name, file] : m_DicPersistentData) out += fmt::format("\t {0} \n", name);
    return out;
}

void PDataManager::Describe(Pellor::Class<PDataManager>& c) {
    c.Module("Varnix")
        .Implements<IOnStart, IOnApplicationPause, IOnApplicationQuit, IOnReset>()
        .Method<&PDataManager::VX_GetInstance>("GetInstance")
        .Method<&PDataManager::VX_SetValue>("SetValue")
        .Method<&PDataManager::VX_GetValue>("GetValue")
        .Method<&PDataManager::VX_RemoveValue>("RemoveValue")
        .Method<&PDataManager::VX_RemoveSection>("RemoveSection")
        .Method<&PDataManager::VX_Save>("Save")
        .Method<&PDataManager::VX_SaveAll>("SaveAll")
        .Method<&PDataManager::VX_DeleteFile>("DeleteFile")
        .Method<&PDataManager::VX_OnStart>("OnStart")
        .Method<&PDataManager::OnApplicationPause>("OnApplicationPause")
        .Method<&PDataManager::OnApplicationQuit>("OnApplicationQuit")
        .Method<&PDataManager::VX_OnReset>("OnReset")
        .Method<&PDataManager::ToString>("ToString");
}
PELLOR_DEFINE_CLASS(PDataManager)

}  // namespace Varnix
