/*
 * Gives scripts the global table "CNetwork" and passes received packets to their handler. Scripts
 * hold plain numbers instead of pointers: two static tables map these to shared byte buffers and
 * byte arrays, and the host functions look them up there before reading, writing or sending.
 * Connections and HTTP requests go to NetworkSystem; an HTTP completion wraps the script function
 * in a LuaCallback and calls it through CallSafely. VX_Register must have run on a state before
 * its scripts use the table; VX_Update then drains the received packets, lending a packet's body
 * to the handler under a temporary number.
 */
#include "scripting/LuaNetwork.h"

#include <fmt/format.h>
#include <lua.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "binding/LuaCallback.h"
#include "binding/Registry.h"
#include "core/codec/CBytesConvert.h"
#include "core/log/Debugger.h"
#include "core/util/GHelper.h"
#include "network/NetworkSystem.h"
#include "network/ProtocalData.h"

namespace Varnix {

namespace {

// Lives outside the guarded functions because lua_error may leave by a long jump that skips
// destructors. Lua copies the text when it is pushed, so the string can be cleared before the
// jump.
thread_local std::string t_Error;

// Host functions report failures as script errors; the message is raised once no C++
// object of the function is alive any more.
#define VARNIX_GUARDED(NAME, ...)                           \
    int NAME(lua_State* L) {                                \
        try {                                               \
            __VA_ARGS__                                     \
        } catch (const std::exception& e) {                 \
            t_Error = e.what();                             \
        }                                                   \
        lua_pushlstring(L, t_Error.data(), t_Error.size()); \
        t_Error.clear();                                    \
        return lua_error(L);                                \
    }

// Nil, text that is no number, NaN and negative values give 0 instead of an error here; the table
// lookup then decides what 0 means. For example 7 stays 7 and -5 becomes 0.
uint32_t Id(lua_State* L, int i) {
    double d = lua_tonumber(L, i);
    return d > 0 ? Pellor::CheckedUInt32(d) : 0;
}

// lua_tonumber yields 0 for a missing or non-numeric argument, so an omitted port or code is
// passed on as 0.
int32_t Int(lua_State* L, int i) { return Pellor::CheckedInt32(lua_tonumber(L, i)); }

std::string Str(lua_State* L, int i) {
    // The explicit length keeps zero bytes inside the text. lua_isstring also accepts numbers, and
    // lua_tolstring then turns the stack slot itself into a string; other types give an empty
    // string.
    size_t n = 0;
    const char* s = lua_isstring(L, i) ? lua_tolstring(L, i, &n) : nullptr;
    return s ? std::string(s, n) : std::string();
}

// A missing buffer is the script error.
void VX_ASSERT_BYTESBUFFER(const CBytesBuffer* buffer) {
    if (!buffer) throw std::runtime_error("CBytesBuffer is Null");
}

// The buffer named by argument 1, or the script error.
CBytesBuffer* VX_getCBytesBufferInPool(lua_State* L) {
    // The raw pointer stays usable after `buf` goes away because the table keeps its own
    // reference. It must not be held past a removal of the same number.
    auto buf = LuaNetwork::buffers().VX_Get(Id(L, 1));
    VX_ASSERT_BYTESBUFFER(buf.get());
    return buf.get();
}

// Numbers cross into scripts as doubles, which are exact for integers only up to 2^53;
// VX_readnumber64 and VX_writenumber64 carry the same values as decimal text for larger ones. The
// writers take their value from the last argument, whatever its position. VX_writenumber clamps:
// NaN and negatives become 0, 3.9 becomes 3, and 2^64 or more becomes UINT64_MAX.
VARNIX_GUARDED(VX_readnumber, {
    lua_pushnumber(L, static_cast<double>(CBytesConvert::VX_readnumber(VX_getCBytesBufferInPool(L))));
    return 1;
})
VARNIX_GUARDED(VX_writenumber, {
    CBytesBuffer* b = VX_getCBytesBufferInPool(L);
    double d = lua_tonumber(L, lua_gettop(L));
    uint64_t v = !(d > 0) ? 0 : (d >= 18446744073709551616.0 ? UINT64_MAX : static_cast<uint64_t>(d));
    CBytesConvert::VX_writenumber(b, v);
    return 0;
})
VARNIX_GUARDED(VX_readstring, {
    std::string s = CBytesConvert::VX_readstring(VX_getCBytesBufferInPool(L));
    lua_pushlstring(L, s.data(), s.size());
    return 1;
})
VARNIX_GUARDED(VX_writestring, {
    CBytesBuffer* b = VX_getCBytesBufferInPool(L);
    CBytesConvert::VX_writestring(b, Str(L, lua_gettop(L)));
    return 0;
})
VARNIX_GUARDED(VX_readboolean, {
    lua_pushboolean(L, CBytesConvert::VX_readboolean(VX_getCBytesBufferInPool(L)));
    return 1;
})
VARNIX_GUARDED(VX_writeboolean, {
    CBytesBuffer* b = VX_getCBytesBufferInPool(L);
    CBytesConvert::VX_writeboolean(b, lua_toboolean(L, lua_gettop(L)) != 0);
    return 0;
})
VARNIX_GUARDED(VX_readnumber64, {
    std::string s = std::to_string(CBytesConvert::VX_readnumber(VX_getCBytesBufferInPool(L)));
    lua_pushlstring(L, s.data(), s.size());
    return 1;
})
VARNIX_GUARDED(VX_writenumber64, {
    CBytesBuffer* b = VX_getCBytesBufferInPool(L);
    int last = lua_gettop(L);
    uint64_t v = 0;
    if (!lua_isnil(L, last) && last >= 2) {
        // Reached only with a non-nil value after the buffer number; otherwise 0 is written.
        std::string t = Str(L, last);
        size_t used = 0;
        // std::stoull accepts a minus sign and wraps the result, so "-1" would turn into the
        // largest 64-bit value without this check.
        if (t.empty() || t[0] == '-') throw std::invalid_argument("not an unsigned 64-bit number: " + t);
        v = std::stoull(t, &used);
        // std::stoull stops at the first character that is not a digit: "12x" gives 12 with `used`
        // 2 of 3, which is refused here. A value beyond 64 bits makes it throw by itself, and the
        // guard turns that into a script error too.
        if (used != t.size()) throw std::invalid_argument("not an unsigned 64-bit number: " + t);
    }
    CBytesConvert::VX_writenumber(b, v);
    return 0;
})
VARNIX_GUARDED(VX_sendTo, {
    std::string host = Str(L, 1);
    int port = Int(L, 2), protocol = Int(L, 3), corcode = Int(L, 4);
    auto buf = LuaNetwork::buffers().VX_Get(Id(L, 5));
    VX_ASSERT_BYTESBUFFER(buf.get());
    std::span<const uint8_t> body = buf->Buffer().first(static_cast<size_t>(buf->DataSize()));
    NetworkSystem::VX_GetInstance()->VX_SendMessage(host, port, protocol, corcode, body, static_cast<int>(body.size()));
    return 0;
})
VARNIX_GUARDED(VX_addConnection, {
    bool ok = NetworkSystem::VX_GetInstance()->VX_AddConnection(Str(L, 1), Int(L, 2), Int(L, 3), Int(L, 4));
    lua_pushboolean(L, ok);
    return 1;
})
VARNIX_GUARDED(VX_closeConnection, {
    NetworkSystem::VX_GetInstance()->VX_CloseConnection(Str(L, 1), Int(L, 2), lua_toboolean(L, 3) != 0);
    return 0;
})
VARNIX_GUARDED(VX_closeAllConnection, {
    NetworkSystem::VX_GetInstance()->VX_CloseAllConnection(lua_toboolean(L, 1) != 0);
    return 0;
})
VARNIX_GUARDED(VX_checkConnected, {
    lua_pushboolean(L, NetworkSystem::VX_GetInstance()->VX_CheckNetConnected(Str(L, 1), Int(L, 2)));
    return 1;
})
VARNIX_GUARDED(VX_createCBytesBuffer, {
    uint32_t id = LuaNetwork::buffers().VX_Add(std::make_shared<CBytesBuffer>());
    lua_pushnumber(L, id);
    return 1;
})
VARNIX_GUARDED(VX_deleteCBytesBuffer, {
    LuaNetwork::buffers().VX_Remove(Id(L, 1));
    return 0;
})
VARNIX_GUARDED(VX_clearCBytesBuffer, {
    VX_getCBytesBufferInPool(L)->VX_clear();
    return 0;
})
VARNIX_GUARDED(VX_getCBytesBufferSize, {
    lua_pushnumber(L, VX_getCBytesBufferInPool(L)->DataSize());
    return 1;
})

// A completion around the script function at `index` (or the delegate made of one), or none.
std::shared_ptr<Pellor::Script::LuaCallback> Function(lua_State* L, int index) {
    // A delegate made earlier by a constructor such as those of ScriptBinder arrives boxed and is
    // reused as it is. A box holding something else fails the cast and counts as no completion.
    if (Pellor::Script::OpaqueBox* box = Pellor::Script::Registry::ToOpaque(L, index))
        return std::dynamic_pointer_cast<Pellor::Script::LuaCallback>(box->value);
    if (!lua_isfunction(L, index)) return nullptr;
    // The 0 means that no self table is bound, as in MakeDelegate.
    return std::make_shared<Pellor::Script::LuaCallback>(L, index, 0);
}

void CallSafely(const std::shared_ptr<Pellor::Script::LuaCallback>& fn, std::initializer_list<Pellor::Value> args) {
    // A response can arrive after the interpreter of its callback has been closed, so the callback
    // is asked first and the response dropped if it is dead.
    if (!fn || !fn->alive()) return;
    try {
        // The span only points into the caller's argument list, which lives until the caller's
        // full expression ends; the callback must not keep the span.
        fn->Call(std::span<const Pellor::Value>(args.begin(), args.size()));
    } catch (const std::exception& e) {
        // A script error is logged and ends here, so it does not travel into the code that invoked
        // the completion.
        Debugger::VX_Exception(e);
    }
}

// The shared completion of "HttpGet", "HttpPost" and "HttpUpload": the code and the body as text.
void VX_OnHttpResponse(const std::shared_ptr<Pellor::Script::LuaCallback>& fn, int retcode,
                       const std::optional<Bytes>& param) {
    // A missing body and an empty one both reach the script as empty text; only the code can tell
    // them apart.
    std::string text = param ? std::string(param->begin(), param->end()) : std::string();
    CallSafely(fn, {retcode, text});
}

DelegateResponse TextResponse(std::shared_ptr<Pellor::Script::LuaCallback> fn) {
    // Without a script function the request gets an empty delegate, so no completion is wrapped.
    // Otherwise the lambda's shared pointer keeps the callback object alive until the delegate is
    // destroyed.
    if (!fn) return {};
    return [fn](int code, const std::optional<Bytes>& bytes) { VX_OnHttpResponse(fn, code, bytes); };
}

VARNIX_GUARDED(VX_httpGet, {
    NetworkSystem::VX_GetInstance()->VX_HttpGetRequest(Str(L, 1), Str(L, 2), Int(L, 3), TextResponse(Function(L, 4)));
    return 0;
})
VARNIX_GUARDED(VX_httpPost, {
    NetworkSystem::VX_GetInstance()->VX_HttpPostRequest(Str(L, 1), Str(L, 2), Str(L, 3), Int(L, 4),
                                                        TextResponse(Function(L, 5)));
    return 0;
})
VARNIX_GUARDED(VX_httpUpload, {
    NetworkSystem::VX_GetInstance()->VX_HttpUploadFile(Str(L, 1), Str(L, 2), Str(L, 3), Int(L, 4),
                                                       TextResponse(Function(L, 5)));
    return 0;
})
VARNIX_GUARDED(VX_httpDownload, {
    auto fn = Function(L, 4);
    DelegateResponse done;
    if (fn)
        done = [fn](int code, const std::optional<Bytes>& bytes) {
            // The body is copied into the byte table and the script receives its number as second
            // argument. The array stays there until the script calls "Deletebytes". Without a body
            // the script gets the code alone.
            if (bytes)
                CallSafely(fn,
                           {code, static_cast<int64_t>(LuaNetwork::bytes().VX_Add(std::make_shared<Bytes>(*bytes)))});
            else
                CallSafely(fn, {code});
        };
    NetworkSystem::VX_GetInstance()->VX_HttpGetRequest(Str(L, 1), Str(L, 2), Int(L, 3), std::move(done));
    return 0;
})
VARNIX_GUARDED(VX_httpDownloadTo, {
    std::string path = Str(L, 4);
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    auto fn = Function(L, 5);
    DelegateResponse done;
    if (fn)
        done = [fn, path](int code, const std::optional<Bytes>& bytes) {
            // Without a body no file is touched and the code passes through unchanged.
            if (bytes) {
                // Written to a temporary file and renamed, so a failed write never loses the
                // old file; the failure is reported as -3.
                std::string tmp = path + ".part";
                // Stays false unless the whole write succeeded, so an exception on the way also
                // counts as a failure.
                bool ok = false;
                try {
                    {
                        // The inner block closes the stream before the rename below, since some
                        // platforms refuse to rename an open file.
                        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
                        out.write(reinterpret_cast<const char*>(bytes->data()),
                                  static_cast<std::streamsize>(bytes->size()));
                        // Pushes buffered bytes out now, so that a full disk shows in the stream
                        // state tested next and not in the destructor, which would hide it.
                        out.flush();
                        ok = static_cast<bool>(out);
                    }
                    // Replaces an existing file at `path`. This overload throws on failure, which
                    // leads to the handler below.
                    if (ok) std::filesystem::rename(tmp, path);
                } catch (const std::exception& e) {
                    // Needed for a failing rename, where `ok` is already true from the write.
                    ok = false;
                    Debugger::VX_Exception(e);
                }
                if (!ok) {
                    std::error_code rc;
                    // The error-code overload does not throw, so a temporary file that was never
                    // created is no problem.
                    std::filesystem::remove(tmp, rc);
                    code = -3;
                }
            }
            // Only the code is passed, not the body: a 200 whose file could not be written arrives
            // as -3.
            CallSafely(fn, {code});
        };
    NetworkSystem::VX_GetInstance()->VX_HttpGetRequest(Str(L, 1), Str(L, 2), Int(L, 3), std::move(done));
    return 0;
})
VARNIX_GUARDED(VX_readbytes, {
    CBytesBuffer* b = VX_getCBytesBufferInPool(L);
    int64_t n = CBytesConvert::VX_readnumber(b);
    auto bytes = n > 0 ? CBytesConvert::VX_readbytes(b, static_cast<int>(std::min<int64_t>(n, INT32_MAX)))
                       : std::optional<Bytes>();
    if (!bytes || bytes->empty()) {
        // A length of zero or less, or a read that yields nothing, gives nil, so the script has no
        // number to delete in that case.
        lua_pushnil(L);
    } else {
        // The array is moved into the table and belongs to the script until "Deletebytes". The
        // length read first from the buffer is capped at INT32_MAX because the byte read takes an
        // int.
        lua_pushnumber(L, LuaNetwork::bytes().VX_Add(std::make_shared<Bytes>(std::move(*bytes))));
    }
    return 1;
})
VARNIX_GUARDED(VX_writebytes, {
    CBytesBuffer* b = VX_getCBytesBufferInPool(L);
    if (auto bytes = LuaNetwork::bytes().VX_Get(Id(L, lua_gettop(L)))) CBytesConvert::VX_writebytes(b, bytes.get());
    return 0;
})
VARNIX_GUARDED(VX_deletebytes, {
    LuaNetwork::bytes().VX_Remove(Id(L, lua_gettop(L)));
    return 0;
})
VARNIX_GUARDED(VX_readbytes_fromfile, {
    std::string path = Str(L, lua_gettop(L));
    auto bytes = GHelper::VX_LoadFileByte(path);
    if (!bytes || bytes->empty())
        lua_pushnil(L);
    else
        lua_pushnumber(L, LuaNetwork::bytes().VX_Add(std::make_shared<Bytes>(std::move(*bytes))));
    return 1;
})
VARNIX_GUARDED(VX_writebytes_tofile, {
    if (auto bytes = LuaNetwork::bytes().VX_Get(Id(L, 1))) GHelper::VX_WriteBytesToFile(bytes.get(), Str(L, 2));
    return 0;
})
#undef VARNIX_GUARDED

}  // namespace

// The functions are set in the globals of the given state, so a new interpreter needs this call
// again. The buffer and byte tables are static and are left as they are.
void LuaNetwork::VX_Register(lua_State* L) {
    static const luaL_Reg sub[] = {{"readnumber", VX_readnumber},
                                   {"writenumber", VX_writenumber},
                                   {"readstring", VX_readstring},
                                   {"writestring", VX_writestring},
                                   {"readboolean", VX_readboolean},
                                   {"writeboolean", VX_writeboolean},
                                   {"readnumber64", VX_readnumber64},
                                   {"writennmber64", VX_writenumber64},
                                   {"SendTo", VX_sendTo},
                                   {"AddConnection", VX_addConnection},
                                   {"CloseConnection", VX_closeConnection},
                                   {"CloseAllConnection", VX_closeAllConnection},
                                   {"CheckConnected", VX_checkConnected},
                                   {"CreateBytesBuffer", VX_createCBytesBuffer},
                                   {"DeleteBytesBuffer", VX_deleteCBytesBuffer},
                                   {"ClearBytesBuffer", VX_clearCBytesBuffer},
                                   {"GetBytesBufferSize", VX_getCBytesBufferSize},
                                   {"HttpGet", VX_httpGet},
                                   {"HttpPost", VX_httpPost},
                                   {"HttpUpload", VX_httpUpload},
                                   {"HttpDownload", VX_httpDownload},
                                   {"HttpDownloadTo", VX_httpDownloadTo},
                                   {"ReadBytes", VX_readbytes},
                                   {"WriteBytes", VX_writebytes},
                                   {"Deletebytes", VX_deletebytes},
                                   {"ReadBytesFromFile", VX_readbytes_fromfile},
                                   {"WriteBytesToFile", VX_writebytes_tofile},
                                   {nullptr, nullptr}};
    int top = lua_gettop(L);
    lua_newtable(L);
    // The entry with a null name ends the loop and must stay last in `sub`.
    for (const luaL_Reg* r = sub; r->name; ++r) {
        lua_pushcfunction(L, r->func);
        lua_setfield(L, -2, r->name);
    }
    lua_setglobal(L, "CNetwork");
    // Restores the caller's stack height.
    lua_settop(L, top);
}

void LuaNetwork::VX_Update(lua_State* L, int fn) {
    if (fn < 0) return;  // the packets wait for a frame with a handler
    // From here the received packets are this function's to release, which is why the handler is
    // checked before they are taken.
    NetworkSystem::VX_GetInstance()->VX_ReceiveProtocalDatas(&m_ProtocalDatas);
    if (m_ProtocalDatas.empty()) return;
    int top = lua_gettop(L);
    // Order within a pass matters: lend the body, call, drop the number, and only then release the
    // packet that owns the body.
    for (ProtocalData* p : m_ProtocalDatas) {
        // The body is lent, not copied: its id names it for the length of the call.
        std::shared_ptr<CBytesBuffer> body(p->BodyBuffer(), [](CBytesBuffer*) {});
        // The no-op deleter leaves ownership with the packet, so removing the entry does not free
        // the body. A handler must copy out what it wants to keep before it returns.
        uint32_t id = m_TableCBytesBuffer.VX_Add(body);
        // The handler receives four arguments: the packet's id, its return code, its `corCode` and
        // the number of the body buffer.
        lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
        lua_pushnumber(L, p->id);
        lua_pushnumber(L, p->retCode);
        lua_pushnumber(L, p->corCode);
        lua_pushnumber(L, id);
        // A failing handler is logged and the loop goes on, so one bad packet does not hold up the
        // rest or skip their release.
        if (Pellor::Script::ScriptState::ProtectedCall(L, 4, 0) != 0)
            Debugger::VX_Exception(Pellor::Script::ScriptState::ErrorText(L), "");
        // Drops the error value that a failed call may leave, so the stack does not grow from
        // packet to packet.
        lua_settop(L, top);
        m_TableCBytesBuffer.VX_Remove(id);
        p->VX_Release();
    }
    // The pointers were released above and must not be seen again in the next frame.
    m_ProtocalDatas.clear();
}

}  // namespace Varnix
