// Synthesises every sound effect and music loop of the game at build time, so no audio is downloaded.
// Usage: velmora_audiogen OUTPUT_DIR [--verbose]
// Writes OUTPUT_DIR/Sounds/<Effect>.wav (mono) and OUTPUT_DIR/Music/<Song>.ogg (stereo loops, Ogg Vorbis,
// so the game streams them from a few megabytes instead of holding tens of megabytes of samples).

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "audiogen/SongBook.h"
#include "audiogen/SoundEffects.h"

namespace {

using velmora::audiogen::Song;
using velmora::audiogen::SongBook;
using velmora::audiogen::SoundEffects;
using velmora::audiogen::Wave;

// Runs two tables of named generators and saves each result as a WAV file under the output folder.
// Effects are made and written one after another, while songs are rendered through futures and
// written in table order. A file that cannot be written does not stop the others, but it makes the
// exit code 1; an exception ends the run with the same code, and a missing argument gives 2.
struct EffectEntry {
    const char* name;
    Wave (*make)();
};

// The seed is handed to Render, and each song in the table has its own.
struct SongEntry {
    const char* name;
    Song (*make)();
    unsigned seed;
};

// About 100 kbit/s: the synthesised songs keep their detail at a tenth of their WAV size.
constexpr float kMusicQuality = 0.3f;

bool Write(const std::filesystem::path& path, const Wave& wave, int serial = 0) {
    const bool written =
        path.extension() == ".ogg" ? wave.SaveOgg(path, kMusicQuality, serial) : wave.Save(path);
    if (!written) {
        std::fprintf(stderr, "velmora_audiogen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmora_audiogen OUTPUT_DIR [--verbose]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const bool verbose = argc > 2 && std::string_view(argv[2]) == "--verbose";
    const auto begin = std::chrono::steady_clock::now();

    const std::vector<EffectEntry> effects{
        {"ButtonClick", SoundEffects::ButtonClick}, {"CarSwitchLane", SoundEffects::CarSwitchLane},
        {"CarJump", SoundEffects::CarJump},         {"CarCrash", SoundEffects::CarCrash},
        {"CarHonk", SoundEffects::CarHonk},         {"CarBoost", SoundEffects::CarBoost},
        {"Pickup", SoundEffects::Pickup},           {"Reward", SoundEffects::Reward},
        {"Unlocked", SoundEffects::Unlocked},       {"Completed", SoundEffects::Completed},
    };
    const std::vector<SongEntry> songs{
        {"Menu", SongBook::Menu, 1},   {"Pause", SongBook::Pause, 2}, {"Game1", SongBook::Game1, 3},
        {"Game2", SongBook::Game2, 4}, {"Game3", SongBook::Game3, 5},
    };

    try {
        std::filesystem::create_directories(out / "Sounds");
        std::filesystem::create_directories(out / "Music");
        bool ok = true;
        for (const EffectEntry& effect : effects) {
            ok = Write(out / "Sounds" / (std::string(effect.name) + ".wav"), effect.make()) && ok;
        }
        // Songs are independent; render them side by side to keep the build quick. Verbose output stays
        // in order by rendering one at a time.
        std::vector<std::future<Wave>> rendered;
        for (const SongEntry& song : songs) {
            const auto render = [song, verbose] {
                if (verbose) {
                    std::printf("%s\n", song.name);
                }
                return song.make().Render(song.seed, verbose);
            };
            rendered.push_back(std::async(verbose ? std::launch::deferred : std::launch::async, render));
        }
        for (std::size_t i = 0; i < songs.size(); ++i) {
            // A build folder from before the songs were compressed would otherwise keep playing its WAVs.
            std::filesystem::remove(out / "Music" / (std::string(songs[i].name) + ".wav"));
            ok = Write(out / "Music" / (std::string(songs[i].name) + ".ogg"), rendered[i].get(),
                       static_cast<int>(songs[i].seed)) &&
                 ok;
        }
        if (!ok) {
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora_audiogen: %s\n", error.what());
        return 1;
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("velmora_audiogen: wrote %zu effects and %zu songs to %s in %.1f s\n", effects.size(),
                songs.size(), out.string().c_str(), seconds);
    return 0;
}
