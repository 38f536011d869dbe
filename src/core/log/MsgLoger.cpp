#include "core/log/MsgLoger.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/time/GTime.h"

namespace Varnix {

namespace {
// The logger whose outputs this thread is calling; lines logged from inside an output are
// buffered but not handed to the outputs again.
thread_local const MsgLoger* t_InOutput = nullptr;
}  // namespace

void MsgLoger::TagMessage::VX_Clip(int length) {
    size_t n = std::min(static_cast<size_t>(std::max(length, 0)), message.size());
    // Never cut inside a UTF-8 character.
    while (n < message.size() && (static_cast<unsigned char>(message[n]) & 0xC0) == 0x80) ++n;
    message.erase(0, n);
}

void MsgLoger::VX_Log(std::string_view tag, std::string_view message) {
    std::string line = fmt::format("[{0}][{1}]:{2}\n", GTime::VX_GetLongTimeString(), tag, message);
    std::lock_guard lock(m_Lock);
    auto it = m_DicTagMessages.find(tag);
    if (it == m_DicTagMessages.end()) {
        it = m_DicTagMessages.emplace(std::string(tag), TagMessage{}).first;
        m_ListTags.emplace_back(tag);
    }
    TagMessage& tm = it->second;
    tm.VX_Append(line);
    tm.AddCount();
    if (tm.VX_GetLenght() > m_BufferSize) tm.VX_Clip(m_BufferSize / 2);
    if (t_InOutput == this) return;
    t_InOutput = this;
    for (size_t i = 0; i < m_ListWriters.size(); ++i)
        if (IWriter* w = m_ListWriters[i]) w->VX_Write(line);
    t_InOutput = nullptr;
}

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

void MsgLoger::VX_ClearTagMessage(std::string_view tag) {
    std::lock_guard lock(m_Lock);
    auto it = m_DicTagMessages.find(tag);
    if (it != m_DicTagMessages.end()) it->second.VX_Clear();
}

void MsgLoger::VX_ClearMessage() {
    std::lock_guard lock(m_Lock);
    for (auto& [k, v] : m_DicTagMessages) v.VX_Clear();
    m_DicTagMessages.clear();
    m_ListTags.clear();
}

std::vector<std::string> MsgLoger::Tags() {
    std::lock_guard lock(m_Lock);
    return m_ListTags;
}

void MsgLoger::Dispose() {
    std::lock_guard lock(m_Lock);
    for (IWriter* w : m_ListWriters)
        if (w) w->VX_Close();
}

}  // namespace Varnix
