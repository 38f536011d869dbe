// CBytesBuffer: a growable byte queue for packet bodies and the byte streams that scripts
// build and parse. Writes append at the end, reads remove bytes from the front. Owned by
// whoever made it (a packet record, a connection, the script network table); one thread
// at a time, handed over whole.
//
// Seen from outside, the held bytes always start at index 0 of the storage, so Buffer()
// with DataSize() can go to a socket without copying. Inside, the storage is a ring: a
// read only moves the start, and the bytes are moved to index 0 when Buffer() hands the
// storage out. Reading a long stream value by value therefore costs what the values
// cost, not a shift of everything behind them each time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace Varnix {

using Bytes = std::vector<uint8_t>;

// A misuse or a short read of a buffer. Scripts receive it as an error with this text.
class CBytesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CBytesBuffer {
public:
    static constexpr int MAX_INCREASE_SIZE = 1024;

    CBytesBuffer();
    // nLen bytes of storage; 1024 when nLen is 0 or less.
    explicit CBytesBuffer(int nLen);
    // A copy of the other's data and storage size; throws for a missing buffer.
    explicit CBytesBuffer(const CBytesBuffer* cCBytesBuffer);
    CBytesBuffer(const CBytesBuffer& other);
    CBytesBuffer& operator=(const CBytesBuffer& other);

    // The storage itself, with the data moved to index 0 first.
    std::span<const uint8_t> Buffer();
    int Length() const { return m_Len; }
    int DataSize() const { return m_Len - mFreeLen; }
    int FreeLen() const { return mFreeLen; }

    // Up to count held bytes from offset on, left in place: the run up to the storage's end
    // and the wrapped rest (often empty). Lets a reader look at a long queue without
    // moving it.
    std::array<std::span<const uint8_t>, 2> Peek(int offset, int count) const;

    int VX_getSize() const { return DataSize(); }
    void VX_clear();
    // Shrinks the storage to exactly the data; an empty buffer keeps no storage at all.
    void VX_pack();

    int VX_write(uint8_t b);
    // The first nWriteSize bytes of the array; 0 for a missing array or nWriteSize <= 0.
    // A size beyond the array's length throws.
    int VX_write(const Bytes* sBuffer, int nWriteSize);
    // The UTF-8 bytes of the text, without a length.
    int VX_write(std::string_view sBuffer);
    // Becomes a copy of the other (its data, storage size and free count); throws for a
    // missing buffer. Returns the other's data size.
    int VX_write(const CBytesBuffer* cCBytesBuffer);

    // The first byte into bValue, 0; on an empty buffer bValue = 0 and -1.
    int VX_read(uint8_t& bValue);
    // Up to nReadSize bytes into a new array, 0; none and -1 when nReadSize <= 0 or empty.
    int VX_read(std::optional<Bytes>& bBuffer, int nReadSize);
    // All data as a new array, the buffer emptied; none when empty.
    std::optional<Bytes> VX_getRawData();
    // Discards poplen bytes from the front (all of them when poplen >= DataSize, returning
    // the former DataSize); -1 for poplen <= 0.
    int VX_popBytes(int poplen);
    void VX_reverse();

private:
    friend class CBytesConvert;

    // Removes n bytes (n <= DataSize) from the front into dst.
    void Take(uint8_t* dst, int n);
    void Append(const uint8_t* src, int n);
    void VX_increaceBufferSize();
    // Moves the data to index 0 of the storage.
    void Linearize();

    Bytes m_Buffer;
    int m_Len = 0;
    int mFreeLen = 0;
    int m_Start = 0;  // storage index of the oldest byte; the data wraps past the end
};

}  // namespace Varnix
