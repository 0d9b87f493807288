#include "platform/headless/internal/ScriptParser.h"

#include "platform/engine/CommandLine.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/SessionRecorder.h"
#include "platform/sdl/WindowInput.h"

#include "text/Utf8.h"

#include <charconv>
#include <cmath>

namespace platform::headless {

namespace {

using Kind = ScriptCommand::Kind;

// The carriage return counts as blank, so a script with CRLF line ends parses like one with LF.
// The newline is left out because Parse has already cut the text there.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The result is a view into the same text and lives no longer than it does. Text made of blanks
// alone comes back empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A # opens a comment at the start of the text or after a blank; inside a word it stays, so "press
// Row#2 # second" keeps "press Row#2 ". Quotes are not looked at: a blank followed by # ends the
// line between them too.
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
    // Without this trim a leading blank would stop the loop at once and give an empty word. With
    // it, an empty word means that nothing was left.
    rest = Trim(rest);
    size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) {
        ++end;
    }
    std::string_view word = rest.substr(0, end);
    rest = Trim(rest.substr(end));
    return word;
}

// Takes the view by value, so the caller's text stays whole; ReadArguments needs both the words
// and the raw text. The loop ends because NextWord takes at least one character from a trimmed
// text that is not empty.
std::vector<std::string_view> Words(std::string_view rest) {
    std::vector<std::string_view> words;
    while (!(rest = Trim(rest)).empty()) {
        words.push_back(NextWord(rest));
    }
    return words;
}

// The finite test matters to the callers' range checks: a NaN would pass a test such as "seconds <
// 0 or seconds > limit", since both comparisons are false. The number may have been written to out
// even when this returns false.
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

// Two digits from 00 to 59.
bool ReadSixty(std::string_view text, int& out) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '5' || text[1] < '0' || text[1] > '9') {
        return false;
    }
    out = (text[0] - '0') * 10 + (text[1] - '0');
    return true;
}

// "+H:MM", "-H:MM", "+H:MM:SS" or "-H:MM:SS" as signed seconds.
bool ReadOffset(std::string_view text, int64_t& seconds) {
    // Five characters is the shortest form, as in "+0:05". The sign is required.
    if (text.size() < 5 || (text[0] != '+' && text[0] != '-')) {
        return false;
    }
    auto colon = text.find(':');
    // The colon at index 2 to 5 leaves room for one to four hour digits after the sign. The
    // largest offset is thus 9999:59:59, or 35999999 seconds, far from overflowing.
    if (colon == std::string_view::npos || colon < 2 || colon > 5) {
        return false;
    }
    int64_t hours = 0;
    for (size_t i = 1; i < colon; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        hours = hours * 10 + (text[i] - '0');
    }
    std::string_view rest = text.substr(colon + 1);
    int minutes = 0;
    int secs = 0;
    // Two characters after the first colon are minutes alone, and the seconds stay 0; five must be
    // MM:SS.
    if (rest.size() == 2) {
        if (!ReadSixty(rest, minutes)) {
            return false;
        }
    } else if (rest.size() != 5 || rest[2] != ':' || !ReadSixty(rest.substr(0, 2), minutes) ||
               !ReadSixty(rest.substr(3), secs)) {
        return false;
    }
    // The sign applies to the whole sum, not just to the hours: "-1:30" gives 1 * 3600 + 30 * 60 =
    // 5400, then -5400.
    seconds = hours * 3600 + minutes * 60 + secs;
    if (text[0] == '-') {
        seconds = -seconds;
    }
    return true;
}

// Blank-separated words, where "..." makes one word of what it holds (blanks included).
bool QuotedWords(std::string_view rest, std::vector<std::string>& out) {
    out.clear();
    size_t i = 0;
    while (true) {
        while (i < rest.size() && IsBlank(rest[i])) {
            ++i;
        }
        if (i == rest.size()) {
            return true;
        }
        std::string word;
        // Quoted and bare pieces that touch join into one word, so --scene="My Level" becomes the
        // single word --scene=My Level, without the quotes.
        while (i < rest.size() && !IsBlank(rest[i])) {
            if (rest[i] == '"') {
                // The next quote closes the value whatever stands before it. There is no escape,
                // so a word cannot contain a quote character.
                const size_t close = rest.find('"', i + 1);
                if (close == std::string_view::npos) {
                    return false;
                }
                word += rest.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                word += rest[i++];
            }
        }
        // Reached for an empty pair of quotes too, which adds an empty word rather than nothing.
        out.push_back(std::move(word));
    }
}

// The options a script may start with: those that make a launch repeat, and no file of the replayer's
// but an in-memory store.
bool ReadLaunch(std::string_view rest, std::vector<std::string>& words, std::string& why) {
    if (!QuotedWords(rest, words)) {
        why = "a \" opens a value it never closes";
        return false;
    }
    static constexpr std::string_view allowed[] = {"--seed",      "--time",    "--scene",   "--screen",
                                                   "--safe-area", "--online",  "--offline", "--prefs",
                                                   "--fps",       "--language"};
    for (const std::string& word : words) {
        // A word without the two dashes may be the value of the option before it, so it is left
        // for CommandLine::Parse to judge.
        if (!word.starts_with("--")) {
            continue;
        }
        // Compares the name without its value: "--fps=30" is looked up as "--fps". With no equals
        // sign, find gives npos and substr keeps the whole word.
        const std::string name = word.substr(0, word.find('='));
        bool ok = false;
        for (std::string_view a : allowed) {
            ok = ok || a == name;
        }
        if (!ok) {
            why = "expected options among --seed --time --scene --screen --safe-area --online --offline "
                  "--prefs :memory: --fps --language, not " +
                  Quoted(name);
            return false;
        }
    }
    // A trial parse: the result serves the checks below and is then dropped. The command keeps the
    // words themselves, and a failed parse reports through the same why.
    LaunchOptions parsed;
    if (!CommandLine::Parse(words, {}, parsed, why)) {
        return false;
    }
    // The list above looks just at words that start with two dashes, so help or version set by
    // another kind of word would be caught here.
    if (parsed.help || parsed.version) {
        why = "expected launch options";
        return false;
    }
    // The list above lets --prefs through by name; its value is checked here, after the parse. An
    // empty value means the option was not given or names no store, and passes.
    if (!parsed.prefs.empty() && parsed.prefs != ":memory:") {
        why = "--prefs may only be :memory: here";
        return false;
    }
    return true;
}

// Parses the arguments of `cmd` (its kind already set) from `rest`; false with the reason in `why`.
bool ReadArguments(ScriptCommand& cmd, std::string_view rest, std::string& why) {
    // These views are split at blanks with no regard to quotes or escapes. Commands that need
    // more, such as launch, press and type, read rest instead and use the words at most to see
    // whether there are arguments.
    std::vector<std::string_view> words = Words(rest);
    // Returns false in every case, so a failed check can set the reason and leave in one
    // statement. The arguments are quoted back when there are some; a bare "wait" gets the usage
    // alone.
    auto expect = [&](const char* usage) {
        why = std::string("expected ") + usage;
        if (!words.empty()) {
            why += ", not " + Quoted(rest);
        }
        return false;
    };
    switch (cmd.kind) {
    case Kind::Wait:
        // The order of the tests matters: words[0] is read after the count is known to be 1. The
        // limit applied is kMaxWait, while the message spells the number out, so change the two
        // together.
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
        // With no arguments no direction matches, so known stays false and the usage is reported.
        if (!known || words.size() > 2) {
            return expect("up|down|left|right [PIXELS]");
        }
        // Without a length, cmd.pixels stays unset, which differs from zero: the length is then
        // worked out from the screen height, which is not known while parsing.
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
        // The coordinates are checked for being finite numbers and not against a screen size, so
        // negative ones are accepted.
        if (!known || words.size() != 3 || !ReadNumber(words[1], x) || !ReadNumber(words[2], y)) {
            return expect("began|moved|stationary|ended|cancelled X Y");
        }
        cmd.position = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
    case Kind::Key:
        // KeyFromName serves here as a test of the name. The command stores the name itself, not
        // the key it stands for.
        if (words.size() != 1 || !WindowInput::KeyFromName(words[0])) {
            return expect("escape|enter|backspace|up|down|left|right|space|tab|south|start");
        }
        cmd.text = words[0];
        return true;
    case Kind::Pad:
        // The two-word stick form sets action to "stick"; a button leaves action empty. That is
        // what tells "pad stick up" from "pad up", since both store "up" in text.
        if (words.size() == 2 && words[0] == "stick" &&
            (words[1] == "up" || words[1] == "down" || words[1] == "left" || words[1] == "right")) {
            cmd.action = "stick";
            cmd.text = words[1];
            return true;
        }
        if (words.size() != 1 || !WindowInput::PadButtonFromName(words[0])) {
            return expect("up|down|left|right|south|east|start|back, or stick up|down|left|right");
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
        // ReadOffset writes clockSeconds once the whole text has proved valid, so a refused offset
        // leaves it at 0.
        if (words.size() != 1 || !ReadOffset(words[0], cmd.clockSeconds)) {
            return expect("+H:MM[:SS] or -H:MM[:SS]");
        }
        return true;
    case Kind::Launch:
        return ReadLaunch(rest, cmd.words, why);
    case Kind::Store: {
        std::string key;
        std::string value;
        // Key and value are unescaped before they are checked, so the tests below see the real
        // bytes. The key must still hold something after that.
        if (words.size() != 3 || !SessionRecorder::UnescapeWord(words[0], key) || key.empty() ||
            (words[1] != "int" && words[1] != "float" && words[1] != "string") ||
            !SessionRecorder::UnescapeWord(words[2], value)) {
            return expect("KEY int|float|string VALUE, KEY and VALUE one word each (\\xHH for a byte)");
        }
        if (words[1] == "int") {
            int n = 0;
            // from_chars stops at the first character it cannot use, so the end must be compared
            // too: "12a" reads 12 but ends at the a. A number too large for an int comes back as
            // an error code, not as a wrapped value.
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
                return expect("KEY int VALUE, VALUE a whole number that fits an int");
            }
        } else if (words[1] == "float") {
            float f = 0.0f;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), f);
            // from_chars also accepts "inf" and "nan", which is why the finite test is needed on
            // top of the error and end checks.
            if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
                !std::isfinite(f)) {
                return expect("KEY float VALUE, VALUE a finite number");
            }
        }
        // The value stays text even for int and float. The type word goes with it so that whoever
        // applies the command can convert it, and the checks above mean that the conversion has a
        // valid number to work on.
        cmd.words = {key, std::string(words[1]), value};
        return true;
    }
    case Kind::Tick:
        if (words.empty()) {
            return expect("SECONDS..., each from 0 to 1");
        }
        for (std::string_view w : words) {
            float seconds = 0.0f;
            auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), seconds);
            // Written as "not inside the range" so that a NaN is refused: both comparisons are
            // false for it, and the negation makes the test fail. Zero is a valid frame time.
            if (ec != std::errc() || end != w.data() + w.size() || !(seconds >= 0.0f && seconds <= 1.0f)) {
                return expect("SECONDS..., each from 0 to 1");
            }
            cmd.frameTimes.push_back(seconds);
        }
        return true;
    case Kind::Mouse: {
        double x = 0.0;
        double y = 0.0;
        // Tested first because cancel takes no coordinates; the command's position keeps its
        // default.
        if (words.size() == 1 && words[0] == "cancel") {
            cmd.action = "cancel";
            return true;
        }
        if (words.size() != 3 || (words[0] != "down" && words[0] != "move" && words[0] != "up") ||
            !ReadNumber(words[1], x) || !ReadNumber(words[2], y)) {
            return expect("down|move|up X Y, or cancel");
        }
        cmd.action = words[0];
        cmd.position = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
    case Kind::KeyDown:
        if (words.size() != 1 || !WindowInput::KeyFromName(words[0])) {
            return expect("escape|enter|backspace|up|down|left|right|space|tab|south|start");
        }
        // The name goes into action here, whereas the key command puts it into text.
        cmd.action = words[0];
        return true;
    case Kind::Text:
        // Unlike type, this takes a single escaped word, so blanks and # can be given as bytes.
        // The UTF-8 test below has to follow the unescaping, since escapes can build invalid
        // sequences.
        if (words.size() != 1 || !SessionRecorder::UnescapeWord(words[0], cmd.text) || cmd.text.empty()) {
            return expect("TEXT, one word (\\xHH for a blank, '#', '\\' or a control character)");
        }
        if (!text::IsValidUtf8(cmd.text)) {
            why = "expected TEXT in valid UTF-8, as a window types it; this one has bytes that are not";
            return false;
        }
        return true;
    case Kind::Screen: {
        uint64_t w = 0;
        uint64_t h = 0;
        // With a word count other than 1 this becomes npos, and the first test below then fails
        // before words[0] is read.
        const size_t x = words.size() == 1 ? words[0].find('x') : std::string_view::npos;
        // Accepts a run of digits and nothing else: an unsigned from_chars takes no minus sign,
        // and the end test refuses leftovers. "800x600" gives 800 and 600; "800x600x2" fails
        // because its second part is "600x2".
        auto whole = [](std::string_view t, uint64_t& v) {
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            return !t.empty() && ec == std::errc() && end == t.data() + t.size();
        };
        if (x == std::string_view::npos || !whole(words[0].substr(0, x), w) ||
            !whole(words[0].substr(x + 1), h) || w < CommandLine::kMinScreenSide ||
            h < CommandLine::kMinScreenSide || w > CommandLine::kMaxScreenSide ||
            h > CommandLine::kMaxScreenSide) {
            return expect("WIDTHxHEIGHT in pixels, each from 16 to 4096");
        }
        // The range check above has bounded both sides, so narrowing from 64 bits to int loses
        // nothing.
        cmd.width = static_cast<int>(w);
        cmd.height = static_cast<int>(h);
        return true;
    }
    case Kind::Press:
    case Kind::Find:
        if (words.empty()) {
            return expect("NODE/PATH");
        }
        // Takes the whole rest of the line, not the first word, so a node name may contain blanks:
        // "press Menu/Play Button" stores "Menu/Play Button".
        cmd.text = Trim(rest);
        return true;
    case Kind::Type:
        if (words.empty()) {
            return expect("TEXT");
        }
        // Blanks between the words are kept as written, those at both ends are lost, and escapes
        // are not decoded. Text that needs either goes through the text command.
        cmd.text = Trim(rest);
        // A keyboard types characters, never stray bytes.
        if (!text::IsValidUtf8(cmd.text)) {
            why = "expected TEXT in valid UTF-8, which a keyboard types; this line has bytes that are not";
            return false;
        }
        return true;
    case Kind::Screenshot:
        cmd.text = Trim(rest);
        // The name becomes a file in the screenshots folder, so it has to stay a single path part.
        // Blanks inside it are allowed.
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
    // Each Kind has a case above that returns, so none reaches this line now. A new Kind without a
    // case would end up here and be accepted with its arguments ignored.
    return true;
}

} // namespace

bool ScriptParser::ParseLine(std::string_view text, int line, std::optional<ScriptCommand>& out,
                             std::string& error) {
    // Three outcomes: true with a command, true with out empty for a blank or comment line, and
    // false with the reason in error. Resetting first means that a failure never leaves an older
    // command in out.
    out.reset();
    std::string_view rest = Trim(StripComment(text));
    if (rest.empty()) {
        return true;
    }
    std::string_view word = NextWord(rest);
    // A new command needs an entry here, a Kind, a case in ReadArguments and a name in
    // ScriptCommand::Name(). That name array is indexed by the enum value and must follow its
    // order; this table pairs word and kind, so its order is free.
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
                                                                  {"quit", Kind::Quit},
                                                                  {"launch", Kind::Launch},
                                                                  {"store", Kind::Store},
                                                                  {"tick", Kind::Tick},
                                                                  {"mouse", Kind::Mouse},
                                                                  {"keydown", Kind::KeyDown},
                                                                  {"text", Kind::Text},
                                                                  {"screen", Kind::Screen},
                                                                  {"pad", Kind::Pad}};
    ScriptCommand cmd;
    cmd.line = line;
    bool known = false;
    // The match is exact and case-sensitive: "Wait" is unknown.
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
    // A refused line may leave cmd half filled. It is a local and moves into out after this check,
    // so the caller never sees it in that state.
    if (!ReadArguments(cmd, rest, why)) {
        error = std::string(word) + ": " + why;
        return false;
    }
    out = std::move(cmd);
    return true;
}

// Use out when this returns true: on failure it still holds the commands from the lines before the
// bad one. An empty text is one blank line and gives true with no commands.
bool ScriptParser::Parse(std::string_view text, std::vector<ScriptCommand>& out, std::string& error) {
    out.clear();
    int line = 0;
    size_t start = 0;
    bool begun = false; // a command other than launch and store has come
    while (true) {
        // Counts blank and comment lines as well, so the number matches what an editor shows.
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
            // Launch and store may come in either order and more than once, but the first other
            // command closes the setup part for good. For example, store, wait, store fails at the
            // second store.
            const bool setup = cmd->kind == Kind::Launch || cmd->kind == Kind::Store;
            if (setup && begun) {
                error = "line " + std::to_string(line) + ": " + std::string(cmd->Name()) +
                        ": only at the top of a script, before every other command";
                return false;
            }
            begun = begun || !setup;
            out.push_back(std::move(*cmd));
        }
        // The last line needs no newline, so the test comes after the line was handled. A text
        // that does end in one gets a final empty line, which adds no command.
        if (newline == std::string_view::npos) {
            break;
        }
        start = newline + 1;
    }
    return true;
}

} // namespace platform::headless
