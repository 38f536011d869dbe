#include "core/log/MsgTracker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "core/collections/Caches.h"
#include "core/log/Debugger.h"
#include "core/time/GTime.h"

namespace Varnix {

MsgTracker::MsgTracker(int queueCount)
    : m_Count(std::max(queueCount, 1)), m_TrackInfo(m_Count), m_Written(m_Count), m_TrackStamp(m_Count) {}

namespace {
// A sample is a line of a debug view: its head is kept, so that the history stays small
// whatever a caller names (a script may name a resource with a megabyte of text).
constexpr size_t kSampleLength = 300;
}  // namespace

void MsgTracker::VX_Add(std::string info, int stamp) {
    if (info.size() > kSampleLength) {
        size_t n = kSampleLength;
        // Never cut inside a UTF-8 character.
        while (n > 0 && (static_cast<unsigned char>(info[n]) & 0xC0) == 0x80) --n;
        info = fmt::format("{0}... ({1} bytes)", std::string_view(info).substr(0, n), info.size());
    }
    m_TrackInfo[m_PtrIdx] = std::move(info);
    m_Written[m_PtrIdx] = true;
    m_TrackStamp[m_PtrIdx] = stamp;
    m_PtrCurIdx = m_PtrIdx;
    if (++m_PtrIdx >= m_Count) m_PtrIdx = 0;
}

int MsgTracker::VX_Begain() { return GTime::EnvTick(); }

void MsgTracker::VX_End(int last, std::string info) {
    // The distance between two readings of the wrapping 32-bit tick count, either way
    // round: the unsigned difference, or its complement when that is the shorter.
    uint32_t d = static_cast<uint32_t>(GTime::EnvTick()) - static_cast<uint32_t>(last);
    if (d > 0x80000000u) d = 0u - d;
    VX_Add(std::move(info), static_cast<int>(std::min<uint32_t>(d, INT32_MAX)));
}

std::string MsgTracker::VX_ForeachToString(const DelegateMsgToStrForeach& method) const {
    std::string* sb = StrBuilderCache::Acquire(512);
    try {
        auto emit = [&](int i) {
            sb->append(method(m_TrackInfo[i], m_TrackStamp[i]));
            sb->push_back('\n');
        };
        if (m_PtrCurIdx == m_Count - 1) {
            for (int i = 0; i < m_Count; ++i) emit(i);
        } else {
            int k = m_PtrCurIdx + 1;
            if (m_Written[k])
                for (int i = k; i < m_Count; ++i) emit(i);
            for (int i = 0; i <= m_PtrCurIdx; ++i) emit(i);
        }
        return StrBuilderCache::GetStringAndRelease(sb);
    } catch (const std::exception& e) {
        StrBuilderCache::Release(sb);
        Debugger::VX_Exception(e);
        return "";
    }
}

std::string MsgTracker::VX_MsgToString(const std::string& info, int stamp) {
    return fmt::format("{0} | {1}", info, stamp);
}

std::string MsgTracker::ToString() const { return VX_ForeachToString(&MsgTracker::VX_MsgToString); }

}  // namespace Varnix
