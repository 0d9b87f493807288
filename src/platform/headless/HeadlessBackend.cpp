#include "platform/headless/HeadlessBackend.h"

#include "platform/engine/Engine.h"
#include "platform/headless/ScriptHooks.h"
#include "platform/headless/ScriptLog.h"
#include "platform/headless/ScriptParser.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/scene/TypeRegistry.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace platform {

namespace {

// One line of output; flushed so that the lines before a crash are never lost.
void WriteLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

uint64_t FreshSeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

} // namespace

int RunHeadless(const LaunchOptions& options) {
    std::vector<headless::ScriptCommand> commands;
    if (!options.script.empty()) {
        std::error_code ec;
        bool readable = std::filesystem::is_regular_file(options.script, ec);
        std::ifstream in(options.script, std::ios::binary);
        std::string text;
        if (readable && in) {
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (!readable || !in || in.bad()) {
            Fail("velmora: cannot read the script " + options.script.string());
            return 2;
        }
        std::string error;
        if (!headless::ScriptParser::Parse(text, commands, error)) {
            Fail(options.script.string() + ": " + error);
            return 2;
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(options.resources, ec)) {
        Fail("velmora: no resources folder at " + options.resources.string());
        return 2;
    }

    headless::ScriptLog log(WriteLine);
    // The time of the running engine; the last one seen while it is torn down.
    log.SetClock([last = 0.0]() mutable {
        if (const Engine* engine = Engine::Current()) {
            last = engine->Time();
        }
        return last;
    });

    try {
        // Services are created here, before the engine so that they outlive it, and set into
        // engine.services with their script hooks wired one line each, e.g.
        //   hooks.listPrefs = [&prefs] { return prefs.All(); };
        // and likewise setOnline (options.online applied first), setAdsReady, setAdOutcome, moveClock (the
        // clock starting at options.time), screenshot (into options.screenshots), nodeText, pressPoint and
        // textFieldFocused. Until then those commands fail with a clear message.
        headless::ScriptHooks hooks;
        Engine engine(Engine::Options{options.resources, options.seed.value_or(FreshSeed()), 0.02f, 5}, log);

        engine.LoadSceneNow(options.scene);
        headless::ScriptRunner runner(engine, hooks, {options.fps, options.screenshots}, WriteLine);
        bool ok = true;
        if (options.script.empty()) {
            runner.RunFor(kUnscriptedSeconds);
        } else {
            ok = runner.Run(commands);
        }
        engine.RunQuitHooks();
        if (!ok) {
            Fail(runner.Error());
            return 1;
        }
        return 0;
    } catch (const DataError& e) {
        Fail(e.what());
        return 2;
    }
}

} // namespace platform
