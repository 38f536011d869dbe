/*
 * Turns a tag and a message into a time-stamped line, keeps it in a size-limited text buffer for
 * that tag and passes it on to the registered outputs. For tags marked for folding, a message
 * first goes through a short memory of recent ones, where a repeat raises a count instead of being
 * written. Those counts come out later as summary lines through the same write path. Buffers,
 * memory and output list share one re-entrant lock, which stays held while outputs run.
 */
#include "core/log/MsgLoger.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "core/time/GTime.h"

namespace Varnix {

namespace {
// The logger whose outputs this thread is calling; lines logged from inside an output are
// buffered but not handed to the outputs again.
thread_local const MsgLoger* t_InOutput = nullptr;

// How many distinct messages the folding remembers, and how much of one its count line quotes.
constexpr size_t kRememberedMessages = 64;
constexpr size_t kFoldedTextLength = 300;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// Drops the oldest bytes, not whole lines, so the remaining text may start in the middle of a
// line.
void MsgLoger::TagMessage::VX_Clip(int length) {
    size_t n = std::min(static_cast<size_t>(std::max(length, 0)), message.size());
    // Never cut inside a UTF-8 character.
    while (n < message.size() && (static_cast<unsigned char>(message[n]) & 0xC0) == 0x80) ++n;
    message.erase(0, n);
}

void MsgLoger::VX_Log(std::string_view tag, std::string_view message) {
    if (!m_FoldTags.empty()) {
        std::lock_guard lock(m_Lock);
        if (std::find(m_FoldTags.begin(), m_FoldTags.end(), tag) != m_FoldTags.end() &&
            Fold(tag, message, clock ? clock() : SteadySeconds()))
            return;
    }
    Write(tag, message);
}

void MsgLoger::VX_FoldRepeats(std::string_view tag) {
    std::lock_guard lock(m_Lock);
    if (std::find(m_FoldTags.begin(), m_FoldTags.end(), tag) == m_FoldTags.end()) m_FoldTags.emplace_back(tag);
}

// True when the message is a repeat, counted instead of logged.
bool MsgLoger::Fold(std::string_view tag, std::string_view message, double now) {
    // Tag, hash and length together identify a message, since its full text is not stored.
    const size_t hash = std::hash<std::string_view>{}(message);
    auto it = std::find_if(m_Repeats.rbegin(), m_Repeats.rend(), [&](const Repeat& r) {
        return r.hash == hash && r.length == message.size() && r.tag == tag;
    });
    if (it == m_Repeats.rend()) {
        if (m_Repeats.size() >= kRememberedMessages) {
            // The evicted entry may still hold uncounted repeats, so they are logged before it is
            // erased. Repeats do not move an entry, so the one first seen earliest goes.
            ReportRepeat(m_Repeats.front(), now);
            m_Repeats.erase(m_Repeats.begin());
        }
        std::string_view head = message.substr(0, std::min(message.find('\n'), kFoldedTextLength));
        m_Repeats.push_back({std::string(tag), hash, message.size(), std::string(head), now, 0});
        return false;
    }
    ++it->pending;
    // A folded repeat still counts as one of the tag's lines.
    if (auto tm = m_DicTagMessages.find(tag); tm != m_DicTagMessages.end()) tm->second.AddCount();
    // With a message logged at 0 s and repeats at 0.4, 0.9 and 1.2 s, the first two only count and
    // the third logs "repeated 3 times".
    if (now - it->reported >= kFoldSeconds) ReportRepeat(*it, now);
    return true;
}

void MsgLoger::ReportRepeat(Repeat& r, double now) {
    if (r.pending == 0) return;
    std::string line = fmt::format("{0} (repeated {1} times)", r.head, r.pending);
    r.pending = 0;
    r.reported = now;
    Write(r.tag, line, false);  // the repeats it reports were counted as they came
}

// Without this, the count of a burst that has stopped would wait until the same message came again
// or its entry was evicted.
void MsgLoger::VX_FlushRepeats() {
    std::lock_guard lock(m_Lock);
    if (m_Repeats.empty()) return;
    double now = clock ? clock() : SteadySeconds();
    for (Repeat& r : m_Repeats)
        if (r.pending > 0 && now - r.reported >= kFoldSeconds) ReportRepeat(r, now);
}

void MsgLoger::Write(std::string_view tag, std::string_view message, bool counts) {
    std::string line = fmt::format("[{0}][{1}]:{2}\n", GTime::VX_GetLongTimeString(), tag, message);
    std::lock_guard lock(m_Lock);
    auto it = m_DicTagMessages.find(tag);
    if (it == m_DicTagMessages.end()) {
        it = m_DicTagMessages.emplace(std::string(tag), TagMessage{}).first;
        m_ListTags.emplace_back(tag);
    }
    TagMessage& tm = it->second;
    tm.VX_Append(line);
    if (counts) tm.AddCount();
    // With the default 50000 bytes, a buffer reaching 50100 loses its first 25000 and keeps about
    // 25100, so clipping is not needed on each new line.
    if (tm.VX_GetLenght() > m_BufferSize) tm.VX_Clip(m_BufferSize / 2);
    if (t_InOutput == this) return;
    t_InOutput = this;
    // An output may re-enter the logger on this thread and add another output; indexing survives
    // the list's reallocation, where iterators would not.
    for (size_t i = 0; i < m_ListWriters.size(); ++i)
        if (IWriter* w = m_ListWriters[i]) w->VX_Write(line);
    t_InOutput = nullptr;
}

// The logger keeps the bare pointer and never deletes it, so an output must be removed before it
// is destroyed.
void MsgLoger::VX_AddWriter(IWriter* writer) {
    std::lock_guard lock(m_Lock);
    if (writer && std::find(m_ListWriters.begin(), m_ListWriters.end(), writer) == m_ListWriters.end())
        m_ListWriters.push_back(writer);
}

bool MsgLoger::VX_RemoveWriter(IWriter* writer) {
    std::lock_guard lock(m_Lock);
    auto it = std::find(m_ListWriters.begin(), m_ListWriters.end(), writer);
    if (it == m_ListWriters.end()) return false;
    m_ListWriters.erase(it);
    return true;
}

std::string MsgLoger::VX_GetTagMessage(std::string_view tag) {
    std::lock_guard lock(m_Lock);
    auto it = m_DicTagMessages.find(tag);
    return it == m_DicTagMessages.end() ? std::string() : it->second.message;
}

int MsgLoger::VX_GetTagCount(std::string_view tag) {
    std::lock_guard lock(m_Lock);
    auto it = m_DicTagMessages.find(tag);
    return it == m_DicTagMessages.end() ? 0 : it->second.count;
}

// The tag keeps its place in the tag list, and its repeats not yet reported are discarded.
void MsgLoger::VX_ClearTagMessage(std::string_view tag) {
    std::lock_guard lock(m_Lock);
    auto it = m_DicTagMessages.find(tag);
    if (it != m_DicTagMessages.end()) it->second.VX_Clear();
    // Once the tag is emptied, the next occurrence of a message is logged whole again.
    std::erase_if(m_Repeats, [&](const Repeat& r) { return r.tag == tag; });
}

void MsgLoger::VX_ClearMessage() {
    std::lock_guard lock(m_Lock);
    for (auto& [k, v] : m_DicTagMessages) v.VX_Clear();
    m_DicTagMessages.clear();
    m_ListTags.clear();
    m_Repeats.clear();
}

std::vector<std::string> MsgLoger::Tags() {
    std::lock_guard lock(m_Lock);
    return m_ListTags;
}

// Closed outputs stay listed and still receive later lines, so VX_Write must cope with being
// called after VX_Close.
void MsgLoger::Dispose() {
    std::lock_guard lock(m_Lock);
    for (IWriter* w : m_ListWriters)
        if (w) w->VX_Close();
}

}  // namespace Varnix
