/*
 * Runs the game in an SDL window and turns the outcome into an exit status. Static initialisation
 * hands the entry points to Modules; RunDesktop then checks the options, opens the log, prepares
 * the session records, starts the game and runs its loop.
 */
#include "platform/sdl/DesktopBackend.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Modules.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/sdl/SdlGame.h"
#include "platform/sdl/internal/RenderScreenshot.h"
#include "platform/services/internal/DataFolder.h"
#include "platform/services/internal/FileLog.h"
#include "platform/services/internal/NumberedFiles.h"

#include <cstdio>

namespace platform {

namespace {

// The window backend's entry points, for the game's executable, which loads them with this module.
const bool provided = [] {
    // The flag exists only so that this call runs during static initialisation.
    Modules::Provide(WindowModule{
        RunDesktop, [](Engine& engine, int width, int height, const std::filesystem::path& png,
                       std::string& error) { return RenderScreenshot(engine, width, height, png, error); }});
    return true;
}();

} // namespace

int RunDesktop(const LaunchOptions& options) {
    // Rejected options return here, before the log is opened or the session scripts are rotated.
    if (int status = SdlGame::CheckLaunch(options); status != 0) {
        return status;
    }
    // Declared before the game, so it is destroyed after it; the services callback holds it by
    // reference.
    FileLog log(DataFolder());
    try {
        SdlGame game;
        auto services = [&](ServiceSet& set, std::string& error) {
            return set.Create(options, log, false, error);
        };
        SdlApp::Options window;
        window.spriteCache = SpriteCacheFolder();
        window.width = options.screenWidth;
        window.height = options.screenHeight;
        // With default insets the callback stays unset; otherwise it returns the same insets
        // whatever two sizes it is passed.
        if (options.safeArea != SafeArea{}) {
            window.safeArea = [insets = options.safeArea](int, int) { return insets; };
        }
        // This launch as a replayable script, rotated like the logs; and into --record's file.
        const std::filesystem::path folder = DataFolder();
        // Rotation comes before number 0 is handed to Start, to keep the previous session's script
        // from being overwritten.
        RotateNumberedFiles(folder, "velmora.last-session", ".txt", 5);
        std::vector<std::filesystem::path> records{NumberedFile(folder, "velmora.last-session", ".txt", 0)};
        if (!options.record.empty()) {
            records.push_back(options.record);
        }
        if (int status = game.Start(options, log, services, window, records); status != 0) {
            return status;
        }
        const int status = game.App().Run();
        // A data error the engine kept as text doesn't reach the catch below, so it is printed
        // here and Run's status stands.
        if (!game.GameEngine().DataErrorText().empty()) {
            std::fprintf(stderr, "%s\n", game.GameEngine().DataErrorText().c_str());
        }
        return status;
    } catch (const DataError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

} // namespace platform
