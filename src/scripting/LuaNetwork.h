// LuaNetwork: the scripts' network table "CNetwork": numbered byte buffers and byte arrays,
// connections, HTTP requests, and the per-frame delivery of received packets to the scripts'
// "OnHandleProtocol", which borrows each packet's body as a numbered buffer for the call.
// Static; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/codec/CBytesBuffer.h"
#include "core/collections/OrderTable.h"

struct lua_State;

namespace Varnix {

class ProtocalData;

class LuaNetwork {
public:
    static void VX_Register(lua_State* L);
    // Delivers the packets received since the last frame; `fn` is the registry reference of
    // "OnHandleProtocol" (negative: none, and the packets wait).
    static void VX_Update(lua_State* L, int fn);

    // The tables, for tests and the console.
    static OrderTable<std::shared_ptr<CBytesBuffer>>& buffers() { return m_TableCBytesBuffer; }
    static OrderTable<std::shared_ptr<Bytes>>& bytes() { return m_TableBytes; }

private:
    static inline OrderTable<std::shared_ptr<CBytesBuffer>> m_TableCBytesBuffer;
    static inline OrderTable<std::shared_ptr<Bytes>> m_TableBytes;
    static inline std::vector<ProtocalData*> m_ProtocalDatas;
};

}  // namespace Varnix
