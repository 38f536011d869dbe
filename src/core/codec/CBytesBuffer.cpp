#include "core/codec/CBytesBuffer.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Varnix {

CBytesBuffer::CBytesBuffer() : CBytesBuffer(MAX_INCREASE_SIZE) {}

CBytesBuffer::CBytesBuffer(int nLen) {
    if (nLen <= 0) nLen = MAX_INCREASE_SIZE;
    m_Buffer.assign(static_cast<size_t>(nLen), 0);
    m_Len = nLen;
    mFreeLen = nLen;
}

CBytesBuffer::CBytesBuffer(const CBytesBuffer* cCBytesBuffer) { VX_write(cCBytesBuffer); }

CBytesBuffer::CBytesBuffer(const CBytesBuffer& other) { VX_write(&other); }

CBytesBuffer& CBytesBuffer::operator=(const CBytesBuffer& other) {
    VX_write(&other);
    return *this;
}

std::span<const uint8_t> CBytesBuffer::Buffer() {
    Linearize();
    return {m_Buffer.data(), m_Buffer.size()};
}

std::array<std::span<const uint8_t>, 2> CBytesBuffer::Peek(int offset, int count) const {
    int size = DataSize();
    offset = std::clamp(offset, 0, size);
    count = std::clamp(count, 0, size - offset);
    if (count == 0) return {};
    int begin = (m_Start + offset) % m_Len;
    int first = std::min(count, m_Len - begin);
    return {std::span<const uint8_t>(m_Buffer.data() + begin, static_cast<size_t>(first)),
            std::span<const uint8_t>(m_Buffer.data(), static_cast<size_t>(count - first))};
}

void CBytesBuffer::VX_clear() {
    mFreeLen = m_Len;
    m_Start = 0;
}

void CBytesBuffer::VX_pack() {
    if (mFreeLen == 0) return;
    int size = DataSize();
    Bytes packed(static_cast<size_t>(size));
    Take(packed.data(), size);
    m_Buffer = std::move(packed);
    m_Len = size;
    mFreeLen = 0;
    m_Start = 0;
}

int CBytesBuffer::VX_write(uint8_t b) {
    Append(&b, 1);
    return 1;
}

int CBytesBuffer::VX_write(const Bytes* sBuffer, int nWriteSize) {
    if (!sBuffer || nWriteSize <= 0) return 0;
    if (static_cast<size_t>(nWriteSize) > sBuffer->size())
        throw CBytesError(fmt::format("write size {0} exceeds the array's {1} bytes", nWriteSize, sBuffer->size()));
    Append(sBuffer->data(), nWriteSize);
    return nWriteSize;
}

int CBytesBuffer::VX_write(std::string_view sBuffer) {
    if (sBuffer.empty()) return 0;
    if (sBuffer.size() > static_cast<size_t>(INT_MAX)) throw CBytesError("text too long for a byte buffer");
    int n = static_cast<int>(sBuffer.size());
    Append(reinterpret_cast<const uint8_t*>(sBuffer.data()), n);
    return n;
}

int CBytesBuffer::VX_write(const CBytesBuffer* cCBytesBuffer) {
    if (!cCBytesBuffer) throw CBytesError("Parameter in Constructor is Null");
    if (cCBytesBuffer == this) return DataSize();
    const CBytesBuffer& o = *cCBytesBuffer;
    Bytes copy(static_cast<size_t>(o.m_Len), 0);
    // The other's data in order, read across its wrap without disturbing it.
    int size = o.DataSize();
    int first = std::min(size, o.m_Len - o.m_Start);
    if (first > 0) std::memcpy(copy.data(), o.m_Buffer.data() + o.m_Start, static_cast<size_t>(first));
    if (size > first) std::memcpy(copy.data() + first, o.m_Buffer.data(), static_cast<size_t>(size - first));
    m_Buffer = std::move(copy);
    m_Len = o.m_Len;
    mFreeLen = o.mFreeLen;
    m_Start = 0;
    return size;
}

int CBytesBuffer::VX_read(uint8_t& bValue) {
    if (DataSize() == 0) {
        bValue = 0;
        return -1;
    }
    Take(&bValue, 1);
    return 0;
}

int CBytesBuffer::VX_read(std::optional<Bytes>& bBuffer, int nReadSize) {
    if (nReadSize <= 0 || DataSize() == 0) {
        bBuffer.reset();
        return -1;
    }
    int n = std::min(nReadSize, DataSize());
    Bytes out(static_cast<size_t>(n));
    Take(out.data(), n);
    bBuffer = std::move(out);
    return 0;
}

std::optional<Bytes> CBytesBuffer::VX_getRawData() {
    if (DataSize() == 0) return std::nullopt;
    Bytes out(static_cast<size_t>(DataSize()));
    Take(out.data(), DataSize());
    return out;
}

int CBytesBuffer::VX_popBytes(int poplen) {
    if (poplen <= 0) return -1;
    int size = DataSize();
    if (poplen < size) {
        m_Start = (m_Start + poplen) % m_Len;
        mFreeLen += poplen;
        return poplen;
    }
    VX_clear();
    return size;
}

void CBytesBuffer::VX_reverse() {
    Linearize();
    std::reverse(m_Buffer.begin(), m_Buffer.begin() + DataSize());
}

void CBytesBuffer::Take(uint8_t* dst, int n) {
    if (n <= 0) return;
    int first = std::min(n, m_Len - m_Start);
    std::memcpy(dst, m_Buffer.data() + m_Start, static_cast<size_t>(first));
    if (n > first) std::memcpy(dst + first, m_Buffer.data(), static_cast<size_t>(n - first));
    mFreeLen += n;
    // An emptied buffer starts again at index 0, so that handing it out moves nothing.
    m_Start = DataSize() == 0 ? 0 : (m_Start + n) % m_Len;
}

void CBytesBuffer::Append(const uint8_t* src, int n) {
    if (n <= 0) return;
    while (mFreeLen < n) VX_increaceBufferSize();
    int tail = (m_Start + DataSize()) % m_Len;
    int first = std::min(n, m_Len - tail);
    std::memcpy(m_Buffer.data() + tail, src, static_cast<size_t>(first));
    if (n > first) std::memcpy(m_Buffer.data(), src + first, static_cast<size_t>(n - first));
    mFreeLen -= n;
}

void CBytesBuffer::VX_increaceBufferSize() {
    if (m_Len == 0) {
        m_Buffer.assign(MAX_INCREASE_SIZE, 0);
        m_Len = mFreeLen = MAX_INCREASE_SIZE;
        m_Start = 0;
        return;
    }
    if (m_Len > INT_MAX / 2) throw CBytesError("byte buffer cannot grow beyond 1 GiB");
    Linearize();
    m_Buffer.resize(static_cast<size_t>(m_Len) * 2, 0);
    mFreeLen += m_Len;
    m_Len *= 2;
}

void CBytesBuffer::Linearize() {
    if (m_Start == 0) return;
    std::rotate(m_Buffer.begin(), m_Buffer.begin() + m_Start, m_Buffer.end());
    m_Start = 0;
}

}  // namespace Varnix
