// MsgLoger: per-tag text buffers of log lines, handed line by line to the log outputs.
// Entered from the main thread and from workers; one re-entrant lock guards it all.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Varnix {

// A log output: the file and UDP writers of the console, the process's standard error.
class IWriter {
public:
    virtual ~IWriter() = default;
    virtual void VX_Write(const std::string& line) = 0;
    virtual void VX_Close() = 0;
};

class MsgLoger {
public:
    struct TagMessage {
        std::string message;  // the tag's lines, oldest first
        int count = 0;  // lines since the tag was last emptied, folded repeats included; clipping does not lower it
        void VX_Append(std::string_view msg) { message.append(msg); }
        void AddCount() { ++count; }
        int VX_GetLenght() const { return static_cast<int>(message.size()); }
        void VX_Clip(int length);
        void VX_Clear() {
            message.clear();
            count = 0;
        }
    };

    MsgLoger() : MsgLoger(50000) {}
    explicit MsgLoger(int bufferSize) : m_BufferSize(bufferSize) {}
    virtual ~MsgLoger() = default;

    void VX_Log(std::string_view tag, std::string_view message);
    // Folds repeats of one message under this tag: the first is logged whole, and later ones
    // only add to a count that is logged as one line at most once a second (kFoldSeconds).
    void VX_FoldRepeats(std::string_view tag);
    // Logs the counts of folded repeats whose second has passed; called every frame.
    void VX_FlushRepeats();
    static constexpr double kFoldSeconds = 1.0;
    void VX_AddWriter(IWriter* writer);
    bool VX_RemoveWriter(IWriter* writer);
    std::string VX_GetTagMessage(std::string_view tag);
    int VX_GetTagCount(std::string_view tag);
    void VX_ClearTagMessage(std::string_view tag);
    void VX_ClearMessage();
    std::vector<std::string> Tags();
    // Closes every output, in list order.
    virtual void Dispose();
    int bufferSize() const { return m_BufferSize; }
    // The clock of the folding, in seconds; a steady clock unless a test sets its own.
    std::function<double()> clock;

private:
    struct Repeat {
        std::string tag;
        size_t hash = 0;  // of the whole message, which is not kept: a message may be long
        size_t length = 0;
        std::string head;     // what its count line quotes
        double reported = 0;  // when the message or its count was last logged
        int64_t pending = 0;  // repeats since then
    };
    void Write(std::string_view tag, std::string_view message, bool counts = true);
    bool Fold(std::string_view tag, std::string_view message, double now);
    void ReportRepeat(Repeat& r, double now);

    int m_BufferSize;
    std::vector<std::string> m_FoldTags;
    std::vector<Repeat> m_Repeats;  // the messages seen lately, most recent last
    std::recursive_mutex m_Lock;
    std::map<std::string, TagMessage, std::less<>> m_DicTagMessages;
    std::vector<std::string> m_ListTags;
    std::vector<IWriter*> m_ListWriters;
};

}  // namespace Varnix
