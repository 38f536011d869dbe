#include "core/settings/GlobalPath.h"

#include <filesystem>

namespace Varnix {

namespace {

// a + b, written out: gcc 12 warns falsely about the inlined operator+ here.
std::string Join(const std::string& a, std::string_view b) {
    std::string s;
    s.reserve(a.size() + b.size());
    s.append(a);
    s.append(b);
    return s;
}

struct Layout {
    std::string app, shipped, persistent, systemCache;
    std::string specifiResource = "Assets/Prefabs/", resource = "Prefabs/";
    std::string assetBases, rawBundle, rawScript, raw;
    std::string resPersistent, cache, bundle, script, voice, local, texture;

    void Derive() {
        assetBases = Join(app, "/AssetBases/");
        rawBundle = Join(shipped, "/BundleAssets/");
        rawScript = Join(shipped, "/Runtimes/");
        raw = Join(shipped, "/");
        resPersistent = Join(persistent, "/");
        cache = Join(persistent, "/Cache/");
        bundle = Join(persistent, "/BundleAssets/");
        script = Join(persistent, "/Runtimes/");
        voice = Join(persistent, "/Voices/");
        local = Join(persistent, "/Locals/");
        texture = Join(persistent, "/Textures/");
    }
};

// "a/b/" -> "a/b", so that the derived folders hold no doubled separator; "/" stays.
std::string Folder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

Layout& Current() {
    static Layout layout = [] {
        Layout l;
        std::error_code ec;
        std::filesystem::path cwd = std::filesystem::current_path(ec);
        const std::string here = ec ? std::string(".") : Folder(cwd.string());
        l.app = Join(here, "/app");
        l.shipped = Join(here, "/shipped");
        l.persistent = Join(here, "/persistent");
        l.systemCache = Join(here, "/cache");
        l.Derive();
        return l;
    }();
    return layout;
}

}  // namespace

void GlobalPath::Configure(std::string appPath, std::string shippedAssetsPath, std::string persistentPath,
                           std::string cachePath) {
    Layout& l = Current();
    l.app = Folder(std::move(appPath));
    l.shipped = Folder(std::move(shippedAssetsPath));
    l.persistent = Folder(std::move(persistentPath));
    l.systemCache = Folder(std::move(cachePath));
    l.Derive();
}

const std::string& GlobalPath::AppPath() { return Current().app; }
const std::string& GlobalPath::ShippedAssetsPath() { return Current().shipped; }
const std::string& GlobalPath::PersistentPath() { return Current().persistent; }
const std::string& GlobalPath::SystemCachePath() { return Current().systemCache; }
const std::string& GlobalPath::SpecifiResourcePath() { return Current().specifiResource; }
const std::string& GlobalPath::ResourcePath() { return Current().resource; }
const std::string& GlobalPath::AssetBasesPath() { return Current().assetBases; }
const std::string& GlobalPath::RawBundlePath() { return Current().rawBundle; }
const std::string& GlobalPath::RawScriptPath() { return Current().rawScript; }
const std::string& GlobalPath::RawPath() { return Current().raw; }
const std::string& GlobalPath::ResPersistentPath() { return Current().resPersistent; }
const std::string& GlobalPath::CachePath() { return Current().cache; }
const std::string& GlobalPath::BundlePath() { return Current().bundle; }
const std::string& GlobalPath::ScriptPath() { return Current().script; }
const std::string& GlobalPath::VoicePath() { return Current().voice; }
const std::string& GlobalPath::LocalPath() { return Current().local; }
const std::string& GlobalPath::TexturePath() { return Current().texture; }

void GlobalPath::Describe(Pellor::Class<GlobalPath>& c) {
    c.Module("Varnix")
        .Property<&GlobalPath::AppPath>("AppPath")
        .Property<&GlobalPath::ShippedAssetsPath>("ShippedAssetsPath")
        .Property<&GlobalPath::PersistentPath>("PersistentPath")
        .Property<&GlobalPath::SystemCachePath>("SystemCachePath")
        .Property<&GlobalPath::SpecifiResourcePath>("SpecifiResourcePath")
        .Property<&GlobalPath::ResourcePath>("ResourcePath")
        .Property<&GlobalPath::AssetBasesPath>("AssetBasesPath")
        .Property<&GlobalPath::RawBundlePath>("RawBundlePath")
        .Property<&GlobalPath::RawScriptPath>("RawScriptPath")
        .Property<&GlobalPath::RawPath>("RawPath")
        .Property<&GlobalPath::ResPersistentPath>("ResPersistentPath")
        .Property<&GlobalPath::CachePath>("CachePath")
        .Property<&GlobalPath::BundlePath>("BundlePath")
        .Property<&GlobalPath::ScriptPath>("ScriptPath")
        .Property<&GlobalPath::VoicePath>("VoicePath")
        .Property<&GlobalPath::LocalPath>("LocalPath")
        .Property<&GlobalPath::TexturePath>("TexturePath");
}
PELLOR_DEFINE_CLASS(GlobalPath)

}  // namespace Varnix
