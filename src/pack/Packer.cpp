#include "pack/Packer.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "binding/ScriptState.h"
#include "core/data/ConfigFile.h"
#include "core/settings/GlobalSettings.h"
#include "core/util/FolderDigest.h"
#include "core/util/GHelper.h"
#include "core/util/Text.h"
#include "engine/assets/Asset.h"
#include "engine/assets/BuiltinResources.h"
#include "engine/assets/JsonAsset.h"
#include "engine/assets/Model.h"
#include "engine/assets/OrderedJson.h"
#include "engine/assets/PackageManifest.h"
#include "engine/assets/PackageStream.h"
#include "engine/assets/PackageWriter.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/object/Scene.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "pack/Zip.h"
#include "ui/base/UIUpdateGroup.h"

namespace Varnix::Pack {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A refused project: the message names the file and the field.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void Refuse(const std::string& message) { throw Refusal(message); }

// The value-type scripts, in the order the script host runs them after "Main.lua".
constexpr const char* kBaseScripts[] = {"Mathf",     "Vector3", "Quaternion", "Vector2",    "Vector4",
                                        "Color",     "Ray",     "Bounds",     "RaycastHit", "Touch",
                                        "LayerMask", "Plane",   "typeof",     "ValueType",  "BindingFlags"};
constexpr const char* kSettingsFiles[] = {"settings.ini", "appsettings.ini", "vdsettings.ini", "rwsettings.ini"};
constexpr const char* kCheckSettings = "rwsettings.ini";  // read only in the check mode
constexpr std::string_view kAssetExtensions[] = {".json", ".png", ".jpg", ".glb", ".gltf",
                                                 ".wav",  ".ogg", ".ttf", ".glsl"};
constexpr std::string_view kVideoExtensions[] = {".mp4", ".webm", ".ogv"};
constexpr const char* kManifestPackage = "BundleAssets";
constexpr const char* kShaderPackage = "shader_package";
constexpr const char* kManifestAsset = "PackageManifest";
constexpr const char* kTableFile = "assettable.asset";
constexpr const char* kVersionFile = "res_version.txt";
constexpr const char* kFontFile = "Fonts/DejaVuSans.ttf";
constexpr const char* kAbsent = "\x01";  // no INI value is a lone control character

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool OneOf(std::string_view ext, std::span<const std::string_view> list) {
    return std::find(list.begin(), list.end(), ext) != list.end();
}

Bytes ReadBytes(const fs::path& path, const std::string& label) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Refuse(fmt::format("{0}: cannot be read", label));
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) Refuse(fmt::format("{0}: cannot be read", label));
    return bytes;
}

bool IsHidden(const fs::path& rel) {
    for (const auto& part : rel)
        if (!part.empty() && part.string()[0] == '.') return true;
    return false;
}

// The regular files under a folder, as relative paths with "/", in name order; hidden
// files (".DS_Store", editors' leftovers) are not part of a project.
std::vector<std::string> FilesUnder(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return out;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        fs::path rel = it->path().lexically_relative(root);
        if (!IsHidden(rel)) out.push_back(rel.generic_string());
    }
    if (ec) Refuse(fmt::format("{0}: cannot be read: {1}", root.string(), ec.message()));
    std::sort(out.begin(), out.end());
    return out;
}

// Names become asset-table lines ("type;alias;path") and file names: nothing that would
// split a line or a field, and no blanks that the reader's trimming would drop.
void CheckName(const std::string& label, const std::string& name) {
    bool bad = name.empty() || name.find(';') != std::string::npos || name == "." || name == ".." ||
               std::isspace(static_cast<unsigned char>(name.front())) ||
               std::isspace(static_cast<unsigned char>(name.back()));
    for (unsigned char c : name) bad = bad || c < 0x20 || c == 0x7F;
    if (bad)
        Refuse(
            fmt::format("{0}: the name \"{1}\" cannot be listed in the asset table (empty, blanks at an end, "
                        "\";\" or a control character)",
                        label, name));
}

// ---- settings ----------------------------------------------------------------------------

struct Settings {
    std::string mode = "base";
    int32_t encKey = 0;
    int32_t resBKey = 0;
    std::string assetVersion;
    std::vector<std::pair<std::string, Bytes>> files;  // copied into the application as given
};

std::string IniValue(const ConfigFile& c, const char* key) { return c.VX_GetString("APP", key, kAbsent); }

// INS_MODE, ENC_KEY and RES_BKEY of one file, checked; absent keys stay absent.
struct Keys {
    std::optional<std::string> mode;
    std::optional<int32_t> encKey, resBKey;
    std::optional<std::string> assetVersion;
};

Keys ReadKeys(const std::string& file, const Bytes& raw) {
    Bytes b = raw;
    if (!GlobalSettings::IsPlainSettings(b))
        GHelper::VX_BytesKey(b, static_cast<uint32_t>(GlobalSettings::ConfigEncBKey()));
    size_t skip = b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    ConfigFile c;
    c.VX_OpenString(std::string(b.begin() + static_cast<std::ptrdiff_t>(skip), b.end()));
    Keys k;
    std::string mode = IniValue(c, "INS_MODE");
    if (mode != kAbsent) {
        if (mode.empty()) mode = "base";
        if (mode != "base" && mode != "raw" && mode != "net" && mode != "obb")
            Refuse(fmt::format("{0}: APP.INS_MODE: \"{1}\" is none of base, raw, net and obb", file, mode));
        k.mode = mode;
    }
    auto integer = [&](const char* key, std::optional<int32_t>& out) {
        std::string v = IniValue(c, key);
        if (v == kAbsent) return;
        int32_t n = 0;
        if (!Text::Trim(v).empty() && !Text::TryParseInt(v, n))
            Refuse(fmt::format("{0}: APP.{1}: \"{2}\" is not a whole 32-bit number", file, key, v));
        out = n;
    };
    integer("ENC_KEY", k.encKey);
    integer("RES_BKEY", k.resBKey);
    std::string version = IniValue(c, "ASSET_VERSION");
    if (version != kAbsent) {
        // The install compares resource versions as whole 32-bit decimals.
        std::string v = Text::Trim(version);
        int32_t n = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (!v.empty() && (ec != std::errc() || end != v.data() + v.size()))
            Refuse(
                fmt::format("{0}: APP.ASSET_VERSION: \"{1}\" is not a whole 32-bit number, as the install "
                            "compares resource versions",
                            file, version));
        k.assetVersion = v;
    }
    return k;
}

Settings ReadSettings(const fs::path& project) {
    Settings s;
    std::optional<Keys> check;
    for (const char* file : kSettingsFiles) {
        fs::path path = project / file;
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            if (std::string_view(file) == "settings.ini") Refuse("settings.ini: missing: a project needs its settings");
            continue;
        }
        Bytes bytes = ReadBytes(path, file);
        Keys k = ReadKeys(file, bytes);
        s.files.emplace_back(file, std::move(bytes));
        if (std::string_view(file) == kCheckSettings) {
            check = k;
            continue;
        }
        // A key read later replaces the same key read earlier, as at run time.
        if (k.mode) s.mode = *k.mode;
        if (k.encKey) s.encKey = *k.encKey;
        if (k.resBKey) s.resBKey = *k.resBKey;
        if (k.assetVersion) s.assetVersion = *k.assetVersion;
    }
    // The check mode reads rwsettings.ini last: keys that differ there would read the
    // application with other keys than it was packed with.
    if (check) {
        auto differs = [&](const char* key, bool d) {
            if (d)
                Refuse(
                    fmt::format("{0}: APP.{1}: differs from the other settings files, so the check mode would "
                                "read the application with other keys than it was packed with",
                                kCheckSettings, key));
        };
        differs("INS_MODE", check->mode && *check->mode != s.mode);
        differs("ENC_KEY", check->encKey && *check->encKey != s.encKey);
        differs("RES_BKEY", check->resBKey && *check->resBKey != s.resBKey);
    }
    return s;
}

// ---- assets ------------------------------------------------------------------------------

struct SourceAsset {
    std::string name;     // the full name, "@" kept
    std::string package;  // the package that holds it
    std::string file;     // names it in errors: "Assets/ui/ui_view_shop.json"
    std::string ext;
    Bytes bytes;
    std::shared_ptr<const Pellor::JsonDocument> doc;  // JSON only
};

std::string Base64(const Bytes& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = uint32_t{bytes[i]} << 16;
        if (i + 1 < bytes.size()) v |= uint32_t{bytes[i + 1]} << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// A URI's %XX escapes decoded.
std::string DecodeUri(const std::string& uri) {
    std::string out;
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
            out += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

// The files a glTF text names for its buffers and pictures ("mesh.bin", "textures/a.png"),
// as paths under Assets/, each checked to stay inside that folder.
struct SideFile {
    std::string list;  // "buffers" or "images"
    size_t index;
    std::string uri;
    std::string rel;  // under Assets/
};
std::vector<SideFile> SideFilesOf(const std::string& file, const std::string& rel, const Bytes& bytes) {
    std::vector<SideFile> out;
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!json.is_object()) return out;  // the model loader says what is wrong with it
    fs::path folder = fs::path(rel).parent_path();
    for (const char* list : {"buffers", "images"}) {
        auto it = json.find(list);
        if (it == json.end() || !it->is_array()) continue;
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& entry = (*it)[i];
            if (!entry.is_object() || !entry.contains("uri") || !entry["uri"].is_string()) continue;
            std::string uri = entry["uri"].get<std::string>();
            if (uri.starts_with("data:")) continue;
            fs::path target = (folder / DecodeUri(uri)).lexically_normal();
            std::string t = target.generic_string();
            if (uri.find(':') != std::string::npos || target.is_absolute() || t.empty() || t.starts_with(".."))
                Refuse(fmt::format("{0}: {1}[{2}] refers to \"{3}\", which is not a file beside the model", file, list,
                                   i, uri));
            out.push_back({list, i, uri, t});
        }
    }
    return out;
}

// A glTF text with the files it names put inside it, so that the packed model is one file.
Bytes EmbedSideFiles(const fs::path& assets, const std::string& file, const Bytes& bytes,
                     const std::vector<SideFile>& sides) {
    if (sides.empty()) return bytes;
    auto json = nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
    for (const SideFile& f : sides) {
        std::error_code ec;
        if (!fs::is_regular_file(assets / f.rel, ec))
            Refuse(fmt::format("{0}: {1}[{2}] refers to \"{3}\", which is missing (Assets/{4})", file, f.list, f.index,
                               f.uri, f.rel));
        Bytes data = ReadBytes(assets / f.rel, "Assets/" + f.rel);
        std::string ext = Lower(fs::path(f.rel).extension().string());
        std::string mime = f.list == std::string("buffers")  ? "application/octet-stream"
                           : ext == ".png"                   ? "image/png"
                           : ext == ".jpg" || ext == ".jpeg" ? "image/jpeg"
                                                             : "application/octet-stream";
        json[f.list][f.index]["uri"] = "data:" + mime + ";base64," + Base64(data);
    }
    std::string text = json.dump();
    return Bytes(text.begin(), text.end());
}

std::vector<SourceAsset> ReadAssets(const fs::path& project) {
    std::vector<SourceAsset> assets;
    std::unordered_map<std::string, std::string> fileOf;  // asset name -> file
    std::vector<std::string> files = FilesUnder(project / "Assets");
    // The files that glTF texts name are parts of those models; one that is an asset by
    // its own name and place stays one as well.
    std::unordered_map<std::string, std::vector<SideFile>> sidesOf;
    std::unordered_set<std::string> parts;
    for (const std::string& rel : files)
        if (Lower(fs::path(rel).extension().string()) == ".gltf") {
            std::vector<SideFile> sides =
                SideFilesOf("Assets/" + rel, rel, ReadBytes(project / "Assets" / rel, "Assets/" + rel));
            for (const SideFile& f : sides) parts.insert(f.rel);
            sidesOf[rel] = std::move(sides);
        }
    for (const std::string& rel : files) {
        std::string file = "Assets/" + rel;
        if (parts.contains(rel)) {
            fs::path p(rel);
            if (std::distance(p.begin(), p.end()) > 2 || !OneOf(Lower(p.extension().string()), kAssetExtensions) ||
                Lower(p.extension().string()) == ".gltf")
                continue;
        }
        fs::path p(rel);
        std::vector<std::string> parts;
        for (const auto& part : p) parts.push_back(part.string());
        if (parts.size() > 2)
            Refuse(fmt::format("{0}: too deep: an asset is Assets/NAME.EXT or Assets/PACKAGE/NAME.EXT", file));
        SourceAsset a;
        a.ext = Lower(p.extension().string());
        if (!OneOf(a.ext, kAssetExtensions))
            Refuse(
                fmt::format("{0}: \"{1}\" is not an asset's extension (json, png, jpg, glb, gltf, wav, ogg, ttf, glsl)",
                            file, p.extension().string()));
        a.name = p.stem().string();
        CheckName(file, a.name);
        a.package = parts.size() == 2 ? parts[0] : a.name.substr(0, a.name.find('@'));
        // Shaders are looked up in the shader package by the last part of their names.
        if (parts.size() == 1 && a.ext == ".glsl") a.package = kShaderPackage;
        CheckName(file, a.package);
        if (a.package == kManifestPackage)
            Refuse(fmt::format("{0}: the package name \"{1}\" is the manifest's", file, a.package));
        a.file = file;
        if (auto [it, fresh] = fileOf.emplace(a.name, file); !fresh)
            Refuse(fmt::format("{0}: the asset name \"{1}\" is already taken by {2}", file, a.name, it->second));
        a.bytes = ReadBytes(project / "Assets" / p, file);
        if (a.ext == ".gltf") a.bytes = EmbedSideFiles(project / "Assets", file, a.bytes, sidesOf[rel]);
        if (a.ext == ".json") {
            std::string error;
            a.doc = Pellor::JsonAsset::Parse(a.bytes, error);
            if (!a.doc) Refuse(fmt::format("{0}: {1}", file, error));
        }
        assets.push_back(std::move(a));
    }
    return assets;
}

bool IsImage(const std::string& ext) { return ext == ".png" || ext == ".jpg"; }
bool IsModel(const std::string& ext) { return ext == ".glb" || ext == ".gltf"; }

bool IsSound(const std::string& ext) { return ext == ".wav" || ext == ".ogg"; }

// How the engine builds the asset when it is loaded.
Pellor::AssetKind KindOf(const SourceAsset& a) {
    if (IsModel(a.ext)) return Pellor::AssetKind::Model;
    if (a.doc) return Pellor::JsonAsset::IsData(*a.doc) ? Pellor::AssetKind::Data : Pellor::AssetKind::Template;
    if (IsImage(a.ext)) return Pellor::AssetKind::Texture;
    if (IsSound(a.ext)) return Pellor::AssetKind::Audio;
    if (a.ext == ".glsl") return Pellor::AssetKind::Shader;
    return Pellor::AssetKind::Bytes;
}

// Builds every JSON asset through the class registry, as the engine's loader will, with
// references resolved among the project's assets; notes which packages refer to which.
class Checker {
public:
    explicit Checker(const std::vector<SourceAsset>& assets) : m_Assets(assets) {
        for (size_t i = 0; i < assets.size(); ++i) m_ByName.emplace(assets[i].name, i);
    }

    void CheckAll() {
        for (const SourceAsset& a : m_Assets)
            if ((a.doc || IsModel(a.ext) || IsSound(a.ext) || a.ext == ".glsl") && !Build(a))
                Refuse(m_Failure.empty() ? a.file + ": cannot be loaded" : m_Failure);
    }

    // Writes into each template the element lists of its UI groups, as the run time reads
    // them: references from the template's root to the keyed elements of each group.
    void FillGroupLists(std::vector<SourceAsset>& assets) {
        for (SourceAsset& a : assets) {
            if (!a.doc || Pellor::JsonAsset::IsData(*a.doc)) continue;
            auto built = m_Built.find(a.name);
            auto* tmpl = built == m_Built.end() ? nullptr : dynamic_cast<Pellor::Template*>(built->second.get());
            Pellor::SceneObject* root = tmpl ? tmpl->root() : nullptr;
            if (!root) continue;
            std::vector<Pellor::Component*> groups;
            root->GetComponentsInChildren(UIUpdateGroup::StaticClass(), true, groups);
            if (groups.empty()) continue;
            auto json = Pellor::ParseOrderedJson(
                std::string_view(reinterpret_cast<const char*>(a.bytes.data()), a.bytes.size()));
            for (Pellor::Component* c : groups) {
                auto* group = static_cast<UIUpdateGroup*>(c);
                std::vector<Pellor::Ref<Pellor::Object>> list;
                UIUpdateTools::VX_BuildUpdateList(group, list);
                nlohmann::ordered_json refs = nlohmann::ordered_json::array();
                for (const auto& ref : list) {
                    auto* element = static_cast<Pellor::Component*>(ref.Get());
                    const Pellor::ClassInfo& cls = element->GetClass();
                    // Referred to by child positions, so that unnamed elements and siblings of
                    // one name resolve; the loader takes the first component of a type.
                    if (element->sceneObject()->GetComponent(cls) != element)
                        Refuse(
                            fmt::format("{0}: the keyed element \"{1}\" at {2} cannot be referred to: its "
                                        "object has another {3} before it; give each its own object",
                                        a.file, static_cast<IUIUpdate*>(dynamic_cast<IUIUpdate*>(element))->updateKey(),
                                        FieldPath(root, element->transform()), cls.name()));
                    nlohmann::ordered_json positions = nlohmann::ordered_json::array();
                    for (int index : ChildIndexPath(root, element->transform())) positions.push_back(index);
                    refs.push_back({{"object", positions}, {"component", cls.name()}});
                }
                nlohmann::ordered_json* node = &json;
                for (int index : ChildIndexPath(root, group->transform())) node = &(*node)["children"][index];
                int same = 0;
                for (Pellor::Component* k : group->sceneObject()->components()) {
                    if (k == group) break;
                    if (&k->GetClass() == &group->GetClass()) ++same;
                }
                for (auto& comp : (*node)["components"])
                    if (comp.value("type", "") == group->GetClass().name() && same-- == 0) {
                        comp["m_ListUpdateUI"] = refs;
                        break;
                    }
            }
            std::string text = json.dump(1);
            a.bytes.assign(text.begin(), text.end());
        }
    }

    // Where an object is written in its template, as messages name fields: "children[1].children[0]",
    // "the root" for the root.
    static std::string FieldPath(Pellor::SceneObject* root, Pellor::Transform* t) {
        std::string path;
        for (int index : ChildIndexPath(root, t))
            path += fmt::format("{0}children[{1}]", path.empty() ? "" : ".", index);
        return path.empty() ? "the root" : path;
    }
    static std::vector<int> ChildIndexPath(Pellor::SceneObject* root, Pellor::Transform* t) {
        std::vector<int> path;
        for (; t && t != root->transform(); t = t->parent()) path.insert(path.begin(), t->GetSiblingIndex());
        return path;
    }

    // Package name to the packages its assets refer to.
    const std::map<std::string, std::set<std::string>>& dependencies() const { return m_Deps; }

    ~Checker() {
        // Templates destroy their hidden trees; let the scene free them now.
        m_Built.clear();
        Pellor::Scene::Get().FlushDestroyed();
    }

private:
    std::shared_ptr<Pellor::Object> Resolve(const std::string& name, const std::string& fromPackage) {
        auto it = m_ByName.find(name);
        if (it == m_ByName.end()) return nullptr;
        const SourceAsset& a = m_Assets[it->second];
        if (a.package != fromPackage) m_Deps[fromPackage].insert(a.package);
        if (m_Building.contains(a.name)) {
            m_Cycle = true;
            return nullptr;
        }
        return Build(a);
    }

    std::shared_ptr<Pellor::Object> Build(const SourceAsset& a) {
        if (auto it = m_Built.find(a.name); it != m_Built.end()) return it->second;
        std::shared_ptr<Pellor::Object> made;
        if (IsModel(a.ext)) {
            // Loaded as the player will load it, so that a broken model never ships.
            std::string error;
            made = Pellor::Model::Load(a.name, a.bytes, error);
            if (!made) {
                if (m_Failure.empty()) m_Failure = fmt::format("{0}: {1}", a.file, error);
                return nullptr;
            }
        } else if (!a.doc) {
            // What a reference to this file will meet at run time: a texture for a picture,
            // a clip for a sound, a shader for its source, the bytes for anything else.
            if (IsImage(a.ext)) {
                // Of the picture's size, so that sprites cut from it are checked against it.
                int w = 1, h = 1;
                Pellor::Texture2D::PictureSize(a.bytes, w, h);
                made = std::make_shared<Pellor::Texture2D>(w, h);
            } else if (IsSound(a.ext)) {
                // Decoded once, as the player will, so that a sound that cannot be played never ships.
                std::string error;
                made = Pellor::AudioClip::Decode(a.name, a.bytes, error);
                if (!made) Refuse(fmt::format("{0}: {1}", a.file, error));
            } else if (a.ext == ".glsl") {
                std::string error;
                std::string text(a.bytes.begin(), a.bytes.end());
                made = Pellor::Shader::FromSource(a.name, text, error);
                if (!made) Refuse(fmt::format("{0}: {1}", a.file, error));
            } else {
                made = std::make_shared<Pellor::BytesAsset>(a.bytes);
            }
            made->setName(a.name);
        } else {
            m_Building.insert(a.name);
            Pellor::JsonAsset::Source source;
            source.name = a.name;
            source.file = a.file;
            source.resolve = [this, package = a.package](std::string_view n) {
                return Resolve(std::string(n), package);
            };
            std::string error;
            made = Pellor::JsonAsset::Build(*a.doc, source, error);
            m_Building.erase(a.name);
            if (!made) {
                // The innermost failure names the file and field at fault.
                if (m_Failure.empty()) m_Failure = m_Cycle ? error + " (the references lead back to it)" : error;
                return nullptr;
            }
        }
        m_Built.emplace(a.name, made);
        return made;
    }

    const std::vector<SourceAsset>& m_Assets;
    std::unordered_map<std::string, size_t> m_ByName;
    std::unordered_map<std::string, std::shared_ptr<Pellor::Object>> m_Built;
    std::unordered_set<std::string> m_Building;
    std::map<std::string, std::set<std::string>> m_Deps;
    std::string m_Failure;
    bool m_Cycle = false;
};

// ---- built-in resources ----------------------------------------------------------------

struct BuiltinFile {
    std::string rel;  // inside the built-in folder
    Bytes bytes;
};

// The project's Builtin/ files, each checked; JSON loads as the player's built-in
// resources will, the project's folder before the program's.
std::vector<BuiltinFile> ReadBuiltin(const fs::path& project, const std::string& programFolder) {
    std::vector<BuiltinFile> out;
    fs::path root = project / "Builtin";
    std::vector<std::string> files = FilesUnder(root);
    for (const std::string& rel : files) {
        std::string file = "Builtin/" + rel;
        std::string ext = Lower(fs::path(rel).extension().string());
        if (!OneOf(ext, kAssetExtensions) && !OneOf(ext, kVideoExtensions) && ext != ".lua")
            Refuse(fmt::format("{0}: \"{1}\" is not a built-in resource's extension", file,
                               fs::path(rel).extension().string()));
        out.push_back({rel, ReadBytes(root / rel, file)});
    }
    std::vector<std::string> saved = Pellor::BuiltinResources::Folders();
    Pellor::BuiltinResources::SetFolders({root.string(), programFolder});
    std::string failure;
    for (const BuiltinFile& f : out) {
        if (Lower(fs::path(f.rel).extension().string()) != ".json") continue;
        std::string file = "Builtin/" + f.rel;
        std::string error;
        auto doc = Pellor::JsonAsset::Parse(f.bytes, error);
        if (!doc) {
            failure = fmt::format("{0}: {1}", file, error);
            break;
        }
        Pellor::JsonAsset::Source source{fs::path(f.rel).stem().string(), file,
                                         [](std::string_view n) { return Pellor::BuiltinResources::Load(n); }};
        if (!Pellor::JsonAsset::Build(*doc, source, error)) {
            failure = error;
            break;
        }
    }
    Pellor::BuiltinResources::SetFolders(saved);
    Pellor::Scene::Get().FlushDestroyed();
    if (!failure.empty()) Refuse(failure);
    return out;
}

// ---- output ------------------------------------------------------------------------------

void WriteSynced(const fs::path& path, const Bytes& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Refuse(fmt::format("cannot write {0}: {1}", path.string(), std::strerror(errno)));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == bytes.size() && ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    if (!ok) Refuse(fmt::format("cannot write {0}: {1}", path.string(), std::strerror(err)));
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// One file of the resource folder (laid out as the persistent folder's), with what the
// asset table says of it.
struct ResourceFile {
    std::string rel;  // "BundleAssets/hero", "Runtimes/Lua/work/game.lua"
    int type;         // 1 package, 2 script
    std::string origin;
    Bytes bytes;
};

std::string FileName(const std::string& rel) { return fs::path(rel).filename().string(); }

// The output folder, made anew beside its final place and renamed over it at the end.
class Output {
public:
    Output(const fs::path& project, const std::string& output) {
        if (output.empty()) Refuse("no output folder given");
        m_Final = fs::absolute(output).lexically_normal();
        if (m_Final.filename().empty()) m_Final = m_Final.parent_path();
        std::error_code ec;
        fs::path proj = fs::weakly_canonical(fs::absolute(project), ec);
        fs::path fin = fs::weakly_canonical(m_Final, ec);
        auto rel = proj.lexically_relative(fin);
        if (!rel.empty() && *rel.begin() != "..")
            Refuse(fmt::format("{0}: the output would replace the project", m_Final.string()));
        // Pack replaces only what looks like its own output: a mistyped -o must not empty
        // some other folder.
        if (fs::exists(m_Final, ec)) {
            if (!fs::is_directory(m_Final, ec))
                Refuse(fmt::format("{0}: exists and is not a folder", m_Final.string()));
            bool empty = fs::is_empty(m_Final, ec);
            bool ours = fs::is_directory(m_Final / "shipped", ec) && fs::is_regular_file(m_Final / "app.zip", ec);
            if (!empty && !ours)
                Refuse(fmt::format("{0}: exists and is not an application folder; pack replaces only its own output",
                                   m_Final.string()));
        }
        fs::create_directories(m_Final.parent_path(), ec);
        std::string pattern = (m_Final.parent_path() / ("." + m_Final.filename().string() + ".pack-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            Refuse(fmt::format("{0}: cannot make a folder beside it: {1}", m_Final.string(), std::strerror(errno)));
        m_Temp = pattern;
    }
    ~Output() {
        std::error_code ec;
        if (!m_Temp.empty()) fs::remove_all(m_Temp, ec);
    }
    const fs::path& temp() const { return m_Temp; }

    void Commit() {
        std::error_code ec;
        fs::permissions(m_Temp,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        ec);
        fs::path old;
        if (fs::exists(m_Final, ec)) {
            old = m_Temp;
            old += ".old";
            fs::rename(m_Final, old, ec);
            if (ec) Refuse(fmt::format("{0}: cannot be replaced: {1}", m_Final.string(), ec.message()));
        }
        fs::rename(m_Temp, m_Final, ec);
        if (ec) {
            std::error_code back;
            if (!old.empty()) fs::rename(old, m_Final, back);
            Refuse(fmt::format("{0}: cannot be written: {1}", m_Final.string(), ec.message()));
        }
        m_Temp.clear();
        SyncFolder(m_Final.parent_path());
        if (!old.empty()) fs::remove_all(old, ec);
    }

private:
    fs::path m_Final;
    fs::path m_Temp;
};

void WriteZip(const ZipWriter& zip, const fs::path& path) {
    std::string error;
    if (!zip.Write(path.string(), error)) Refuse(error);
}

void Pack(const PackOptions& opt) {
    const fs::path project = opt.project;
    std::error_code ec;
    if (!fs::is_directory(project, ec)) Refuse(fmt::format("{0}: no such project folder", opt.project));

    Settings settings = ReadSettings(project);
    const bool raw = settings.mode == "raw";
    const int32_t key = settings.encKey;
    const int32_t ofs = raw ? settings.resBKey : 0;

    // Scripts: the game's entry, its modules, and the value-type scripts.
    std::vector<ResourceFile> resources;
    {
        std::vector<std::string> files = FilesUnder(project / "Runtimes");
        if (std::find(files.begin(), files.end(), "Main.lua") == files.end())
            Refuse("Runtimes/Main.lua: missing: the game's entry script");
        resources.push_back({"Runtimes/Main.lua", 2, "Runtimes/Main.lua",
                             ReadBytes(project / "Runtimes/Main.lua", "Runtimes/Main.lua")});
        fs::path projectBuiltinLua = project / "Builtin/Lua";
        fs::path programLua = fs::path(opt.builtinFolder) / "Lua";
        for (const char* base : kBaseScripts) {
            std::string name = std::string(base) + ".lua";
            fs::path from =
                fs::is_regular_file(projectBuiltinLua / name, ec) ? projectBuiltinLua / name : programLua / name;
            if (!fs::is_regular_file(from, ec))
                Refuse(
                    fmt::format("{0}: missing: the value-type scripts are neither in the program's built-in folder "
                                "nor in the project's Builtin/Lua/",
                                (programLua / name).string()));
            resources.push_back({"Runtimes/" + name, 2, from.string(), ReadBytes(from, from.string())});
        }
        for (const std::string& rel : files) {
            if (rel == "Main.lua") continue;
            std::string file = "Runtimes/" + rel;
            if (!Text::StartsWith(rel, "Lua/") || fs::path(rel).extension() != ".lua")
                Refuse(
                    fmt::format("{0}: not a script the host loads (Runtimes/Main.lua, Runtimes/Lua/**/*.lua)", file));
            CheckName(file, FileName(rel));
            resources.push_back({file, 2, file, ReadBytes(project / "Runtimes" / rel, file)});
        }
        // Every script compiles, or the game would stop at its load with the reason on no
        // screen: the interpreter's message names the file and the line.
        for (const ResourceFile& r : resources) {
            std::string error = Pellor::Script::ScriptState::CompileError(
                std::string_view(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()), r.rel);
            if (!error.empty()) Refuse(fmt::format("{0}: does not compile", error));
        }
    }

    // Assets: checked, then packed by package with the dependencies their references give.
    std::vector<SourceAsset> assets = ReadAssets(project);
    std::map<std::string, std::set<std::string>> deps;
    {
        Checker checker(assets);
        checker.CheckAll();
        checker.FillGroupLists(assets);
        deps = checker.dependencies();
    }
    std::map<std::string, Pellor::PackageWriter> packages;
    std::map<std::string, std::string> packageOrigin;
    for (SourceAsset& a : assets) {
        auto [it, fresh] = packages.try_emplace(a.package, a.package);
        if (fresh) packageOrigin[a.package] = a.file;
        it->second.AddAsset(a.name, KindOf(a), std::move(a.bytes));
    }
    std::vector<Pellor::PackageManifestEntry> manifest;
    manifest.push_back({kManifestPackage, {}});
    for (auto& [name, writer] : packages) {
        Pellor::PackageManifestEntry e{name, {}};
        if (auto d = deps.find(name); d != deps.end())
            for (const std::string& dep : d->second) {
                writer.AddDependency(dep);
                e.dependencies.push_back(dep);
            }
        manifest.push_back(std::move(e));
    }
    std::sort(manifest.begin(), manifest.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    {
        Pellor::PackageWriter m(kManifestPackage);
        m.AddAsset(kManifestAsset, Pellor::AssetKind::Data, Pellor::PackageManifest::Write(manifest));
        resources.push_back({std::string("BundleAssets/") + kManifestPackage, 1, "the manifest", m.Build()});
    }
    for (const auto& [name, writer] : packages)
        resources.push_back({"BundleAssets/" + name, 1, packageOrigin[name], writer.Build()});

    std::vector<BuiltinFile> builtin = ReadBuiltin(project, opt.builtinFolder);

    // The asset table is keyed by file name, and in raw mode every file of the shipped
    // folder is found by its name: two files of one name would hide one another.
    std::sort(resources.begin(), resources.end(), [](const ResourceFile& a, const ResourceFile& b) {
        return a.type != b.type ? a.type < b.type : a.rel < b.rel;
    });
    {
        std::unordered_map<std::string, std::string> taken;
        if (raw) {
            for (const auto& [file, bytes] : settings.files) taken.emplace(file, file);
            taken.emplace(kTableFile, "the asset table");
            taken.emplace(kVersionFile, "the version file");
        }
        for (const ResourceFile& r : resources)
            if (auto [it, fresh] = taken.emplace(FileName(r.rel), r.origin); !fresh)
                Refuse(fmt::format("{0}: the file name \"{1}\" is already taken by {2}", r.origin, FileName(r.rel),
                                   it->second));
    }
    for (ResourceFile& r : resources) Pellor::ScrambledPackageStream::Scramble(r.bytes, key, ofs);

    Output out(project, opt.output);
    const fs::path root = out.temp();
    const fs::path shipped = root / "shipped";
    for (const auto& [file, bytes] : settings.files) WriteSynced(shipped / file, bytes);

    Bytes version;
    if (!settings.assetVersion.empty()) {
        std::string v = settings.assetVersion + "\n";
        version.assign(v.begin(), v.end());
    }
    std::string table;
    if (raw) {
        for (const ResourceFile& r : resources) {
            table += fmt::format("{0};{1};{2}\n", r.type, FileName(r.rel), r.rel);
            WriteSynced(shipped / r.rel, r.bytes);
        }
        if (!version.empty()) WriteSynced(shipped / kVersionFile, version);
    }
    // Outside raw mode the installed files are listed by walking them; the shipped table
    // is empty.
    Bytes tableBytes(table.begin(), table.end());
    GHelper::VX_BytesKey(tableBytes, static_cast<uint32_t>(GlobalSettings::ConfigEncBKey()));
    WriteSynced(shipped / kTableFile, tableBytes);

    // The application package always holds its assets folder, so it is never an empty
    // archive (which is no file at all).
    ZipWriter app;
    app.AddFolder("assets/");
    if (!raw) {
        ZipWriter base;
        for (const ResourceFile& r : resources) base.Add(r.rel, r.bytes);
        if (!version.empty()) base.Add(kVersionFile, version);
        fs::path basePath = root / "base.zip";
        WriteZip(base, basePath);
        if (settings.mode == "base") {
            app.Add("assets/base.zip", ReadBytes(basePath, "base.zip"), ZipWriter::Method::Store);
            fs::remove(basePath, ec);
        }
    }
    WriteZip(app, root / "app.zip");

    // Built-in resources: the project's (its value-type scripts went with the scripts),
    // and the default font unless the project brings its own.
    bool ownFont = false;
    for (const BuiltinFile& f : builtin) {
        if (Text::StartsWith(f.rel, "Lua/") && fs::path(f.rel).extension() == ".lua") continue;
        ownFont = ownFont || f.rel == kFontFile;
        WriteSynced(root / "builtin" / f.rel, f.bytes);
    }
    if (!ownFont) {
        if (!fs::is_regular_file(opt.defaultFont, ec))
            Refuse(fmt::format("{0}: missing: the default font is the system's DejaVu Sans (fonts-dejavu-core)",
                               opt.defaultFont));
        WriteSynced(root / "builtin" / kFontFile, ReadBytes(opt.defaultFont, opt.defaultFont));
    }
    // The faces the default font falls back on (CJK, symbols and emoji), with their licences.
    for (const PackOptions::FallbackFont& f : opt.fallbackFonts) {
        fs::path dest = root / "builtin" / "Fonts" / f.file;
        if (fs::exists(dest, ec)) continue;  // the project brings its own
        if (!fs::is_regular_file(f.source, ec))
            Refuse(fmt::format("{0}: missing: a face of the default font ({1})", f.source, f.package));
        WriteSynced(dest, ReadBytes(f.source, f.source));
        for (const auto& [suffix, source] : f.licences)
            if (fs::is_regular_file(source, ec))
                WriteSynced(dest.parent_path() / (dest.stem().string() + suffix), ReadBytes(source, source));
    }
    fs::create_directories(root / "builtin", ec);
    // Last: the digest of everything above, which a start reads instead of hashing the folder.
    std::string digest = FolderDigest(root.string()) + "\n";
    WriteSynced(root / kFolderDigestFile, Bytes(digest.begin(), digest.end()));
    out.Commit();
}

}  // namespace

bool PackProject(const PackOptions& options, std::string& error) {
    try {
        Pack(options);
        return true;
    } catch (const Refusal& r) {
        error = r.what();
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

}  // namespace Varnix::Pack
