/*
 * Turns a live session into script lines and writes the same text to each open output. Start
 * writes the header; after that BeforeTick and Event write what changed ahead of a tick, while
 * Tick gathers frame times into one pending line. An event first pushes out that pending line, so
 * the file keeps the order in which things happened. An output that fails is closed and skipped
 * from then on, and the others carry on. Finish has to come last, or ticks still being gathered
 * stay in memory.
 */
#include "platform/engine/SessionRecorder.h"

#include "platform/engine/CommandLine.h"
#include "platform/engine/NumberText.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/SampledReachability.h"
#include "platform/services/SimulatedClock.h"
#include "text/Hex.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// The parts one after the other (appended: g++ 12 at -O3 warns falsely, -Wrestrict, on "text" + string).
template <class... Parts> std::string Cat(const Parts&... parts) {
    std::string out;
    (out.append(std::string_view(parts)), ...);
    return out;
}

// Takes an unsigned byte on purpose: as a signed char, bytes from 0x80 up would be negative and
// pass the first test. This way UTF-8 letters stay readable in the script.
bool NeedsEscape(unsigned char c) {
    return c <= 0x20 || c == 0x7f || c == '\\' || c == '#';
}

// " --safe-area L,T,R,B" for insets other than none.
std::string SafeAreaOption(const SafeArea& insets) {
    if (insets == SafeArea{}) {
        return "";
    }
    // Cuts the fraction off, so an inset of 44.6 is written as 44.
    auto whole = [](float v) { return std::to_string(static_cast<int>(v)); };
    return Cat(" --safe-area ", whole(insets.left), ",", whole(insets.top), ",", whole(insets.right), ",",
               whole(insets.bottom));
}

} // namespace

SessionRecorder::SessionRecorder(const std::vector<std::filesystem::path>& files, Log& log) : log(log) {
    for (const std::filesystem::path& file : files) {
        std::error_code ignored;
        if (file.has_parent_path()) {
            // The error needs no handling here: without its folder the file does not open, and
            // that is logged below.
            std::filesystem::create_directories(file.parent_path(), ignored);
        }
        Output output{file, std::ofstream(file, std::ios::out | std::ios::trunc | std::ios::binary)};
        if (!output.stream) {
            log.Error(Cat("Could not open the session record ", file.string(), "; it is not written"));
            continue;
        }
        outputs.push_back(std::move(output));
    }
}

bool SessionRecorder::Ok() const {
    for (const Output& output : outputs) {
        if (output.stream.is_open()) {
            return true;
        }
    }
    return false;
}

std::string SessionRecorder::Number(float value) {
    return NumberText::Shortest(value);
}

// The text "a b#1" becomes the single word "a\x20b\x231". The backslash is escaped too, so
// UnescapeWord can take each one as the start of an escape.
std::string SessionRecorder::EscapeWord(std::string_view text) {
    std::string word;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            word += hex;
        } else {
            word += c;
        }
    }
    return word;
}

bool SessionRecorder::UnescapeWord(std::string_view word, std::string& text) {
    text.clear();
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '\\') {
            text += word[i];
            continue;
        }
        // The count includes the backslash itself, so a whole escape needs four characters. It
        // also keeps the reads at i + 2 and i + 3 inside the word.
        if (word.size() - i < 4 || word[i + 1] != 'x') {
            return false; // only \xHH
        }
        const int high = text::HexDigitValue(word[i + 2]);
        const int low = text::HexDigitValue(word[i + 3]);
        if (high < 0 || low < 0) {
            return false;
        }
        // For "\x41" this is 4 * 16 + 1 = 65, the letter A. The index then skips three characters
        // and the loop's own step takes the fourth.
        text += static_cast<char>(high * 16 + low);
        i += 3;
    }
    return true;
}

// The hours are not wrapped into days. An offset of -3725 gives 1 hour, 62 % 60 = 2 minutes and 5
// seconds: "-1:02:05".
std::string SessionRecorder::ClockOffset(int64_t seconds) {
    const char sign = seconds < 0 ? '-' : '+';
    const uint64_t total = seconds < 0 ? static_cast<uint64_t>(-seconds) : static_cast<uint64_t>(seconds);
    char text[48];
    std::snprintf(
        text, sizeof text, "%c%llu:%02llu:%02llu", sign, static_cast<unsigned long long>(total / 3600),
        static_cast<unsigned long long>(total / 60 % 60), static_cast<unsigned long long>(total % 60));
    return text;
}

// Keeps the launch's screen size, so that BeforeTick writes a screen line only once the size
// differs from the header's. The launch line names an in-memory store, which the store lines below
// it fill on replay.
void SessionRecorder::Start(const Launch& launch, PreferenceStore* prefs) {
    screenWidth = launch.screenWidth;
    screenHeight = launch.screenHeight;
    const std::string launchLine =
        Cat("launch --seed ", std::to_string(launch.seed), " --time \"", launch.time, "\" --scene ",
            EscapeWord(launch.scene), " --screen ", std::to_string(launch.screenWidth), "x",
            std::to_string(launch.screenHeight), SafeAreaOption(launch.safeArea),
            launch.online ? " --online" : " --offline", " --prefs :memory:",
            CommandLine::IsLanguageTag(launch.language) ? " --language " + launch.language : std::string());
    Write(Cat("# Velmora ", launch.version, ", a session recorded as it was played. Replay it with"));
    Write("#   velmora --headless --script FILE");
    Write("# (add prefs as a last line to print the stored keys; README.md, \"Replaying a session\").");
    Write(launchLine);
    if (prefs != nullptr) {
        for (const PreferenceEntry& entry : prefs->All()) {
            Write(Cat("store ", EscapeWord(entry.key), " ", PreferenceTypeName(entry.type), " ",
                      EscapeWord(entry.valueText)));
        }
    }
    Write(Cat("ad ", launch.adOutcome));
    Write(launch.adsReady ? "ads ready" : "ads notready");
    Flush();
}

void SessionRecorder::Follow(SimulatedClock& followed, std::function<DateTime()> now) {
    clock = &followed;
    realNow = std::move(now);
}

void SessionRecorder::Watch(SampledReachability& watched, std::chrono::steady_clock::duration interval) {
    reachability = &watched;
    sampleEvery = interval;
    nextSample = std::chrono::steady_clock::now() + interval;
}

void SessionRecorder::BeforeTick(int width, int height) {
    if (clock != nullptr && realNow) {
        // A drift of 2.7 s moves the clock by 2 s and leaves 0.7 s for a later tick; a drift of
        // -0.4 s moves nothing. Only whole seconds are applied because the script line can hold no
        // fraction, and the replayed clock must make the same move.
        const TimeSpan drift = realNow() - clock->Now();
        const int64_t seconds = drift.Ticks() / TimeSpan::ticksPerSecond; // whole seconds, toward zero
        if (seconds != 0) {
            const TimeSpan move(seconds * TimeSpan::ticksPerSecond);
            clock->Shift(move);
            Event(Cat("clock ", ClockOffset(seconds)));
        }
    }
    if (reachability != nullptr && std::chrono::steady_clock::now() >= nextSample) {
        // Counted from now and not from the missed deadline, so a long pause is followed by one
        // sample instead of a burst.
        nextSample = std::chrono::steady_clock::now() + sampleEvery;
        if (reachability->Sample()) {
            Event(reachability->IsReachable() ? "network online" : "network offline");
        }
    }
    if (width != screenWidth || height != screenHeight) {
        screenWidth = width;
        screenHeight = height;
        Event(Cat("screen ", std::to_string(width), "x", std::to_string(height)));
    }
}

void SessionRecorder::Event(const std::string& line) {
    // The gathered ticks ran before this event, so their line has to come first.
    FlushTicks();
    Write(line);
}

// Ten ticks share one line, as in "tick 0.016 0.017 ...", unless an event cuts the line short.
void SessionRecorder::Tick(float seconds) {
    if (ticksOnLine == 0) {
        ticks = "tick";
    }
    ticks += ' ';
    ticks += Number(seconds);
    if (++ticksOnLine == kTicksPerLine) {
        FlushTicks();
    }
}

void SessionRecorder::FlushTicks() {
    if (ticksOnLine == 0) {
        return;
    }
    Write(ticks);
    Flush();
    ticks.clear();
    ticksOnLine = 0;
}

void SessionRecorder::Finish() {
    FlushTicks();
    // FlushTicks returns early when no tick is pending, so events written since the last tick line
    // still need this flush.
    Flush();
}

void SessionRecorder::Write(const std::string& line) {
    for (Output& output : outputs) {
        if (output.stream.is_open()) {
            output.stream << line << '\n';
            Check(output);
        }
    }
}

void SessionRecorder::Flush() {
    for (Output& output : outputs) {
        if (output.stream.is_open()) {
            output.stream.flush();
            Check(output);
        }
    }
}

void SessionRecorder::Check(Output& output) {
    if (!output.stream) {
        log.Error(
            Cat("Could not write the session record ", output.path.string(), "; the rest is not recorded"));
        // Closing is what marks the output as dead: Write, Flush and Ok all test is_open, so the
        // failure is logged once for this file.
        output.stream.close();
    }
}

} // namespace platform
