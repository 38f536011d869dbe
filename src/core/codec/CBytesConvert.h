// CBytesConvert: the codec over CBytesBuffer that packet headers and script byte streams
// use. Stateless; every operation takes the buffer first. These are wire formats shared
// with the game servers, so every byte is fixed:
//   - fixed-width unsigned integers, big-endian (a 64-bit one travels as decimal text);
//   - tagged numbers: 0-121 stand for themselves, otherwise a tag (122-125) gives the
//     width (1, 2, 4, 8 bytes, big-endian) of the value that follows;
//   - strings: a tagged length, then the UTF-8 bytes; booleans: the tagged number 1 or 0;
//   - a size prefix, little-endian, escaped with 255.
// A missing buffer, and a fixed-width value cut short, throw CBytesError.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/codec/CBytesBuffer.h"

namespace Varnix {

class CBytesConvert {
public:
    static constexpr uint8_t BIT_8 = 122;
    static constexpr uint8_t BIT_16 = 123;
    static constexpr uint8_t BIT_32 = 124;
    static constexpr uint8_t BIT_64 = 125;
    static constexpr uint64_t VAL_8_S = 122;
    static constexpr uint64_t VAL_8_L = 128;
    static constexpr uint64_t VAL_16 = 32767;
    static constexpr uint64_t VAL_32 = 2147483647;

    // One byte; an empty buffer reads 0. The write keeps the low 8 bits.
    static uint8_t VX_readuint8(CBytesBuffer* buffer);
    static int VX_writeuint8(CBytesBuffer* buffer, uint32_t u8);
    // A write of a larger value keeps its low 16 bits.
    static uint16_t VX_readuint16(CBytesBuffer* buffer);
    static int VX_writeuint16(CBytesBuffer* buffer, uint32_t u16);
    static uint32_t VX_readuint32(CBytesBuffer* buffer);
    static int VX_writeuint32(CBytesBuffer* buffer, uint32_t u32);
    // Eight bytes whose value scripts see as decimal text; a missing text writes 0, a text
    // that is not an unsigned decimal number throws.
    static std::string VX_readuint64(CBytesBuffer* buffer);
    static int writeuint64(CBytesBuffer* buffer, std::optional<std::string_view> u64);

    // Negative numbers go in as their 64-bit two's complement and come back negative.
    static int64_t VX_readnumber(CBytesBuffer* buffer);
    static int VX_writenumber(CBytesBuffer* buffer, uint64_t data);
    // Returns the number of text bytes written after the length.
    static std::string VX_readstring(CBytesBuffer* buffer);
    static int VX_writestring(CBytesBuffer* buffer, std::string_view str);
    static bool VX_readboolean(CBytesBuffer* buffer);
    static int VX_writeboolean(CBytesBuffer* buffer, bool val);

    static int VX_readsize(CBytesBuffer* buffer);
    static int VX_writesize(CBytesBuffer* buffer, int size);
    // The bytes VX_writesize would write; none for a negative size.
    static std::optional<Bytes> VX_getSize(int size);

    // The array's bytes, no prefix; a missing array throws.
    static void VX_writebytes(CBytesBuffer* buffer, const Bytes* bytes);
    // Up to size bytes from the front; none when size <= 0 or the buffer is empty.
    static std::optional<Bytes> VX_readbytes(CBytesBuffer* buffer, int size);
    // Every held byte, whatever size says.
    static std::optional<Bytes> VX_readFixedbytes(CBytesBuffer* buffer, int size);
    static int VX_get_buffer_size(CBytesBuffer* buffer);

private:
    static void VX_Reverse(std::span<uint8_t> array);
    static void WriteFixed(CBytesBuffer* buffer, uint64_t value, int width);
    static uint64_t ReadFixed(CBytesBuffer* buffer, int width);
    // Removes width bytes; when fewer are held, removes those and throws.
    static void TakeExactly(CBytesBuffer* buffer, uint8_t* dst, int width);
};

}  // namespace Varnix
