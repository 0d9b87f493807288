#include "platform/headless/internal/ScriptParser.h"

#include "platform/engine/NumberText.h"

#include "text/Utf8.h"

#include <cmath>

namespace platform::headless {

namespace {

using Kind = ScriptCommand::Kind;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view StripComment(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '#' && (i == 0 || IsBlank(s[i - 1]))) {
            return s.substr(0, i);
        }
    }
    return s;
}

// Splits off the first blank-separated word of `rest`.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) {
        ++end;
    }
    std::string_view word = rest.substr(0, end);
    rest = Trim(rest.substr(end));
    return word;
}

std::vector<std::string_view> Words(std::string_view rest) {
    std::vector<std::string_view> words;
    while (!(rest = Trim(rest)).empty()) {
        words.push_back(NextWord(rest));
    }
    return words;
}

bool ReadNumber(std::string_view text, double& out) {
    if (text.empty()) {
        return false;
    }
    return NumberText::ReadDouble(text, out) && std::isfinite(out);
}

// Appends rather than writing "\"" + text: g++ 12 at -O3 warns falsely (-Wrestrict) on that form.
std::string Quoted(std::string_view text) {
    std::string out(1, '"');
    out += text;
    out += '"';
    return out;
}

// "+H:MM" or "-H:MM" as signed minutes.
bool ReadOffset(std::string_view text, int& minutes) {
    if (text.size() < 5 || (text[0] != '+' && text[0] != '-')) {
        return false;
    }
    auto colon = text.find(':');
    if (colon == std::string_view::npos || colon < 2 || colon > 5 || text.size() != colon + 3) {
        return false;
    }
    int hours = 0;
    for (size_t i = 1; i < colon; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        hours = hours * 10 + (text[i] - '0');
    }
    char minuteTens = text[colon + 1];
    char minuteUnits = text[colon + 2];
    if (minuteTens < '0' || minuteTens > '5' || minuteUnits < '0' || minuteUnits > '9') {
        return false;
    }
    minutes = hours * 60 + (minuteTens - '0') * 10 + (minuteUnits - '0');
    if (text[0] == '-') {
        minutes = -minutes;
    }
    return true;
}

// Parses the arguments of `cmd` (its kind already set) from `rest`; false with the reason in `why`.
bool ReadArguments(ScriptCommand& cmd, std::string_view rest, std::string& why) {
    std::vector<std::string_view> words = Words(rest);
    auto expect = [&](const char* usage) {
        why = std::string("expected ") + usage;
        if (!words.empty()) {
            why += ", not " + Quoted(rest);
        }
        return false;
    };
    switch (cmd.kind) {
    case Kind::Wait:
        if (words.size() != 1 || !ReadNumber(words[0], cmd.seconds) || cmd.seconds < 0.0 ||
            cmd.seconds > ScriptParser::kMaxWait) {
            return expect("SECONDS, a number from 0 to 86400");
        }
        return true;
    case Kind::Swipe: {
        static constexpr std::pair<std::string_view, ScriptCommand::Direction> directions[] = {
            {"up", ScriptCommand::Direction::Up},
            {"down", ScriptCommand::Direction::Down},
            {"left", ScriptCommand::Direction::Left},
            {"right", ScriptCommand::Direction::Right}};
        bool known = false;
        for (const auto& [word, direction] : directions) {
            if (!words.empty() && words[0] == word) {
                cmd.direction = direction;
                known = true;
            }
        }
        if (!known || words.size() > 2) {
            return expect("up|down|left|right [PIXELS]");
        }
        if (words.size() == 2) {
            double pixels = 0.0;
            if (!ReadNumber(words[1], pixels) || pixels <= 0.0 || pixels > 10000.0) {
                return expect("up|down|left|right [PIXELS], PIXELS a number above 0 and at most 10000");
            }
            cmd.pixels = static_cast<float>(pixels);
        }
        return true;
    }
    case Kind::Touch: {
        static constexpr std::pair<std::string_view, TouchPhase> phases[] = {
            {"began", TouchPhase::Began},
            {"moved", TouchPhase::Moved},
            {"stationary", TouchPhase::Stationary},
            {"ended", TouchPhase::Ended},
            {"cancelled", TouchPhase::Cancelled}};
        bool known = false;
        for (const auto& [word, phase] : phases) {
            if (!words.empty() && words[0] == word) {
                cmd.phase = phase;
                known = true;
            }
        }
        double x = 0.0;
        double y = 0.0;
        if (!known || words.size() != 3 || !ReadNumber(words[1], x) || !ReadNumber(words[2], y)) {
            return expect("began|moved|stationary|ended|cancelled X Y");
        }
        cmd.position = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
    case Kind::Key:
        if (words.size() != 1 || (words[0] != "escape" && words[0] != "enter")) {
            return expect("escape|enter");
        }
        cmd.text = words[0];
        return true;
    case Kind::Network:
        if (words.size() != 1 || (words[0] != "online" && words[0] != "offline")) {
            return expect("online|offline");
        }
        cmd.on = words[0] == "online";
        return true;
    case Kind::Ads:
        if (words.size() != 1 || (words[0] != "ready" && words[0] != "notready")) {
            return expect("ready|notready");
        }
        cmd.on = words[0] == "ready";
        return true;
    case Kind::Ad:
        if (words.size() != 1 || (words[0] != "finished" && words[0] != "skipped" && words[0] != "failed")) {
            return expect("finished|skipped|failed");
        }
        cmd.text = words[0];
        return true;
    case Kind::Clock:
        if (words.size() != 1 || !ReadOffset(words[0], cmd.minutes)) {
            return expect("+H:MM or -H:MM");
        }
        return true;
    case Kind::Press:
    case Kind::Find:
        if (words.empty()) {
            return expect("NODE/PATH");
        }
        cmd.text = Trim(rest);
        return true;
    case Kind::Type:
        if (words.empty()) {
            return expect("TEXT");
        }
        cmd.text = Trim(rest);
        // A keyboard types characters, never stray bytes.
        if (!text::IsValidUtf8(cmd.text)) {
            why = "expected TEXT in valid UTF-8, which a keyboard types; this line has bytes that are not";
            return false;
        }
        return true;
    case Kind::Screenshot:
        cmd.text = Trim(rest);
        if (words.empty() || cmd.text.find('/') != std::string::npos || cmd.text == "." || cmd.text == "..") {
            return expect("NAME, a file name without '/'");
        }
        return true;
    case Kind::Prefs:
    case Kind::Quit:
        if (!words.empty()) {
            return expect("nothing after the command");
        }
        return true;
    }
    return true;
}

} // namespace

bool ScriptParser::ParseLine(std::string_view text, int line, std::optional<ScriptCommand>& out,
                             std::string& error) {
    out.reset();
    std::string_view rest = Trim(StripComment(text));
    if (rest.empty()) {
        return true;
    }
    std::string_view word = NextWord(rest);
    static constexpr std::pair<std::string_view, Kind> kinds[] = {{"wait", Kind::Wait},
                                                                  {"swipe", Kind::Swipe},
                                                                  {"touch", Kind::Touch},
                                                                  {"press", Kind::Press},
                                                                  {"key", Kind::Key},
                                                                  {"type", Kind::Type},
                                                                  {"network", Kind::Network},
                                                                  {"ads", Kind::Ads},
                                                                  {"ad", Kind::Ad},
                                                                  {"clock", Kind::Clock},
                                                                  {"screenshot", Kind::Screenshot},
                                                                  {"prefs", Kind::Prefs},
                                                                  {"find", Kind::Find},
                                                                  {"quit", Kind::Quit}};
    ScriptCommand cmd;
    cmd.line = line;
    bool known = false;
    for (const auto& [name, kind] : kinds) {
        if (name == word) {
            cmd.kind = kind;
            known = true;
        }
    }
    if (!known) {
        error = "unknown command " + Quoted(word);
        return false;
    }
    std::string why;
    if (!ReadArguments(cmd, rest, why)) {
        error = std::string(word) + ": " + why;
        return false;
    }
    out = std::move(cmd);
    return true;
}

bool ScriptParser::Parse(std::string_view text, std::vector<ScriptCommand>& out, std::string& error) {
    out.clear();
    int line = 0;
    size_t start = 0;
    while (true) {
        ++line;
        size_t newline = text.find('\n', start);
        size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::optional<ScriptCommand> cmd;
        std::string why;
        if (!ParseLine(text.substr(start, end - start), line, cmd, why)) {
            error = "line " + std::to_string(line) + ": " + why;
            return false;
        }
        if (cmd) {
            out.push_back(std::move(*cmd));
        }
        if (newline == std::string_view::npos) {
            break;
        }
        start = newline + 1;
    }
    return true;
}

} // namespace platform::headless
