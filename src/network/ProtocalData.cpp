#include "network/ProtocalData.h"

#include <fmt/format.h>

#include <memory>

#include "core/codec/CBytesConvert.h"
#include "core/collections/TStack.h"
#include "core/log/Debugger.h"

namespace Varnix {

namespace {

struct Pool {
    std::mutex lock;
    TStack<ProtocalData*> stack{ProtocalData::POOL_SIZE};
};

Pool& DataPool() {
    static Pool* pool = new Pool();  // lives for the process: records may be released at exit
    return *pool;
}

// The held bytes from offset on, copied into dst (n bytes; the caller checked they exist).
void CopyOut(const CBytesBuffer& from, int offset, uint8_t* dst, int n) {
    for (std::span<const uint8_t> part : from.Peek(offset, n)) {
        std::copy(part.begin(), part.end(), dst);
        dst += part.size();
    }
}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

ProtocalData* ProtocalData::VX_Acquire() {
    Pool& pool = DataPool();
    ProtocalData* record = nullptr;
    {
        std::lock_guard guard(pool.lock);
        record = pool.stack.Pop();
    }
    if (!record) record = new ProtocalData();
    record->isReleased = false;
    return record;
}

void ProtocalData::VX_Release() {
    if (isReleased) return;
    Pool& pool = DataPool();
    bool kept;
    {
        std::lock_guard guard(pool.lock);
        isReleased = true;
        VX_Reset();
        kept = pool.stack.Push(this);
    }
    if (!kept) delete this;
}

int ProtocalData::StaticBufferCount() {
    Pool& pool = DataPool();
    std::lock_guard guard(pool.lock);
    return pool.stack.Count();
}

bool ProtocalData::VX_Write(CBytesBuffer* raw) {
    if (!raw) return false;
    size = m_BodyBuffer.DataSize();
    CBytesConvert::VX_writeuint32(raw, MAGIC);
    CBytesConvert::VX_writeuint32(raw, static_cast<uint32_t>(id));
    CBytesConvert::VX_writeuint16(raw, static_cast<uint16_t>(retCode));
    CBytesConvert::VX_writeuint32(raw, static_cast<uint32_t>(corCode));
    CBytesConvert::VX_writeuint32(raw, static_cast<uint32_t>(size));
    for (std::span<const uint8_t> part : m_BodyBuffer.Peek(0, size))
        raw->VX_write(std::string_view(reinterpret_cast<const char*>(part.data()), part.size()));
    return true;
}

bool ProtocalData::VX_Read(CBytesBuffer* raw) {
    if (!raw) return false;
    // The header is looked at where it lies: a packet still arriving costs 18 bytes of
    // reading per try, however much is buffered behind it.
    int held = raw->DataSize();
    if (held < HEAD_SIZE) {
        Debugger::VX_Warn(fmt::format("NetPacket Buffer Size[{0}] not Long enought to read", held));
        return false;
    }
    uint8_t head[HEAD_SIZE];
    CopyOut(*raw, 0, head, HEAD_SIZE);
    uint32_t magic = BigEndian32(head);
    if (magic != MAGIC) {
        raw->VX_popBytes(held);
        Debugger::VX_Error(fmt::format("discard package: magic<{0}> | MAGIC<{1}>,RawBuffer Clear", magic, MAGIC));
        return false;
    }
    id = static_cast<int32_t>(BigEndian32(head + 4));
    retCode = static_cast<int16_t>((uint16_t{head[8]} << 8) | uint16_t{head[9]});
    corCode = static_cast<int32_t>(BigEndian32(head + 10));
    size = static_cast<int32_t>(BigEndian32(head + 14));
    // Nothing is allocated from the peer's size field: the body is taken only once all of
    // it is here, and the length is summed in 64 bits.
    int64_t packetLength = HEAD_SIZE;
    if (size > 0) {
        packetLength += size;
        if (static_cast<int64_t>(held) < packetLength) return false;
        for (std::span<const uint8_t> part : raw->Peek(HEAD_SIZE, size))
            m_BodyBuffer.VX_write(std::string_view(reinterpret_cast<const char*>(part.data()), part.size()));
    }
    raw->VX_popBytes(static_cast<int>(packetLength));
    return true;
}

bool ProtocalData::VX_SetBodyBuffer(const uint8_t* bytes, int n) {
    if (!bytes) return false;
    m_BodyBuffer.VX_clear();
    if (n > 0) m_BodyBuffer.VX_write(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n)));
    return true;
}

bool ProtocalData::VX_SetBodyBuffer(const CBytesBuffer* buffer) {
    if (!buffer) return false;
    m_BodyBuffer.VX_write(buffer);
    return true;
}

void ProtocalData::VX_Reset() {
    id = 0;
    retCode = 0;
    corCode = 0;
    size = 0;
    m_BodyBuffer.VX_clear();
}

}  // namespace Varnix
