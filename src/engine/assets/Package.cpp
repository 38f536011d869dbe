/*
 * Opens a package from a stream, reads its index once, then loads assets by name. A load reads an
 * entry's bytes under a lock, verifies them by checksum, builds the object by the entry's kind and
 * caches it by name. LoadAsset does this in one call; LoadAssetAsync leaves the read, and the
 * parse of JSON kinds, to a single worker thread, and the object is built by the isDone call that
 * first finds the result ready. Unloading drops the stream and the cache, after which further
 * loads fail.
 */
#include "engine/assets/Package.h"

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <thread>

#include "engine/assets/Asset.h"
#include "engine/assets/Model.h"
#include "engine/audio/AudioClip.h"
#include "engine/object/Log.h"
#include "engine/object/PendingWork.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Pellor {

// The stream and its index, shared between a package and the worker's jobs for it.
struct PackageSource {
    // Read, tested and reset under readLock once the package exists, since the worker may be using
    // it.
    std::shared_ptr<PackageStream> stream;  // null once the package is unloaded
    std::string label;
    // Filled in Open before the source is shared and only read afterwards, so lookups take no
    // lock. It outlives the stream.
    PackageIndex index;
    // Held for a whole read, and by Unload while it drops the stream, so the stream cannot go away
    // in the middle of a read.
    std::mutex readLock;

    bool ReadEntry(const PackageEntry& e, std::vector<uint8_t>& out, std::string& error) {
        std::lock_guard lock(readLock);
        if (!stream) {
            error = "the package is unloaded";
            return false;
        }
        if (!stream->isOpen()) {
            error = "the package's stream is closed";
            return false;
        }
        // The size was checked against the stream's real length when the index was read.
        out.resize(static_cast<size_t>(e.size));
        // Entry offsets count from the start of the data section, not of the stream. With
        // dataStart 1000 and offset 24 the read begins at 1024. A short read, say 60 of 100 bytes,
        // is refused below before any checksum is computed.
        size_t n = stream->Read(index.dataStart + e.offset, out);
        if (n != out.size()) {
            error = fmt::format("truncated: {0} of {1} bytes read", n, out.size());
            return false;
        }
        if (PackageFormat::Checksum(out) != e.checksum) {
            error = "corrupt (checksum mismatch)";
            return false;
        }
        return true;
    }
};

// What the worker hands back to the request. Every other field must be written before ready is
// set, and the request reads none of them until it sees ready as true.
struct AssetRequest::Decoded {
    std::atomic<bool> ready{false};
    PackageEntry entry;
    std::vector<uint8_t> bytes;
    std::shared_ptr<const JsonDocument> doc;
    std::string error;
};

namespace {

// The package worker: one thread that reads and parses assets for asynchronous loads.
class Worker {
public:
    using Job = std::function<void(bool cancelled)>;
    // Destroying a std::thread that is still joinable ends the process, so the thread is joined
    // first.
    ~Worker() { Shutdown(); }

    void Post(Job job) {
        std::lock_guard lock(m_Mutex);
        // The thread is not joinable before the first job or after a completed Shutdown, so the
        // worker starts on demand and can start again later. m_Stop is cleared first, or the new
        // thread would return at once.
        if (!m_Thread.joinable()) {
            m_Stop = false;
            m_Thread = std::thread([this] { Run(); });
        }
        m_Jobs.push_back(std::move(job));
        m_Wake.notify_one();
    }

    // Waits for the job now running, then cancels those still queued. The queue and the thread are
    // taken out under the lock but joined outside it, because Run needs the same mutex to wake and
    // see m_Stop.
    void Shutdown() {
        std::deque<Job> dropped;
        std::thread thread;
        {
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
            dropped.swap(m_Jobs);
            thread.swap(m_Thread);
        }
        m_Wake.notify_all();
        if (thread.joinable()) thread.join();
        // Dropped jobs still run, here on the caller's thread, so that each closes its
        // pending-work ticket and its request ends with "cancelled" instead of waiting forever.
        for (Job& j : dropped) j(true);
    }

private:
    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_Mutex);
                // The predicate is tested before sleeping too, so a job posted before the thread
                // got here is not missed.
                m_Wake.wait(lock, [this] { return m_Stop || !m_Jobs.empty(); });
                if (m_Stop) return;
                job = std::move(m_Jobs.front());
                m_Jobs.pop_front();
            }
            // Run without the lock, so Post does not block behind a slow read.
            job(false);
        }
    }

    // Guards the queue, the thread handle and the stop flag.
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Job> m_Jobs;
    std::thread m_Thread;
    bool m_Stop = false;
};

Worker& TheWorker() {
    static Worker w;
    return w;
}

// The kinds parsed on the worker. Other kinds only have their bytes read there and are decoded in
// Build.
bool IsJson(AssetKind k) { return k == AssetKind::Template || k == AssetKind::Data; }

void Report(const std::string& label, std::string_view problem) {
    Log::Error(fmt::format("package {0}: {1}", label, problem));
}

}  // namespace

namespace Packages {
void Shutdown() { TheWorker().Shutdown(); }
}  // namespace Packages

// ---- opening ----------------------------------------------------------------------------------

std::shared_ptr<Package> Package::Open(std::shared_ptr<PackageStream> stream, std::string* error) {
    // The stream must not be null here; both callers check. An empty `why` after the checks is
    // what counts as success.
    auto src = std::make_shared<PackageSource>();
    src->label = stream->label();
    std::string why;
    if (!stream->isOpen())
        why = "the stream is closed";
    else
        PackageFormat::ReadIndex(*stream, src->index, why);
    if (!why.empty()) {
        Report(src->label, why);
        if (error) *error = why;
        return nullptr;
    }
    // Handed over only once the index has been accepted, so a Package never exists without a
    // readable index.
    src->stream = std::move(stream);
    return std::shared_ptr<Package>(new Package(std::move(src)));
}

std::shared_ptr<Package> Package::LoadFromFile(const std::string& path, std::string* error) {
    std::string why;
    auto stream = FilePackageStream::Open(path, &why);
    if (!stream) {
        Report(path, why);
        if (error) *error = why;
        return nullptr;
    }
    return Open(std::move(stream), error);
}

std::shared_ptr<Package> Package::LoadFromStream(std::shared_ptr<PackageStream> stream, std::string* error) {
    // There is no label to log under, so this failure is told only through `error`.
    if (!stream) {
        if (error) *error = "no stream";
        return nullptr;
    }
    return Open(std::move(stream), error);
}

Package::~Package() { Unload(false); }

// This and the three queries below answer from the index, which Unload keeps, so they still work
// on an unloaded package.
const std::string& Package::name() const { return m_Source->index.name; }
const std::vector<std::string>& Package::dependencies() const { return m_Source->index.dependencies; }

std::vector<std::string> Package::GetAllAssetNames() const {
    std::vector<std::string> out;
    out.reserve(m_Source->index.entries.size());
    for (const PackageEntry& e : m_Source->index.entries) out.push_back(e.name);
    return out;
}

bool Package::Contains(std::string_view assetName) const { return m_Source->index.Find(assetName) != nullptr; }

// ---- loading ----------------------------------------------------------------------------------

namespace {
// PNG and JPEG, by their signatures.
bool IsPicture(const std::vector<uint8_t>& b) {
    // All eight bytes must match, and the size test comes first so that a shorter buffer is not
    // read past its end. JPEG needs only its first three bytes, FF D8 FF.
    static constexpr uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= sizeof png && std::equal(png, png + sizeof png, b.begin())) return true;
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}
}  // namespace

// Turns verified bytes into an object; null means failure, with the reason in `error`. It neither
// caches nor logs, which is left to Finish. `doc` is the parsed JSON when the worker has made it,
// and null from LoadAsset.
std::shared_ptr<Object> Package::Build(const PackageEntry& entry, std::vector<uint8_t> bytes,
                                       std::shared_ptr<const JsonDocument> doc, std::string& error) {
    if (entry.kind == AssetKind::Bytes) {
        // A picture is a texture, as the packer checked references to it; anything else
        // stays bytes.
        if (IsPicture(bytes)) {
            std::shared_ptr<Texture2D> texture = Texture2D::Decode(entry.name, bytes);
            if (!texture) error = "a picture that cannot be decoded";
            return texture;
        }
        auto asset = std::make_shared<BytesAsset>(std::move(bytes));
        asset->setName(entry.name);
        return asset;
    }
    if (entry.kind == AssetKind::Model) return Model::Load(entry.name, bytes, error);
    // Decoders bound what they accept and log what is wrong with the asset by its name.
    if (entry.kind == AssetKind::Texture) {
        std::shared_ptr<Object> tex = Texture2D::Decode(entry.name, bytes);
        if (!tex) error = "not a PNG or JPEG picture within the size bound";
        return tex;
    }
    if (entry.kind == AssetKind::Audio) {
        std::shared_ptr<Object> clip = AudioClip::Decode(entry.name, bytes);
        if (!clip) error = "not a WAV or OGG sound within the size bound";
        return clip;
    }
    if (entry.kind == AssetKind::Shader) {
        std::string text(bytes.begin(), bytes.end());
        return Shader::FromSource(entry.name, text, error);
    }
    if (!doc) doc = JsonAsset::Parse(bytes, error);
    if (!doc) return nullptr;
    bool data = JsonAsset::IsData(*doc);
    if (data != (entry.kind == AssetKind::Data)) {
        error =
            data ? "listed as a template, but has a top-level \"type\"" : "listed as a data asset, but has no \"type\"";
        return nullptr;
    }
    // Names under construction. If A refers to B and B back to A, the inner load of A misses the
    // cache, since A is cached only when finished, and reaches this line again; the failed insert
    // stops the endless recursion.
    if (!m_Building.insert(entry.name).second) {
        error = "it refers to itself";
        return nullptr;
    }
    JsonAsset::Source source;
    source.name = entry.name;
    source.file = fmt::format("{0}: {1}", m_Source->label, entry.name);
    // Without a resolver, references are loaded from this same package, so building one asset can
    // re-enter LoadAsset and Build for others.
    source.resolve = m_Resolver ? m_Resolver : [this](std::string_view n) { return LoadAsset(n); };
    std::shared_ptr<Object> asset = JsonAsset::Build(*doc, source, error);
    // Removed on failure as well, or a later retry would be taken for a self-reference.
    m_Building.erase(entry.name);
    return asset;
}

// The common end of both kinds of load. Only successes are cached, so a failed asset is read
// afresh on the next request; each failure is logged, whether or not the caller passed `errorOut`.
std::shared_ptr<Object> Package::Finish(const std::string& name, std::shared_ptr<Object> asset,
                                        const std::string& error, std::string* errorOut) {
    if (asset) {
        m_Loaded[name] = asset;
        return asset;
    }
    Report(m_Source->label, fmt::format("asset \"{0}\": {1}", name, error));
    if (errorOut) *errorOut = error;
    return nullptr;
}

std::shared_ptr<Object> Package::LoadAsset(std::string_view assetName, std::string* error) {
    std::string name(assetName);
    if (m_Unloaded) return Finish(name, nullptr, "the package is unloaded", error);
    if (auto it = m_Loaded.find(name); it != m_Loaded.end()) {
        // An asset its user destroyed while the package stayed loaded is built again.
        if (!it->second->IsDestroying()) return it->second;
        m_Loaded.erase(it);
    }
    const PackageEntry* entry = m_Source->index.Find(name);
    if (!entry) return Finish(name, nullptr, "no such asset", error);
    std::vector<uint8_t> bytes;
    std::string why;
    if (!m_Source->ReadEntry(*entry, bytes, why)) return Finish(name, nullptr, why, error);
    std::shared_ptr<Object> asset = Build(*entry, std::move(bytes), nullptr, why);
    return Finish(name, std::move(asset), why, error);
}

std::shared_ptr<AssetRequest> Package::LoadAssetAsync(std::string_view assetName) {
    auto req = std::make_shared<AssetRequest>();
    req->m_Name = std::string(assetName);
    // A weak reference: a pending request does not keep the package alive, and isDone reports it
    // as unloaded if it is gone.
    req->m_Package = weak_from_this();
    req->m_Decoded = std::make_shared<AssetRequest::Decoded>();
    const PackageEntry* entry = m_Unloaded ? nullptr : m_Source->index.Find(assetName);
    // A destroyed asset is dropped from the cache, so that it counts as not loaded below and is
    // read again.
    if (auto it = m_Loaded.find(req->m_Name); it != m_Loaded.end() && it->second->IsDestroying()) m_Loaded.erase(it);
    if (m_Unloaded || !entry || m_Loaded.count(req->m_Name)) {
        // Nothing for the worker: the request finishes at its first poll.
        req->m_Decoded->error = m_Unloaded ? "the package is unloaded" : "no such asset";
        req->m_Decoded->ready.store(true, std::memory_order_release);
        return req;
    }
    req->m_Decoded->entry = *entry;
    // A frame of the stepped player does not begin while the read is in flight, and the
    // request is seen done from the frame after it ended.
    PendingWork::Ticket ticket = PendingWork::Open();
    // The job holds the source and the result by shared pointers, not the package or the request,
    // so either may go away while it is queued. It writes the result fields before Close is given
    // the callback that sets ready.
    TheWorker().Post([src = m_Source, d = req->m_Decoded, ticket](bool cancelled) {
        if (cancelled)
            d->error = "cancelled";
        else if (src->ReadEntry(d->entry, d->bytes, d->error) && IsJson(d->entry.kind))
            d->doc = JsonAsset::Parse(d->bytes, d->error);
        PendingWork::Close(ticket, [d] { d->ready.store(true, std::memory_order_release); });
    });
    return req;
}

bool AssetRequest::isDone() {
    if (m_Done) return true;
    // Pairs with the release store of ready, making the other fields written before it visible
    // here.
    if (!m_Decoded->ready.load(std::memory_order_acquire)) return false;
    // Set before building because the move below empties m_Decoded; a later poll must return at
    // the top and not touch it.
    m_Done = true;
    std::shared_ptr<Decoded> d = std::move(m_Decoded);
    std::shared_ptr<Package> pkg = m_Package.lock();
    if (!pkg || pkg->m_Unloaded) {
        m_Error = "the package is unloaded";
        return true;
    }
    // Loaded meanwhile, by a synchronous load or another request: the same object.
    if (auto it = pkg->m_Loaded.find(m_Name); it != pkg->m_Loaded.end() && !it->second->IsDestroying()) {
        m_Asset = it->second;
        return true;
    }
    std::string why = d->error;
    std::shared_ptr<Object> asset;
    // Built on the polling thread, so the poll that completes a request pays for decoding and for
    // any referenced assets loaded with it.
    if (why.empty()) asset = pkg->Build(d->entry, std::move(d->bytes), std::move(d->doc), why);
    m_Asset = pkg->Finish(m_Name, std::move(asset), why, &m_Error);
    return true;
}

void Package::Unload(bool destroyObjects) {
    if (m_Unloaded) return;
    // Set before anything is destroyed, so a load attempted during the teardown fails and cannot
    // refill the cache.
    m_Unloaded = true;
    std::unordered_map<std::string, std::shared_ptr<Object>> loaded;
    // Iterating a local map keeps the loop valid whatever DestroyContents sets off. With
    // destroyObjects false the package only gives up its references, and objects held elsewhere
    // live on.
    loaded.swap(m_Loaded);
    if (destroyObjects)
        for (auto& [name, obj] : loaded)
            if (auto* a = dynamic_cast<Asset*>(obj.get())) a->DestroyContents();
    // Waits for a read in progress. Jobs that run later find the stream null and fail with "the
    // package is unloaded".
    std::lock_guard lock(m_Source->readLock);
    m_Source->stream.reset();
}

}  // namespace Pellor
