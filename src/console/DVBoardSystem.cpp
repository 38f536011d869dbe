#include "console/DVBoardSystem.h"

#include <fmt/format.h>
#include <imgui.h>
#include <malloc.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "binding/ScriptState.h"
#include "console/ConsoleView.h"
#include "core/collections/ListPool.h"
#include "core/collections/NCollector.h"
#include "core/data/ConfigFile.h"
#include "core/data/PDataManager.h"
#include "core/log/Debugger.h"
#include "core/log/FileWriter.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "core/util/Text.h"
#include "engine/device/Device.h"
#include "engine/object/Transform.h"
#include "engine/object/Value.h"
#include "network/ProtocalData.h"
#include "network/UdpNetWriter.h"
#include "resources/AssetSystem.h"
#include "resources/IEntityHnadle.h"
#include "scripting/LuaFramework.h"
#include "ui/base/IUIUpdate.h"
#include "ui/richtext/TextToken.h"

namespace Varnix {

namespace {
constexpr const char* kPrefFile = "dw_p_file";
constexpr const char* kPrefTarget = "dw_p_idpe";
constexpr const char* kDefaultTarget = "127.0.0.1:6789";

// The writers made here live to the end of the process, as the logger keeps pointers to them.
std::vector<std::unique_ptr<IWriter>>& Writers() {
    static auto* writers = new std::vector<std::unique_ptr<IWriter>>();
    return *writers;
}

void Keep(std::unique_ptr<IWriter> w) {
    Debugger::VX_GetInstance()->logger().VX_AddWriter(w.get());
    Writers().push_back(std::move(w));
}

bool Blank(const std::string& s) { return Text::Trim(s).empty(); }
}  // namespace

void DVBoardSystem::VX_DrawDetail(const Pellor::Rect&) {
    struct Tab {
        const char* caption;
        int id;
    };
    static const Tab kTabs[] = {{"System Info", TAG_INFO},
                                {"Time Frame", TAG_TIMEFRAME},
                                {"GC Options", TAG_GC},
                                {"GLobal Settings", TAG_GLOBAL_SETTING},
                                {"User Settings", TAG_USER_SETTING},
                                {"PData Info", TAG_PDATA},
                                {"Pool Cache", TAG_PCACHE},
                                {"Debug Writer", TAG_DWRITER},
                                {"Console Settings", TAG_CONSOLE}};
    for (const Tab& t : kTabs)
        if (ConsoleView::VX_LayoutButton(t.caption, 40)) m_CurrentTag = t.id;
}

void DVBoardSystem::VX_DrawInfo(const Pellor::Rect&) {
    switch (m_CurrentTag) {
        case TAG_INFO:
            VX_DrawTagInfo();
            break;
        case TAG_GC:
            VX_DrawTagGC();
            break;
        case TAG_GLOBAL_SETTING:
            VX_DrawGlobalSettings();
            break;
        case TAG_USER_SETTING:
            VX_DrawUserSettings();
            break;
        case TAG_PDATA:
            VX_DrawPDataInfo();
            break;
        case TAG_PCACHE:
            VX_DrawPoolCache();
            break;
        case TAG_DWRITER:
            VX_DrawDebugWriter();
            break;
        case TAG_TIMEFRAME:
            VX_DrawTimeFrame();
            break;
        case TAG_CONSOLE:
            VX_DrawConsole();
            break;
        default:
            break;
    }
}

void DVBoardSystem::VX_DrawTagInfo() {
    ConsoleView::VX_Space(4);
    std::string text = fmt::format(
        "AppPath:{0}\nShippedAssetsPath:{1}\nPersistentPath:{2}\nDeviceModel: {3}\nDeviceIMEI: {4}\nDeviceOS: {5}\n"
        "Battery: {6}\nBatteryStatus: {7}",
        GlobalPath::AppPath(), GlobalPath::ShippedAssetsPath(), GlobalPath::PersistentPath(),
        GlobalSettings::DeviceModel(), GlobalSettings::DeviceIMEI(), GlobalSettings::DeviceOS(),
        Pellor::ToText(Pellor::Value(GlobalSettings::BatteryValue())), GlobalSettings::BatteryStatus());
    ConsoleView::VX_TextArea("sysinfo", text);
}

void DVBoardSystem::VX_DrawTimeFrame() {
    ConsoleView::VX_Space(4);
    ConsoleView::VX_Label(fmt::format("Run Frame: {0}", GTime::FrameRate()));
    for (int rate : {120, 60, 45, 30, 15}) {
        if (ConsoleView::VX_Button(fmt::format("{0} FPS", rate), 120, 40)) GTime::setFrameRate(rate);
    }
    ConsoleView::VX_Space(4);
    ConsoleView::VX_Label("Time Scale: " + Pellor::ToText(Pellor::Value(GTime::TimeScale())));
    float scale = GTime::TimeScale();
    ImGui::SetNextItemWidth(-FLT_MIN);
    // Only a moved slider writes: an untouched one leaves a scale set elsewhere alone.
    if (ImGui::SliderFloat("##timescale", &scale, 0.0f, 2.0f)) GTime::setTimeScale(scale);
}

void DVBoardSystem::VX_DrawTagGC() {
    ConsoleView::VX_Space(4);
    // Assets are shared: an unreferenced one is freed the moment its last holder lets go,
    // so there is nothing further to unload here.
    (void)ConsoleView::VX_Button("GC UnusedRes", 120, 40);
    ConsoleView::VX_Space(4);
    if (ConsoleView::VX_Button("GC Package", 120, 40)) AssetSystem::VX_GetInstance()->VX_ClearAll(false);
    ConsoleView::VX_Space(4);
    // The host has no collector: freed heap memory is handed back to the system instead.
    if (ConsoleView::VX_Button("GC C++", 120, 40)) malloc_trim(0);
    ConsoleView::VX_Space(4);
    if (ConsoleView::VX_Button("GC Lua", 120, 40)) {
        LuaFramework* lua = LuaFramework::VX_GetInstance();
        if (lua->isInited()) lua->VX_LuaGC();
    }
}

std::string DVBoardSystem::VX_MaskSecrets(const std::string& settingsText) {
    std::istringstream in(settingsText);
    std::string out, line;
    bool first = true;
    while (std::getline(in, line)) {
        if (!first) out += '\n';
        first = false;
        for (const char* key : {"ENC_KEY", "RES_BKEY"}) {
            std::string k = key;
            if (line.size() > k.size() && line.compare(0, k.size(), k) == 0 &&
                Text::Trim(std::string_view(line).substr(k.size())).starts_with("=")) {
                line = k + "=******";
                break;
            }
        }
        out += line;
    }
    if (!settingsText.empty() && settingsText.back() == '\n') out += '\n';
    return out;
}

void DVBoardSystem::VX_DrawGlobalSettings() {
    if (ConfigFile* config = GlobalSettings::GlobalConfig())
        ConsoleView::VX_TextArea("global", VX_MaskSecrets(config->VX_Serialize()));
}

void DVBoardSystem::VX_DrawUserSettings() {
    ConfigFile* config = GlobalSettings::UserConfig();
    if (ConsoleView::VX_LayoutButton("Clear", 60) && config) {
        config->VX_Clean();
        config->VX_Save();
    }
    if (config) ConsoleView::VX_TextArea("user", VX_MaskSecrets(config->VX_Serialize()));
}

void DVBoardSystem::VX_DrawPDataInfo() {
    if (GlobalSettings::UserConfig()) ConsoleView::VX_Label(PDataManager::VX_GetInstance()->ToString());
}

void DVBoardSystem::VX_DrawPoolCache() {
    const std::string labels[] = {
        fmt::format("ProtocalData: {0}", ProtocalData::StaticBufferCount()),
        fmt::format("ListPool<TextToken>: {0}", ListPool<TextToken>::Count()),
        fmt::format("DictionaryPool<Transform,IUIUpdate>: {0}",
                    DictionaryPool<Pellor::Transform*, IUIUpdate*>::Count()),
        fmt::format("DictionaryPool<string,IUIUpdate>: {0}", DictionaryPool<std::string, IUIUpdate*>::Count()),
        fmt::format("QueuePool<IUIUpdate>: {0}", QueuePool<IUIUpdate*>::Count()),
        fmt::format("NCollector<IEntityHnadle>: {0}", NCollector<EntityRef>::StaticBufferCount()),
    };
    for (size_t i = 0; i < std::size(labels); ++i) {
        if (i > 0) ConsoleView::VX_Space(10);
        ConsoleView::VX_Label(labels[i]);
    }
}

std::vector<IWriter*> DVBoardSystem::VX_MadeWriters() {
    std::vector<IWriter*> out;
    for (const auto& w : Writers()) out.push_back(w.get());
    return out;
}

void DVBoardSystem::VX_AddFileWriter(const std::string& file) {
    if (Blank(file)) return;
    std::filesystem::path path(file);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && path.has_parent_path() &&
        !std::filesystem::exists(path.parent_path(), ec)) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) throw std::runtime_error("cannot make the folder " + path.parent_path().string() + ": " + ec.message());
    }
    Keep(std::make_unique<FileWriter>(file));
}

void DVBoardSystem::VX_AddUdpWriter(const std::string& target) {
    if (Blank(target)) return;
    std::vector<std::string> parts = GHelper::VX_SplitStringWithCount(target, 2, ':');
    while (parts.size() < 2) parts.emplace_back();
    int32_t port = 0;
    if (!Text::TryParseInt(Text::Trim(parts[1]), port))
        throw std::invalid_argument("not a port number: \"" + parts[1] + "\"");
    auto writer = std::make_unique<UdpNetWriter>(parts[0], port);
    writer->VX_Write(
        fmt::format("\n\n\n------------------Start UPD Console:[{0}]------------------\n", GTime::DateHMS()));
    Keep(std::move(writer));
}

void DVBoardSystem::VX_DrawDebugWriter() {
    std::string file = Pellor::Device::GetPreference(kPrefFile, "");
    std::string target = Pellor::Device::GetPreference(kPrefTarget, kDefaultTarget);
    ConsoleView::VX_SetTint(ConsoleView::kWhite);
    bool changed = false;
    try {
        if (ConsoleView::VX_Button("Set File Writer", 120, 40)) VX_AddFileWriter(file);
        ImGui::SameLine();
        changed |= ConsoleView::VX_TextField("dw_file", file);
        if (ConsoleView::VX_Button("Set UDP Writer", 120, 40)) VX_AddUdpWriter(target);
        ImGui::SameLine();
        changed |= ConsoleView::VX_TextField("dw_target", target);
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
        return;
    }
    if (changed) {
        Pellor::Device::SetPreference(kPrefFile, file);
        Pellor::Device::SetPreference(kPrefTarget, target);
        Pellor::Device::SavePreferences();
    }
}

void DVBoardSystem::VX_DrawConsole() {
    if (ConsoleView::VX_Button("Hide", 120, 40)) Debugger::IsActive = false;
    ConsoleView::VX_Space(10);
    if (ConsoleView::VX_Button("Pin", 120, 40)) GlobalSettings::VX_SetUserValue("DEBUG", "PIN_CONSOLE", "1");
    ConsoleView::VX_Space(10);
    if (ConsoleView::VX_Button("UnPin", 120, 40)) GlobalSettings::VX_SetUserValue("DEBUG", "PIN_CONSOLE", "0");
}

}  // namespace Varnix
