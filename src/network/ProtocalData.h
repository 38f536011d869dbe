// ProtocalData: one packet of the server protocol, its wire format and the shared pool of
// idle records. On the wire a packet is an 18-byte big-endian header (magic, id, return
// code, correlation code, body size) and the body. Received records are taken from the
// pool by the network thread and handed to the main thread, which gives them back with
// VX_Release; the pool keeps at most 512 idle ones and lets any number be in use.
#pragma once

#include <cstdint>
#include <mutex>

#include "core/codec/CBytesBuffer.h"

namespace Varnix {

class ProtocalData {
public:
    static constexpr uint32_t MAGIC = 0xC0074345u;  // 3221701445
    static constexpr int HEAD_SIZE = 18;
    static constexpr int POOL_SIZE = 512;

    ProtocalData() = default;
    ProtocalData(const ProtocalData&) = delete;
    ProtocalData& operator=(const ProtocalData&) = delete;

    int32_t id = 0;
    int16_t retCode = 0;
    int32_t corCode = 0;
    int32_t size = 0;
    int32_t hash = 0;  // carried for the scripts' protocol layer; never read here
    bool isReleased = false;

    CBytesBuffer* BodyBuffer() { return &m_BodyBuffer; }

    // An idle record from the pool, or a new one.
    static ProtocalData* VX_Acquire();
    // Resets the record and gives it back; a record the full pool refuses is deleted.
    // The caller must not use the record afterwards. Nothing for a released one.
    void VX_Release();
    // Idle records in the pool.
    static int StaticBufferCount();

    // Appends header and body to the raw buffer; false for no buffer.
    bool VX_Write(CBytesBuffer* mRawBuffer);
    // Parses one packet from the front of the raw buffer and removes it; false (and the
    // buffer untouched) while it is incomplete; false and the buffer emptied on a bad magic.
    bool VX_Read(CBytesBuffer* rawBuffer);

    void VX_SetID(int32_t num) { id = num; }
    void VX_SetCorCode(int32_t code) { corCode = code; }
    // The first size bytes become the body; false for no bytes.
    bool VX_SetBodyBuffer(const uint8_t* bytes, int size);
    // The body becomes a copy of the buffer; false for no buffer.
    bool VX_SetBodyBuffer(const CBytesBuffer* buffer);
    void VX_Reset();
    void VX_Clear() { VX_Reset(); }

private:
    CBytesBuffer m_BodyBuffer;
};

}  // namespace Varnix
