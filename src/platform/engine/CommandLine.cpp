/*
 * Turns the program's arguments into LaunchOptions and answers related questions about help text,
 * scenes and the executable's folder. Parse walks the arguments from left to right: IsFlag and
 * TakesValue sort each name, Parse finds its value, and Apply checks and stores it. The first
 * problem ends the walk with a message in `error`. Rules that join two options are tested after
 * the walk, so their order on the command line is free. CheckScene is a separate step on parsed
 * options because it looks at the disk, which Parse does not.
 */
#include "platform/engine/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <system_error>

namespace platform {

namespace {

// Accepts the text only if it is a number from start to end. On failure `out` may still have been
// written ("60x" leaves 60), so callers pass a local and copy it after success.
bool ReadUnsigned(std::string_view text, uint64_t& out) {
    if (text.empty()) {
        return false;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars takes no sign or leading space for an unsigned type and reports overflow through
    // `ec`; the end test refuses trailing characters.
    return ec == std::errc() && end == text.data() + text.size();
}

// A name added here also needs a branch in Apply, which quietly accepts names it has no branch
// for.
bool IsFlag(std::string_view name) {
    return name == "--headless" || name == "--online" || name == "--offline" || name == "--trace-audio" ||
           name == "--help" || name == "--version";
}

// Decides whether Parse looks for a value at all; a name in neither this list nor IsFlag is
// reported as unknown.
bool TakesValue(std::string_view name) {
    static constexpr std::string_view valued[] = {
        "--script",      "--seed", "--fps",    "--scene",     "--resources", "--prefs",   "--screenshots",
        "--leaderboard", "--time", "--screen", "--safe-area", "--record",    "--language"};
    for (std::string_view v : valued) {
        if (v == name) {
            return true;
        }
    }
    return false;
}

// Appends rather than writing "\"" + text: g++ 12 at -O3 warns falsely (-Wrestrict) on that form.
std::string Quoted(std::string_view text) {
    std::string out(1, '"');
    out += text;
    out += '"';
    return out;
}

// "1560x720": each side a whole number of pixels in the range.
bool ReadSize(std::string_view text, int& width, int& height) {
    auto x = text.find('x');
    uint64_t w = 0;
    uint64_t h = 0;
    // The missing "x" is tested first, before its position is used. "1560x720x2" fails because the
    // second part, "720x2", is not a number. The range is checked on the 64-bit values, so the
    // casts below can't cut anything off.
    if (x == std::string_view::npos || !ReadUnsigned(text.substr(0, x), w) ||
        !ReadUnsigned(text.substr(x + 1), h) || w < CommandLine::kMinScreenSide ||
        h < CommandLine::kMinScreenSide || w > CommandLine::kMaxScreenSide ||
        h > CommandLine::kMaxScreenSide) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "132,0,132,63": left, top, right, bottom, whole pixels.
bool ReadInsets(std::string_view text, SafeArea& out) {
    float* sides[] = {&out.left, &out.top, &out.right, &out.bottom};
    for (size_t i = 0; i < 4; ++i) {
        const size_t comma = text.find(',');
        const bool last = i == 3;
        uint64_t v = 0;
        // The first three numbers must be followed by a comma and the fourth must not: "1,2,3"
        // fails at the third and "1,2,3,4,5" at the fourth. Sides already read stay written on
        // failure.
        if (last != (comma == std::string_view::npos) || !ReadUnsigned(text.substr(0, comma), v) ||
            v > CommandLine::kMaxScreenSide) {
            return false; // not four numbers, or one out of range
        }
        *sides[i] = static_cast<float>(v);
        text = last ? std::string_view() : text.substr(comma + 1);
    }
    return true;
}

// Applies one option with its value (already known to be present for valued options).
bool Apply(std::string_view name, const std::string& value, LaunchOptions& out, std::string& error) {
    if (name == "--headless") {
        out.headless = true;
    } else if (name == "--online") {
        out.online = true;
    } else if (name == "--offline") {
        // Shares its field with --online, so when both are given the later one wins.
        out.online = false;
    } else if (name == "--trace-audio") {
        out.traceAudio = true;
    } else if (name == "--help") {
        out.help = true;
    } else if (name == "--version") {
        out.version = true;
    } else if (name == "--seed") {
        uint64_t seed = 0;
        // The whole 64-bit range is valid; a number one above its maximum overflows and is
        // refused.
        if (!ReadUnsigned(value, seed)) {
            error = "--seed expects a whole number from 0 to " +
                    std::to_string(std::numeric_limits<uint64_t>::max()) + ", not " + Quoted(value);
            return false;
        }
        out.seed = seed;
    } else if (name == "--fps") {
        uint64_t fps = 0;
        // The range test comes before the cast to int and also keeps out 0.
        if (!ReadUnsigned(value, fps) || fps < 1 || fps > 1000) {
            error = "--fps expects a whole number from 1 to 1000, not " + Quoted(value);
            return false;
        }
        out.fps = static_cast<int>(fps);
    } else if (name == "--time") {
        if (!CommandLine::IsDateTime(value)) {
            error = "--time expects \"YYYY-MM-DD HH:MM:SS\", not " + Quoted(value);
            return false;
        }
        out.time = value;
    } else if (name == "--leaderboard") {
        if (!value.starts_with("http://") && !value.starts_with("https://")) {
            error = "--leaderboard expects an http:// or https:// address, not " + Quoted(value);
            return false;
        }
        out.leaderboard = value;
    } else if (name == "--language") {
        if (!CommandLine::IsLanguageTag(value)) {
            error = "--language expects a language code such as de or pt-BR, not " + Quoted(value);
            return false;
        }
        out.language = value;
    } else if (name == "--screen") {
        if (!ReadSize(value, out.screenWidth, out.screenHeight)) {
            error = "--screen expects WIDTHxHEIGHT in pixels, each from " +
                    std::to_string(CommandLine::kMinScreenSide) + " to " +
                    std::to_string(CommandLine::kMaxScreenSide) + ", not " + Quoted(value);
            return false;
        }
    } else if (name == "--safe-area") {
        if (!ReadInsets(value, out.safeArea)) {
            error = "--safe-area expects LEFT,TOP,RIGHT,BOTTOM in whole pixels, not " + Quoted(value);
            return false;
        }
    } else if (value.empty()) {
        // Reached by `--script=` and the other plain text options below. The test must follow the
        // flags, whose value is empty by design; the valued options above refuse an empty value
        // with messages of their own.
        error = std::string(name) + " needs a value";
        return false;
    } else if (name == "--script") {
        out.script = value;
    } else if (name == "--scene") {
        out.scene = value;
    } else if (name == "--resources") {
        out.resources = value;
    } else if (name == "--prefs") {
        out.prefs = value;
    } else if (name == "--screenshots") {
        out.screenshots = value;
    } else if (name == "--record") {
        out.record = value;
    }
    return true;
}

// `month` must be 1 to 12, as it indexes the table.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years; 2023 and 1900 are not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

bool CommandLine::Parse(const std::vector<std::string>& args, const std::filesystem::path& defaultResources,
                        LaunchOptions& out, std::string& error) {
    // Drops whatever the caller's object held. The default folder goes in before the walk so that
    // --resources can replace it.
    out = LaunchOptions{};
    out.resources = defaultResources;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h") {
            out.help = true;
            // Later arguments are not looked at, so a mistake after -h goes unreported. Unlike
            // --help, -h is not added to `given`.
            return true;
        }
        if (!arg.starts_with("--")) {
            error = "unexpected argument " + Quoted(arg);
            return false;
        }
        auto equals = arg.find('=');
        // Splits at the first "=" only: "--prefs=a=b" has the value "a=b". With no "=", substr
        // gets npos and takes the whole argument.
        std::string name = arg.substr(0, equals);
        std::string value;
        if (IsFlag(name)) {
            if (equals != std::string::npos) {
                error = name + " takes no value";
                return false;
            }
        } else if (TakesValue(name)) {
            if (equals != std::string::npos) {
                // The way to pass a value that itself begins with "--"; it may also be empty here,
                // which Apply turns down.
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                // Advancing `i` consumes the value, so the loop doesn't read it as an option. In
                // "--script --headless" the next argument counts as an option and --script is
                // reported as lacking its value, while "--scene -h" takes "-h" as the scene.
                value = args[++i];
            } else {
                error = name + " needs a value";
                return false;
            }
        } else {
            error = "unknown option " + Quoted(name);
            return false;
        }
        if (!Apply(name, value, out, error)) {
            return false;
        }
        // Holds accepted options in the order given, repeats included; for a repeated option the
        // last value stands.
        out.given.push_back(name);
        if (out.help) {
            // Skips the combination rules below, so help is available even with --script and no
            // --headless.
            return true;
        }
    }
    // Tested after the loop because --headless may come after --script.
    if (!out.script.empty() && !out.headless) {
        error = "--script needs --headless";
        return false;
    }
    if (!out.record.empty() && out.headless) {
        error = "--record records a window's session; headless play is a script already";
        return false;
    }
    return true;
}

// The names, ranges and defaults in this text are written by hand, so a change in TakesValue or
// Apply, such as the 1 to 1000 of --fps, has to be made here as well.
std::string CommandLine::Usage() {
    return R"(Usage: velmora [OPTIONS]

Velmora, a 2D endless driving game. Without --headless the game opens a window.

Options:
  --headless             run with no window; the clock advances 1/FPS seconds per tick
  --script FILE          play the commands of FILE (needs --headless); see README.md
  --seed N               seed of the random numbers (default: a fresh seed each launch)
  --fps N                ticks per second of game time, 1 to 1000 (default 60)
  --scene NAME           first scene, resources/Scenes/NAME.json (default "Velmora")
  --resources DIR        resources folder (default: "resources" next to the executable)
  --prefs PATH           preference store file, or :memory: for a store that is not kept
  --screenshots DIR      folder for the script's screenshot command
  --online, --offline    network reachability the game sees (default: the real one)
  --leaderboard URL      address of the leaderboard service
  --time "YYYY-MM-DD HH:MM:SS"
                         local date and time the clock starts at (default: now)
  --screen WxH           the headless screen, or the window's first size (default 1280x720)
  --safe-area L,T,R,B    insets in pixels kept clear of controls, as a phone's notch (default none)
  --trace-audio          print SOUND and MUSIC lines in headless output
  --language CODE        the language the system asks for, as de, pt-BR or de_DE.UTF-8 (default:
                         the system's; headless: English); a choice in the settings comes first
  --record FILE          write this session as a script that replays it headless (every launch
                         also writes one to velmora.last-session.txt in the data folder)
  --version              print the version
  --help, -h             print this text

Controls (the left mouse button is the finger):
  swipe up or down, Up, Down     change lanes
  swipe right, Right             jump
  Escape                         back (the phone's back key): pause the run; on the main
                                 menu, the exit dialog
  F11, Alt+Enter                 full screen on or off
  F12                            save a screenshot

Files (in $XDG_DATA_HOME/velmora, by default ~/.local/share/velmora):
  prefs.sqlite           the saved progress and settings (--prefs for another file)
  velmora.log            this launch's log; each launch moves the older ones up, to velmora.1.log
                         (the last launch) up to velmora.4.log, and drops the oldest
  velmora.last-session.txt
                         this launch as a replayable script; older ones move up to
                         velmora.last-session.1.txt ... .4.txt as the logs do
  Velmora-*.png          screenshots taken with F12 (--screenshots for another folder)

Reporting a bug: give the version (velmora --version), the log file and velmora.last-session.txt of
that launch (velmora.last-session.1.txt once the game was started again); velmora --headless --script
FILE replays it (see README.md, "Replaying a session").

Exit status: 0 normal end, 1 a script command failed, 2 bad arguments or data.
)";
}

std::string CommandLine::Version() {
    return VELMORA_VERSION;
}

std::vector<std::string> CommandLine::SceneNames(const std::filesystem::path& resources) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that can't be opened gives an empty walk and so an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(resources / "Scenes", ec)) {
        if (entry.path().extension() == ".json" && entry.is_regular_file(ec)) {
            // Without the extension, which is the form --scene takes: "Velmora.json" is listed as
            // "Velmora".
            names.push_back(entry.path().stem().string());
        }
    }
    // Directories are read in no particular order; sorting keeps the list the same from one run to
    // the next.
    std::sort(names.begin(), names.end());
    return names;
}

// True means that this check has nothing to report, not that the scene will load.
bool CommandLine::CheckScene(const LaunchOptions& options, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(options.resources, ec)) {
        return true; // the backends say so
    }
    if (std::filesystem::exists(options.resources / "Scenes" / (options.scene + ".json"), ec)) {
        return true; // a scene, or for the loader to report what is wrong with it
    }
    const std::vector<std::string> names = SceneNames(options.resources);
    // With no scenes in the folder the message ends after "the scenes:".
    error = "no scene " + Quoted(options.scene) + " in " + (options.resources / "Scenes").string() +
            "; the scenes:";
    for (const std::string& name : names) {
        error += " " + name;
    }
    return false;
}

std::filesystem::path CommandLine::ExecutableFolder(const char* argv0) {
    std::error_code ec;
    // On Linux this link names the running program's file, however it was started.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) {
        // Without the link, the name the program was started by is resolved against the current
        // folder.
        self = std::filesystem::absolute(argv0 != nullptr ? argv0 : "velmora", ec);
    }
    return self.parent_path();
}

bool CommandLine::IsLanguageTag(std::string_view text) {
    // The cast matters because isalpha is undefined for negative values, which a plain char may
    // hold for bytes outside ASCII.
    if (text.empty() || text.size() > 40 || !std::isalpha(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    for (char c : text) {
        // Checks the characters, not whether such a language exists: "de", "pt-BR" and
        // "de_DE.UTF-8" pass, "de DE" does not.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != '@') {
            return false;
        }
    }
    return true;
}

bool CommandLine::IsDateTime(std::string_view text) {
    // Positions of the digits in "YYYY-MM-DD HH:MM:SS".
    static constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
    // Equal lengths let the loop and the fixed positions below index the text without further
    // checks.
    if (text.size() != shape.size()) {
        return false;
    }
    for (size_t i = 0; i < shape.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        // A "d" in the shape wants a digit, and any other character wants itself, so "2024/02/29
        // 10:00:00" fails at position 4.
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) {
            return false;
        }
    }
    // Relies on the loop above having proved these positions to be digits: for "2024-02-29
    // 10:00:00", field(5, 2) goes from 0 to 2.
    auto field = [&](size_t at, size_t length) {
        int v = 0;
        for (size_t i = at; i < at + length; ++i) {
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    int year = field(0, 4);
    int month = field(5, 2);
    int day = field(8, 2);
    // The month range must be tested before DaysInMonth is called, and the order of the || terms
    // ensures it. February 29 passes for 2024 and fails for 2023.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return false;
    }
    // Midnight is 00, not 24, and a leap second written as 60 is refused.
    return field(11, 2) <= 23 && field(14, 2) <= 59 && field(17, 2) <= 59;
}

} // namespace platform
