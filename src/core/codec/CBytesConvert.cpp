#include "core/codec/CBytesConvert.h"

#include <fmt/format.h>

#include <limits>

#include "core/util/Text.h"

namespace Varnix {

namespace {

constexpr const char* kNullBuffer = "buffer is null";

CBytesBuffer* Require(CBytesBuffer* buffer, const char* text = kNullBuffer) {
    if (!buffer) throw CBytesError(text);
    return buffer;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 with `bad` set to the length of
// the longest prefix that could have started one (so that it becomes one U+FFFD).
size_t Utf8Sequence(std::string_view s, size_t i, size_t& bad) {
    auto at = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b = at(i);
    if (b < 0x80) return 1;
    size_t len;
    uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0) lo = 0xA0;  // no overlong forms
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        bad = 1;
        return 0;
    }
    size_t k = 1;
    for (; k < len && i + k < s.size(); ++k) {
        uint8_t c = at(i + k);
        if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) break;
    }
    if (k == len) return len;
    bad = k;
    return 0;
}

// Text from the peer as well-formed UTF-8: each ill-formed sequence becomes U+FFFD, as a
// decoder would give it, so that nothing downstream sees a character cut in two.
std::string DecodeUtf8(std::string raw) {
    size_t bad = 0;
    size_t i = 0;
    while (i < raw.size()) {
        size_t n = Utf8Sequence(raw, i, bad);
        if (n == 0) break;
        i += n;
    }
    if (i == raw.size()) return raw;
    std::string out(raw, 0, i);
    while (i < raw.size()) {
        size_t n = Utf8Sequence(raw, i, bad);
        if (n) {
            out.append(raw, i, n);
            i += n;
        } else {
            out.append("\xEF\xBF\xBD");
            i += bad;
        }
    }
    return out;
}

}  // namespace

void CBytesConvert::VX_Reverse(std::span<uint8_t> array) {
    size_t n = array.size();
    for (size_t i = 0; i < n / 2; ++i) std::swap(array[i], array[n - 1 - i]);
}

void CBytesConvert::WriteFixed(CBytesBuffer* buffer, uint64_t value, int width) {
    uint8_t bytes[8];
    for (int i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    VX_Reverse({bytes, static_cast<size_t>(width)});
    buffer->Append(bytes, width);
}

void CBytesConvert::TakeExactly(CBytesBuffer* buffer, uint8_t* dst, int width) {
    int held = buffer->DataSize();
    if (held < width) {
        buffer->VX_popBytes(held);
        throw CBytesError(fmt::format("a {0}-byte value cut short: the buffer held {1}", width, held));
    }
    buffer->Take(dst, width);
}

uint64_t CBytesConvert::ReadFixed(CBytesBuffer* buffer, int width) {
    uint8_t bytes[8];
    TakeExactly(buffer, bytes, width);
    VX_Reverse({bytes, static_cast<size_t>(width)});
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

uint8_t CBytesConvert::VX_readuint8(CBytesBuffer* buffer) {
    uint8_t b = 0;
    Require(buffer, "read buffer is null")->VX_read(b);
    return b;
}

int CBytesConvert::VX_writeuint8(CBytesBuffer* buffer, uint32_t u8) {
    return Require(buffer, "writing buffer is null")->VX_write(static_cast<uint8_t>(u8));
}

uint16_t CBytesConvert::VX_readuint16(CBytesBuffer* buffer) {
    return static_cast<uint16_t>(ReadFixed(Require(buffer), 2));
}

int CBytesConvert::VX_writeuint16(CBytesBuffer* buffer, uint32_t u16) {
    WriteFixed(Require(buffer), u16 & 0xFFFFu, 2);
    return 2;
}

uint32_t CBytesConvert::VX_readuint32(CBytesBuffer* buffer) {
    return static_cast<uint32_t>(ReadFixed(Require(buffer), 4));
}

int CBytesConvert::VX_writeuint32(CBytesBuffer* buffer, uint32_t u32) {
    WriteFixed(Require(buffer), u32, 4);
    return 4;
}

std::string CBytesConvert::VX_readuint64(CBytesBuffer* buffer) { return std::to_string(ReadFixed(Require(buffer), 8)); }

int CBytesConvert::writeuint64(CBytesBuffer* buffer, std::optional<std::string_view> u64) {
    Require(buffer);
    uint64_t value = 0;
    if (u64) {
        std::string_view digits = Text::TrimView(*u64);
        if (digits.empty()) throw CBytesError("uint64 text is not an unsigned decimal number");
        constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
        for (char c : digits) {
            if (c < '0' || c > '9') throw CBytesError("uint64 text is not an unsigned decimal number");
            uint64_t d = static_cast<uint64_t>(c - '0');
            if (value > (kMax - d) / 10) throw CBytesError("uint64 text is out of range");
            value = value * 10 + d;
        }
    }
    WriteFixed(buffer, value, 8);
    return 8;
}

int64_t CBytesConvert::VX_readnumber(CBytesBuffer* buffer) {
    Require(buffer);
    uint8_t b = 0;
    if (buffer->VX_read(b) < 0) return 0;
    switch (b) {
        case BIT_8: {
            uint8_t v = 0;  // a lone tag reads 0
            buffer->VX_read(v);
            return static_cast<int8_t>(v);
        }
        case BIT_16:
            return static_cast<int16_t>(ReadFixed(buffer, 2));
        case BIT_32:
            return static_cast<int32_t>(ReadFixed(buffer, 4));
        case BIT_64:
            return static_cast<int64_t>(ReadFixed(buffer, 8));
        default:
            return static_cast<int8_t>(b);
    }
}

int CBytesConvert::VX_writenumber(CBytesBuffer* buffer, uint64_t data) {
    Require(buffer);
    if (data < VAL_8_S) return buffer->VX_write(static_cast<uint8_t>(data));
    if (data < VAL_8_L) {
        buffer->VX_write(BIT_8);
        buffer->VX_write(static_cast<uint8_t>(data));
        return 2;
    }
    if (data < VAL_16) {
        buffer->VX_write(BIT_16);
        WriteFixed(buffer, data, 2);
        return 2;
    }
    if (data < VAL_32) {
        buffer->VX_write(BIT_32);
        WriteFixed(buffer, data, 4);
        return 4;
    }
    buffer->VX_write(BIT_64);
    WriteFixed(buffer, data, 8);
    return 8;
}

std::string CBytesConvert::VX_readstring(CBytesBuffer* buffer) {
    Require(buffer, "reading buffer is null");
    // The length comes from the peer: never trust it beyond the bytes actually held.
    int32_t length = static_cast<int32_t>(static_cast<uint64_t>(VX_readnumber(buffer)));
    if (length <= 0 || buffer->DataSize() == 0) return {};
    int n = std::min(length, buffer->DataSize());
    std::string raw(static_cast<size_t>(n), '\0');
    buffer->Take(reinterpret_cast<uint8_t*>(raw.data()), n);
    return DecodeUtf8(std::move(raw));
}

int CBytesConvert::VX_writestring(CBytesBuffer* buffer, std::string_view str) {
    Require(buffer, "writing buffer is null");
    if (str.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw CBytesError("text too long for a byte buffer");
    VX_writenumber(buffer, str.size());
    return buffer->VX_write(str);
}

bool CBytesConvert::VX_readboolean(CBytesBuffer* buffer) {
    Require(buffer, "reading buffer is null");
    return static_cast<uint32_t>(static_cast<uint64_t>(VX_readnumber(buffer))) != 0;
}

int CBytesConvert::VX_writeboolean(CBytesBuffer* buffer, bool val) { return VX_writenumber(buffer, val ? 1 : 0); }

int CBytesConvert::VX_readsize(CBytesBuffer* buffer) {
    Require(buffer, "read buffer is null");
    uint8_t b = 0;
    buffer->VX_read(b);
    if (b != 255) return b;
    // The escapes are little-endian, unlike every other number of the codec.
    uint8_t le[4];
    TakeExactly(buffer, le, 2);
    uint32_t v = le[0] | (static_cast<uint32_t>(le[1]) << 8);
    if (v != 65535) return static_cast<int>(v);
    TakeExactly(buffer, le, 4);
    v = le[0] | (static_cast<uint32_t>(le[1]) << 8) | (static_cast<uint32_t>(le[2]) << 16) |
        (static_cast<uint32_t>(le[3]) << 24);
    return static_cast<int32_t>(v);
}

int CBytesConvert::VX_writesize(CBytesBuffer* buffer, int size) {
    Require(buffer, "writing buffer is null");
    auto prefix = VX_getSize(size);
    if (!prefix) return buffer->VX_write(static_cast<uint8_t>(size));  // a negative size: its low byte
    buffer->Append(prefix->data(), static_cast<int>(prefix->size()));
    return static_cast<int>(prefix->size());
}

std::optional<Bytes> CBytesConvert::VX_getSize(int size) {
    if (size < 0) return std::nullopt;
    uint32_t u = static_cast<uint32_t>(size);
    if (size <= 254) return Bytes{static_cast<uint8_t>(u)};
    if (size < 65535) return Bytes{0xFF, static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
    return Bytes{0xFF,
                 0xFF,
                 0xFF,
                 static_cast<uint8_t>(u),
                 static_cast<uint8_t>(u >> 8),
                 static_cast<uint8_t>(u >> 16),
                 static_cast<uint8_t>(u >> 24)};
}

void CBytesConvert::VX_writebytes(CBytesBuffer* buffer, const Bytes* bytes) {
    Require(buffer);
    if (!bytes) throw CBytesError("bytes to write are null");
    buffer->VX_write(bytes, static_cast<int>(bytes->size()));
}

std::optional<Bytes> CBytesConvert::VX_readbytes(CBytesBuffer* buffer, int size) {
    std::optional<Bytes> out;
    Require(buffer)->VX_read(out, size);
    return out;
}

std::optional<Bytes> CBytesConvert::VX_readFixedbytes(CBytesBuffer* buffer, int size) {
    return Require(buffer)->VX_getRawData();
}

int CBytesConvert::VX_get_buffer_size(CBytesBuffer* buffer) { return Require(buffer)->DataSize(); }

}  // namespace Varnix
