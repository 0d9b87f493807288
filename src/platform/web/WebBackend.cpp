#include "platform/web/WebBackend.h"

#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/sdl/SdlGame.h"
#include "platform/web/WebLog.h"
#include "platform/web/WebServices.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace platform {

namespace {

// What runs in the page: made once, kept for the page's life (the browser calls Frame after RunWeb
// has returned).
struct WebGame {
    WebLog log;
    SdlGame game;
};

void Frame(void* arg) {
    auto* web = static_cast<WebGame*>(arg);
    try {
        if (web->game.App().Step()) {
            return;
        }
        const std::string& dataError = web->game.GameEngine().DataErrorText();
        if (!dataError.empty()) {
            web->log.Error(dataError);
        }
    } catch (const DataError& e) {
        web->log.Error(e.what());
    }
    web->log.Info("The game has ended");
    emscripten_cancel_main_loop();
}

} // namespace

int RunWeb(const LaunchOptions& options) {
    if (int status = SdlGame::CheckLaunch(options); status != 0) {
        return status;
    }
    auto* web = new WebGame; // never freed: the page runs the game until it is closed
    SdlApp::Options window;
    window.accelerated = true;
    window.fontPath = "/fonts/DejaVuSans.ttf";
    // The page's CSS sizes the canvas; SDL follows it at the device pixel ratio.
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1.0 && cssHeight >= 1.0) {
        window.width = static_cast<int>(cssWidth);
        window.height = static_cast<int>(cssHeight);
    }
    try {
        auto services = [&](ServiceSet& set, std::string& error) {
            return CreateWebServices(set, options, web->log, error);
        };
        // The session as a replayable script, in the page's memory file system, where the page reads it to
        // offer it for download (FS.readFile): a new page starts a new one.
        const std::vector<std::filesystem::path> records{"/velmora.last-session.txt"};
        if (int status = web->game.Start(options, web->log, services, window, records); status != 0) {
            return status;
        }
    } catch (const DataError& e) {
        web->log.Error(e.what());
        return 2;
    }
    // 0 frames per second: one frame per animation frame. main returns; the browser runs the loop.
    emscripten_set_main_loop_arg(Frame, web, 0, 0);
    return 0;
}

} // namespace platform
