/*
 * Gives each object an id and a slot in the handle table, through which a Ref<T> notices that its
 * target is gone. The constructor takes a slot from the free list or from the end of the table;
 * the destructor clears it, raises its generation and puts it back on the list. Both work under
 * g_Mutex, while Resolve and GenerationOf only read atomics.
 */
#include "engine/object/Object.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "engine/object/Class.h"
#include "engine/object/ObjectHeap.h"

namespace Pellor {

namespace {
// The table grows in chunks that never move, so a lookup needs no lock. Objects are
// made and freed under a mutex: the module loader and asset decoders may make assets.
struct Slot {
    std::atomic<Object*> object{nullptr};
    std::atomic<uint32_t> generation{1};
    uint32_t nextFree = 0;
};
constexpr uint32_t kChunkBits = 12, kChunkSize = 1u << kChunkBits, kMaxChunks = 1u << 12;
std::atomic<Slot*> g_Chunks[kMaxChunks];
uint32_t g_Size = 1;  // slot 0 is never used, so a zeroed Ref is always empty
uint32_t g_FreeHead = 0;
std::atomic<size_t> g_Live{0};
std::atomic<uint64_t> g_NextId{1};
std::mutex g_Mutex;

// The chunk must already exist, as there is no check here. Index 5000 is chunk 1, position 904
// (5000 - 4096).
Slot& SlotAt(uint32_t index) {
    return g_Chunks[index >> kChunkBits].load(std::memory_order_acquire)[index & (kChunkSize - 1)];
}
}  // namespace

Object::Object() : m_Id(g_NextId.fetch_add(1, std::memory_order_relaxed)) {
    std::lock_guard lock(g_Mutex);
    // The last slot freed is the first reused; 0 ends the list, since slot 0 is never handed out.
    if (g_FreeHead != 0) {
        m_HandleIndex = g_FreeHead;
        g_FreeHead = SlotAt(g_FreeHead).nextFree;
    } else {
        if (g_Size >= kChunkSize * kMaxChunks) std::abort();  // 16 million live objects
        m_HandleIndex = g_Size++;
        uint32_t chunk = m_HandleIndex >> kChunkBits;
        // The release store pairs with the acquire loads in SlotAt and Resolve: a thread that sees
        // the chunk also sees its slots constructed.
        if (!g_Chunks[chunk].load(std::memory_order_relaxed))
            g_Chunks[chunk].store(new Slot[kChunkSize], std::memory_order_release);
    }
    Slot& s = SlotAt(m_HandleIndex);
    m_HandleGeneration = s.generation.load(std::memory_order_relaxed);
    s.object.store(this, std::memory_order_release);
    g_Live.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() {
    std::lock_guard lock(g_Mutex);
    Slot& s = SlotAt(m_HandleIndex);
    s.object.store(nullptr, std::memory_order_release);
    // A slot freed at generation 1 moves to 2, so a Ref still holding 1 resolves to null even
    // after a new object takes the slot.
    uint32_t g = s.generation.load(std::memory_order_relaxed) + 1;
    s.generation.store(g == 0 ? 1 : g, std::memory_order_release);  // 0 means "never set"
    s.nextFree = g_FreeHead;
    g_FreeHead = m_HandleIndex;
    g_Live.fetch_sub(1, std::memory_order_relaxed);
}

void* Object::operator new(size_t size) { return ObjectHeap::Allocate(size); }
// The size must equal the one allocated, because ObjectHeap::Free uses it to tell slab slots from
// general heap blocks. The virtual destructor ensures this when deleting through a base pointer.
void Object::operator delete(void* p, size_t size) noexcept { ObjectHeap::Free(p, size); }

namespace Handles {
Object* Resolve(uint32_t index, uint32_t generation) {
    // Ref::FromRaw accepts any numbers, so the index is checked before it reaches the table.
    if (index == 0 || (index >> kChunkBits) >= kMaxChunks) return nullptr;
    Slot* chunk = g_Chunks[index >> kChunkBits].load(std::memory_order_acquire);
    if (!chunk) return nullptr;
    const Slot& s = chunk[index & (kChunkSize - 1)];
    if (s.generation.load(std::memory_order_acquire) != generation) return nullptr;
    return s.object.load(std::memory_order_acquire);
}
const std::atomic<uint32_t>* GenerationOf(uint32_t index) {
    if (index == 0 || (index >> kChunkBits) >= kMaxChunks) return nullptr;
    Slot* chunk = g_Chunks[index >> kChunkBits].load(std::memory_order_acquire);
    return chunk ? &chunk[index & (kChunkSize - 1)].generation : nullptr;
}
size_t LiveCount() { return g_Live.load(std::memory_order_relaxed); }
}  // namespace Handles

const ClassInfo& Object::StaticClass() {
    static ClassInfo info("Object", nullptr);
    return info;
}
const ClassInfo& Object::GetClass() const { return StaticClass(); }

}  // namespace Pellor
