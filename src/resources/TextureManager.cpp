/*
 * Turns names, files, bytes and web addresses into textures and registers those it decodes with
 * RefObjectManager. A web request looks in the object cache and the packages first, then in the
 * textures folder, and only then starts a download routine. Callbacks for a download wait in a
 * list under the address's key; the first routine to finish answers the whole list, with null on
 * failure. The key from VX_WebKey names both that list and the file on disk, so the request and
 * the routine must derive it the same way.
 */
#include "resources/TextureManager.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "core/frame/FrameHandle.h"
#include "core/log/Debugger.h"
#include "core/settings/GlobalPath.h"
#include "core/util/GHelper.h"
#include "engine/object/Log.h"
#include "engine/render/Texture.h"
#include "engine/web/WebLoader.h"
#include "resources/AssetSystem.h"
#include "resources/RefObjectManager.h"

namespace Varnix {

namespace fs = std::filesystem;

namespace {

// The file holds exactly the bytes or is left as it was: written to a temporary name,
// synced and renamed. A failure is thrown.
void WriteWhole(const std::string& path, std::span<const uint8_t> bytes) {
    // The temporary file sits beside its target, which keeps the rename within one folder.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error(fmt::format("cannot write {0}: {1}", tmp, std::strerror(errno)));
    size_t done = 0;
    // A write may take fewer bytes than offered: of 10000 bytes, if the first call takes 4096, the
    // next starts at offset 4096 with 5904 left. A call interrupted by a signal is simply
    // repeated.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Copied before close and unlink, which may change errno.
            std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            throw std::runtime_error(fmt::format("cannot write {0}: {1}", tmp, why));
        }
        done += static_cast<size_t>(n);
    }
    // The order matters: the bytes are synced before the rename gives them the real name, and the
    // rename replaces an older file in one step, so a reader finds either the old content or the
    // new.
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        throw std::runtime_error(fmt::format("cannot write {0}: {1}", path, why));
    }
}

}  // namespace

// Cuts at the last slash and then at the last dot: "img/face.v2.png" gives "face.v2", and
// "img/.png" gives "". Addresses that differ only in folder or last extension share a key.
std::string TextureManager::VX_WebKey(const std::string& url) {
    size_t slash = url.rfind('/');
    std::string file = slash == std::string::npos ? url : url.substr(slash + 1);
    size_t dot = file.rfind('.');
    std::string key = dot == std::string::npos ? file : file.substr(0, dot);
    // Names of folders, not files: they would make the local path the folder itself.
    if (key == "." || key == "..") return {};
    return key;
}

int TextureManager::PendingCount(const std::string& key) const {
    auto it = m_DicWebTextureRequeset.find(key);
    return it == m_DicWebTextureRequeset.end() ? 0 : static_cast<int>(it->second.size());
}

void TextureManager::VX_OnStart() {
    std::error_code ec;
    // The error_code form does not throw. A folder that could not be made here is tried again
    // before a download is written.
    fs::create_directories(GlobalPath::TexturePath(), ec);
}

// Retain is false, so the count is left alone and a freshly loaded asset gets no cache entry here.
// An asset of another type comes back as null.
std::shared_ptr<Pellor::Texture2D> TextureManager::VX_LoadTexture(const std::string& textureName) {
    return std::dynamic_pointer_cast<Pellor::Texture2D>(
        RefObjectManager::VX_GetInstance()->VX_LoadRefObject(textureName, false));
}

int TextureManager::VX_LoadTextureAsync(const std::string& textureName, DelegateTexture callback) {
    // A cached texture is passed to the callback before this method returns, and the 0 says that
    // nothing was started. Callers must be ready for that early call.
    if (auto cached = RefObjectManager::VX_GetInstance()->VX_GetRefObject<Pellor::Texture2D>(textureName, false)) {
        if (callback) callback(cached);
        return 0;
    }
    return AssetSystem::VX_GetInstance()->VX_AsyncLoadObjectImage(
        textureName, [textureName, callback = std::move(callback)](Pellor::Object* obj) {
            std::shared_ptr<Pellor::Texture2D> tex;
            // The asset is loaded by now: this takes the shared handle of the same object.
            if (dynamic_cast<Pellor::Texture2D*>(obj))
                tex = std::dynamic_pointer_cast<Pellor::Texture2D>(
                    AssetSystem::VX_GetInstance()->VX_LoadObjectImage(textureName));
            if (tex) RefObjectManager::VX_GetInstance()->VX_RetainRef(tex);
            if (callback) {
                // The local copy keeps the callable alive even if the lambda that holds it is
                // destroyed during the call.
                DelegateTexture call = callback;
                call(tex);
            }
        });
}

// A missing file gives null without a log, while an exception is logged and also becomes null. The
// texture is named after the file without folder and extension: "pics/face.png" gives "face".
std::shared_ptr<Pellor::Texture2D> TextureManager::VX_LoadTextureLocal(const std::string& filePath) {
    try {
        std::error_code ec;
        if (filePath.empty() || !fs::is_regular_file(filePath, ec)) return nullptr;
        std::optional<Bytes> bytes = GHelper::VX_LoadFileByte(filePath);
        if (!bytes) return nullptr;
        return VX_SerializeImageFormBytes(*bytes, fs::path(filePath).stem().string());
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
        return nullptr;
    }
}

std::shared_ptr<Pellor::Texture2D> TextureManager::VX_LoadTextureBytes(std::span<const uint8_t> bytes,
                                                                       const std::string& alitsName) {
    try {
        // Without a given name, the size makes one: 2048 bytes become "tex_byte_2048".
        std::string name = alitsName.empty() ? fmt::format("tex_byte_{0}", bytes.size()) : alitsName;
        return VX_SerializeImageFormBytes(bytes, name);
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
        return nullptr;
    }
}

std::shared_ptr<Pellor::Texture2D> TextureManager::VX_SerializeImageFormBytes(std::span<const uint8_t> bytes,
                                                                              const std::string& texName) {
    // The decoder bounds the size and logs what is wrong, by name; nothing is registered
    // for bytes that are not a picture.
    std::shared_ptr<Pellor::Texture2D> tex = Pellor::Texture2D::Decode(texName, bytes);
    if (!tex) return nullptr;
    tex->setFilterMode(Pellor::FilterMode::Point);
    // Under a new name this makes an entry at count 0, so the sweep may drop it unless someone
    // retains it; the returned pointer keeps the texture alive regardless.
    RefObjectManager::VX_GetInstance()->VX_RetainRef(tex);
    return tex;
}

// Returns 0 when the callback has already run or the request was refused, otherwise the result of
// starting the routine. An address without a key is refused without calling the callback.
int TextureManager::VX_LoadTextureFromCacheOrDownload(const std::string& url, DelegateTexture methodCallback) {
    std::string key = VX_WebKey(url);
    if (key.empty()) return 0;
    if (!methodCallback) {
        Pellor::Log::Warning("LoadTextureFromCacheOrDownload with Not Callback, Invoke Method Failed");
        return 0;
    }
    std::string localPath = GlobalPath::TexturePath() + key;
    auto mapped = m_DicMapWebTextureToLocal.find(key);
    bool isMapped = mapped != m_DicMapWebTextureToLocal.end();
    // A mapped key replaces the name for both the cache lookup and the file, and never leads to a
    // download: if neither has the picture, the callback gets null.
    std::string lookup = isMapped ? mapped->second : key;
    std::shared_ptr<Pellor::Texture2D> tex = std::dynamic_pointer_cast<Pellor::Texture2D>(
        RefObjectManager::VX_GetInstance()->VX_LoadRefObject(lookup, false));
    if (!tex) {
        std::error_code ec;
        if (isMapped) {
            tex = VX_LoadTextureLocal(GlobalPath::TexturePath() + lookup);
        } else if (fs::exists(localPath, ec)) {
            tex = VX_LoadTextureLocal(localPath);
        } else {
            // Queued before the routine is started, so the callback is in the list however soon
            // the download ends.
            m_DicWebTextureRequeset[key].push_back(std::move(methodCallback));
            return FrameHandle::VX_AddCoroutine(VX_ILoadTextureFormWeb(url), false);
        }
    }
    DelegateTexture call = std::move(methodCallback);
    call(tex);
    return 0;
}

// The address is taken by value because the routine outlives the call that starts it, and a
// reference could dangle after the first wait. Both success and failure run on to the last line,
// so waiting callbacks are answered either way.
Pellor::Routine TextureManager::VX_ILoadTextureFormWeb(std::string url) {
    std::string key = VX_WebKey(url);
    std::string localPath = GlobalPath::TexturePath() + key;
    Debugger::VX_Log(fmt::format("Download Texture: {0}", url));
    std::shared_ptr<Pellor::WebLoader> load = Pellor::WebLoader::Load(url);
    while (!load->IsDone()) co_await Pellor::NextFrame{};
    std::shared_ptr<Pellor::Texture2D> tex;
    if (load->error().empty()) {
        try {
            // Decoded first: a body that is not a picture (an error page, a cut transfer)
            // is neither kept on disk nor cached.
            tex = Pellor::Texture2D::Decode(key, load->bytes());
            if (!tex) throw std::runtime_error(fmt::format("Texture \"{0}\" from {1} is not a picture", key, url));
            tex->setFilterMode(Pellor::FilterMode::Point);
            std::error_code ec;
            fs::create_directories(GlobalPath::TexturePath(), ec);
            WriteWhole(localPath, load->bytes());
            // A second download of a key already cached keeps the first texture's entry as it is.
            RefObjectManager* refs = RefObjectManager::VX_GetInstance();
            // Only a missing entry gives a negative count; one at count 0 is present too. Calling
            // VX_RetainRef on it would raise its count with no holder to release it.
            if (refs->RefcountOf(key) < 0) refs->VX_RetainRef(tex);
        } catch (const std::exception& e) {
            Debugger::VX_Exception(e);
            // Also reached when the picture decoded but could not be written: the callbacks then
            // get null.
            tex.reset();
        }
    } else {
        Debugger::VX_Error("ILoadTextureFormWeb Error:" + load->error());
    }
    VX_InvokeWebTextureRequestCallback(key, std::move(tex));
}

void TextureManager::VX_InvokeWebTextureRequestCallback(const std::string& fileName,
                                                        std::shared_ptr<Pellor::Texture2D> texture) {
    auto it = m_DicWebTextureRequeset.find(fileName);
    // Requests for one key made before the first download ends each start a routine; the first to
    // finish empties the list, and a later one may find nothing to answer.
    if (it == m_DicWebTextureRequeset.end()) return;
    // Taken out first: a callback may ask for the same key again.
    std::vector<DelegateTexture> callbacks = std::move(it->second);
    m_DicWebTextureRequeset.erase(it);
    for (DelegateTexture& cb : callbacks)
        if (cb) cb(texture);
}

// The key is in the form VX_WebKey gives, not a full address, and a second call for it replaces
// the value. With "face" mapped to "face_local", a request looks up "face_local" and then reads
// the file of that name in the textures folder.
void TextureManager::VX_AddMapWebToLocal(const std::string& key, const std::string& value) {
    m_DicMapWebTextureToLocal[key] = value;
}

// Later requests use the key itself again and may download; a key that was not mapped is ignored.
void TextureManager::VX_RemoveMapWebToLocal(const std::string& key) { m_DicMapWebTextureToLocal.erase(key); }

void TextureManager::Describe(Pellor::Class<TextureManager>& c) { c.Module("Varnix").Hidden().Implements<IOnStart>(); }
PELLOR_DEFINE_CLASS(TextureManager)

}  // namespace Varnix
