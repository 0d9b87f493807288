// Plays the run-state scripts (tests/fixtures/run/scripts) on the real `velmora` executable and scene:
// pause and resume, the continue offer running out, declined and taken, and the dead menu.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace velmora {
namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Outcome Play(const std::string& script, const std::string& network) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("velmora-run-script-" + std::to_string(::getpid()) + "-" + script);
    std::filesystem::create_directories(dir);
    const std::string outPath = (dir / "out").string();
    const std::string errPath = (dir / "err").string();
    std::vector<std::string> args{VELMORA_BINARY_DIR "/velmora",
                                  "--headless",
                                  "--seed",
                                  "1",
                                  "--prefs",
                                  ":memory:",
                                  network,
                                  "--trace-audio",
                                  "--time",
                                  "2026-06-01 12:00:00",
                                  "--script",
                                  VELMORA_TEST_FIXTURES "/run/scripts/" + script + ".txt"};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Outcome outcome;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return outcome;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadFile(outPath);
    outcome.err = ReadFile(errPath);
    std::filesystem::remove_all(dir);
    return outcome;
}

// Each script against the lines its output must hold, in this order.
TEST(RunScripts, PauseContinueAndTheDeadMenuPlayThroughHeadless) {
    struct Case {
        const char* script;
        const char* network;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"pause",
         "--offline",
         {// a run started from the main menu plays the game songs, not the menu music
          "MUSIC Audio/Music/Game", "INFO <b>(Game)</b> Pause Game(Android).",
          "Canvas/Game/Pause/Pause Menu\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000",
          "Canvas/Game/Score\tactive=1\tpos=0.000,108.000\tscale=1.000,1.000\ttext=1\n",
          "MUSIC Audio/Music/Pause.wav 1.00",
          // the second back key neither pauses again nor resumes; the road stood still
          "Canvas/Game/Pause/Pause Menu\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000",
          "Canvas/Game/Score\tactive=1\tpos=0.000,108.000\tscale=1.000,1.000\ttext=1\n",
          "Canvas/Game/Pause/Pause Menu\tactive=1\tpos=0.000,0.000\tscale=0.000,0.000",
          "Canvas/Game/Pause/Pause Menu\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000"}},
        {"countdown",
         "--offline",
         {"INFO <b>(Game)</b> Continue offered.",
          "Canvas/Game/Continue\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000",
          "Canvas/Game/Continue/Panel/Heart/Count\tactive=1\tpos=0.000,3.000\tscale=1.000,1.000\ttext=10\n",
          "Canvas/Game/Continue/Panel/Heart/Count\tactive=1\tpos=0.000,3.000\tscale=1.000,1.000\ttext=1\n",
          "Canvas/Game/Continue/Panel/Heart/Fill\tactive=1\tpos=0.000,-39.000\tscale=1.000,0.0",
          "Canvas/End\tactive=1", "Highscore\tint\t2\n",
          // the restart goes straight into a run, which may offer its continue again
          "Canvas/Game\tactive=1", "INFO <b>(Game)</b> Continue offered.",
          "Canvas/Game/Continue\tactive=1\tpos=0.000,0.000\tscale=1.000,1.000",
          "INFO <b>(Game)</b> Continue declined.", "Canvas/End\tactive=1", "Canvas/Main Menu\tactive=1"}},
        {"continue",
         "--online",
         {"INFO <b>(Game)</b> Continue offered.",
          "Canvas/Game/Score\tactive=1\tpos=0.000,108.000\tscale=1.000,1.000\ttext=2\n",
          "Canvas/Game/Continue/Panel/Heart/Count\tactive=1\tpos=0.000,3.000\tscale=1.000,1.000\ttext=7\n",
          "Canvas/Game/Continue/Panel/Heart/Fill\tactive=1\tpos=0.000,-39.000\tscale=1.000,0.667",
          "AD orvex show rewardedVideo", "AD orvex result finished", "INFO <b>(Game)</b> Continuing the run.",
          // the same run, its score kept and the best counting it
          "Canvas/Game/Score\tactive=1\tpos=0.000,108.000\tscale=1.000,1.000\ttext=2\n",
          "Canvas/Top/Highscore\tactive=1\tpos=0.000,87.000\tscale=1.000,1.000\ttext=TOP: 2\n",
          // its crash offers nothing more and ends the run
          "Canvas/Game/Continue\tactive=0", "Canvas/End\tactive=1", "Highscore\tint\t3\n",
          "RewardedVideoType\tint\t1\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Outcome o = Play(c.script, c.network);
        EXPECT_EQ(o.status, 0) << o.err;
        size_t at = 0;
        for (const std::string& line : c.lines) {
            const size_t found = o.out.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n--- output:\n"
                                                << o.out;
            at = found + line.size();
        }
        EXPECT_EQ(o.out.find("ERROR"), std::string::npos) << o.out;
        // Only one offer per run: a continued run is never offered another.
        if (std::string(c.script) == "continue") {
            EXPECT_EQ(o.out.find("Continue offered.", o.out.find("Continuing the run.")), std::string::npos);
        }
    }
}

} // namespace
} // namespace velmora
