/*
 * Turns one line of text into a DeviceCommand, without carrying it out. The line is trimmed and
 * split into words, the first word picks the branch, and each branch checks its word count and
 * values before returning. Commands that take free text go back to the line itself, since
 * splitting would lose its spacing.
 */
#include "app/DeviceCommands.h"

#include <charconv>
#include <cmath>

#include "core/util/Text.h"
#include "engine/device/Device.h"

namespace Varnix::App {

namespace {
// Runs of spaces and tabs count as one separator, so no word is empty. The views point into s and
// must not outlive it.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t b = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

// The whole word has to be a number, so "12px" fails. from_chars also reads "inf" and "nan", which
// the isfinite test turns away. out is written only on success.
bool Number(std::string_view w, float& out) {
    double d = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), d);
    if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return true;
}

// Takes no fraction: "3.5" stops at the point and fails. By then out already holds 3, so callers
// must drop it on failure.
bool Whole(std::string_view w, int& out) {
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && p == w.data() + w.size();
}

// The rest of the line after the command word, as typed.
std::string_view Rest(std::string_view line, std::string_view word) {
    // The line starts with the command word, so the first match is the command itself, even if the
    // word comes again later. Spacing inside the rest is kept: "text a  b" gives "a  b".
    size_t at = line.find(word) + word.size();
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    return line.substr(at);
}
}  // namespace

// An empty result has two meanings, told apart by error: it stays empty for a blank line or a "#"
// comment, and holds a message for a line that was refused.
std::optional<DeviceCommand> ParseDeviceCommand(std::string_view raw, std::string& error) {
    error.clear();
    std::string_view line = Text::TrimView(raw);
    if (line.empty() || line[0] == '#') return std::nullopt;
    auto w = Words(line);
    std::string_view cmd = w[0];
    DeviceCommand c{DeviceCommand::Kind::Quit};
    auto fail = [&](const char* usage) {
        error = std::string("expected: ") + usage;
        return std::nullopt;
    };
    if (cmd == "touch") {
        if (w.size() != 5) return fail("touch ID began|moved|ended|canceled X Y");
        c.kind = DeviceCommand::Kind::Touch;
        static constexpr std::pair<std::string_view, Pellor::TouchPhase> phases[] = {
            {"began", Pellor::TouchPhase::Began},
            {"moved", Pellor::TouchPhase::Moved},
            {"ended", Pellor::TouchPhase::Ended},
            {"canceled", Pellor::TouchPhase::Canceled}};
        bool found = false;
        for (auto& [n, p] : phases)
            if (w[2] == n) {
                c.phase = static_cast<int>(p);
                found = true;
            }
        // A failed test may leave c partly filled, which does no harm as fail returns no command.
        if (!found || !Whole(w[1], c.id) || !Number(w[3], c.position.x) || !Number(w[4], c.position.y))
            return fail("touch ID began|moved|ended|canceled X Y");
        return c;
    }
    if (cmd == "tap") {
        c.kind = DeviceCommand::Kind::Tap;
        if (w.size() != 3 || !Number(w[1], c.position.x) || !Number(w[2], c.position.y)) return fail("tap X Y");
        return c;
    }
    if (cmd == "key") {
        c.kind = DeviceCommand::Kind::Key;
        if (w.size() != 2 || w[1] != "escape") return fail("key escape");
        c.text = std::string(w[1]);
        return c;
    }
    // Unlike "native" and "screenshot", this accepts an empty rest and gives an empty text.
    if (cmd == "text") {
        c.kind = DeviceCommand::Kind::Text;
        c.text = std::string(Rest(line, cmd));
        return c;
    }
    if (cmd == "gyro") {
        c.kind = DeviceCommand::Kind::Gyro;
        if (w.size() != 5 || !Number(w[1], c.gyro.x) || !Number(w[2], c.gyro.y) || !Number(w[3], c.gyro.z) ||
            !Number(w[4], c.gyro.w))
            return fail("gyro X Y Z W");
        return c;
    }
    if (cmd == "pause") {
        c.kind = DeviceCommand::Kind::Pause;
        if (w.size() != 2 || (w[1] != "0" && w[1] != "1")) return fail("pause 0|1");
        // The flag travels in id: 1 for "pause 1", 0 for "pause 0".
        c.id = w[1] == "1";
        return c;
    }
    if (cmd == "native") {
        c.kind = DeviceCommand::Kind::Native;
        c.text = std::string(Rest(line, cmd));
        if (c.text.empty()) return fail("native MESSAGE");
        return c;
    }
    if (cmd == "screenshot") {
        c.kind = DeviceCommand::Kind::Screenshot;
        c.text = std::string(Rest(line, cmd));
        if (c.text.empty()) return fail("screenshot FILE");
        return c;
    }
    if (cmd == "wait") {
        c.kind = DeviceCommand::Kind::Wait;
        if (w.size() != 2 || !Whole(w[1], c.id) || c.id < 0) return fail("wait FRAMES");
        return c;
    }
    if (cmd == "quit") {
        c.kind = DeviceCommand::Kind::Quit;
        // The status is optional, and its limit is what a process can hand to its parent: "quit
        // 255" passes, "quit 256" is refused.
        if (w.size() > 2 || (w.size() == 2 && (!Whole(w[1], c.id) || c.id < 0 || c.id > 255)))
            return fail("quit [STATUS]");
        return c;
    }
    error = "unknown device command \"" + std::string(cmd) + "\"";
    return std::nullopt;
}

}  // namespace Varnix::App
