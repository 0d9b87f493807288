#include "platform/web/WebBackend.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlGame.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScreenView.h"
#include "platform/web/WebKeyboard.h"
#include "platform/web/WebLog.h"
#include "platform/web/WebServices.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/wget.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The page's safe-area insets (CSS env(safe-area-inset-*), read off a hidden probe element) in the
// output's pixels, for an output `width` pixels wide: into insets[0..3] as left, top, right, bottom.
// Read once and again after each resize or rotation, so a frame costs no style look-up.
// clang-format off
EM_JS(void, velmora_page_safe_area, (int width, float* insets), {
  var s = Module.velmoraSafeArea;
  if (!s) {
    var probe = document.createElement("div");
    probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
      "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
    document.body.appendChild(probe);
    s = Module.velmoraSafeArea = { probe: probe, insets: null, cssWidth: 0 };
    var stale = function () { s.insets = null; };
    window.addEventListener("resize", stale);
    window.addEventListener("orientationchange", stale);
  }
  if (!s.insets) {
    var style = getComputedStyle(s.probe);
    s.insets = [style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom].map(
      function (v) { return parseFloat(v) || 0; });
    s.cssWidth = Module.canvas.clientWidth || window.innerWidth;
  }
  var scale = s.cssWidth > 0 ? width / s.cssWidth : (window.devicePixelRatio || 1);
  for (var i = 0; i < 4; ++i) {
    HEAPF32[(insets >> 2) + i] = s.insets[i] * scale;
  }
});

// The session being recorded, for the page to keep and offer (web/page.js): Module.velmoraSessionFile()
// gives its bytes so far, or null.
EM_JS(void, velmora_page_session_file, (const char* path), {
  var file = UTF8ToString(path);
  Module.velmoraSessionFile = function () {
    try {
      return FS.readFile(file);
    } catch (e) {
      return null;
    }
  };
});
// clang-format on

namespace platform {

namespace {

// The CJK fallback font: 4 MB, fetched after the first frame with the music (below), and names in CJK
// show once it is there. Its bold is the regular one, emboldened (another 4 MB saved). Colour emoji
// (11 MB) are not shipped: they draw as placeholders.
constexpr const char* kCjkFontFile = "/fonts/NotoSansCJK-Common-Regular.otf";
// The files the first frame can do without (the music, most sounds, the CJK font), one a line by their
// path beside the page, which is their path in the memory file system without the leading "/". The
// build writes the list into the first package, in the order they are fetched.
constexpr const char* kLaterFilesList = "/fetched-later.txt";

// What runs in the page: made once, kept for the page's life (the browser calls Frame after RunWeb
// has returned).
struct WebGame {
    WebLog log;
    SdlGame game;
    std::vector<std::string> later; // the files still to fetch, in order
    size_t fetched = 0;             // how many of `later` have been asked for
    bool fetching = false;
};

WebGame* running = nullptr; // for the page's calls below

std::vector<std::string> LaterFiles() {
    std::vector<std::string> files;
    std::ifstream in(kLaterFilesList);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.front() != '/' && line.find("..") == std::string::npos) {
            files.push_back(line);
        }
    }
    return files;
}

void FetchNext(WebGame* web);

void Fetched(unsigned, void* arg, const char* file) {
    auto* web = static_cast<WebGame*>(arg);
    const std::filesystem::path path(file);
    web->game.GameEngine().FileArrived(path);
    if (path.parent_path() == "/fonts") {
        if (SceneRenderer* scene = web->game.App().Scene()) {
            scene->Texts().RetryFallbacks();
        }
    }
    FetchNext(web);
}

void NotFetched(unsigned, void* arg, int status) {
    auto* web = static_cast<WebGame*>(arg);
    // Music, sounds or CJK of a file that is not there stay away; the game runs on without them.
    web->log.Info("Could not fetch " + web->later[web->fetched - 1] + " (status " + std::to_string(status) +
                  "): playing on without it");
    FetchNext(web);
}

// One file at a time, in the list's order, so the first ones (the menu's music) come soonest.
void FetchNext(WebGame* web) {
    if (web->fetched >= web->later.size()) {
        web->log.Info("Fetched the files that came after the first frame");
        return;
    }
    const std::string& url = web->later[web->fetched++];
    emscripten_async_wget2(url.c_str(), ("/" + url).c_str(), "GET", "", web, Fetched, NotFetched, nullptr);
}

void Frame(void* arg) {
    auto* web = static_cast<WebGame*>(arg);
    try {
        if (web->game.App().Step()) {
            if (!web->fetching) {
                web->fetching = true; // after the first frame, so they never delay it
                web->log.Info("Fetching the files that come after the first frame");
                FetchNext(web);
            }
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

} // namespace platform

// The page holds the game while it is hidden or held upright (web/page.js), and lets it go on after.
extern "C" EMSCRIPTEN_KEEPALIVE void velmora_page_hold(int on) {
    if (platform::running != nullptr) {
        platform::running->game.App().Hold(on != 0);
    }
}

// Where the node at `path` is on the canvas, for the page's own controls beside the game's: into
// out[0..5] its box in the canvas's pixels (left, top, right, bottom; y down), its world scale (the
// smaller of x and y) and its opacity. Returns 1 when the node is active and has a Rect, else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int velmora_node_box(const char* path, float* out) {
    if (platform::running == nullptr || path == nullptr) {
        return 0;
    }
    platform::Engine& engine = platform::running->game.GameEngine();
    platform::Node* node = engine.Root().Find(path);
    const platform::Rect* rect = node != nullptr ? node->Get<platform::Rect>() : nullptr;
    if (rect == nullptr || !node->ActiveInHierarchy()) {
        return 0;
    }
    const platform::Rect::Box world = rect->WorldBox();
    const platform::ScreenView view = platform::ScreenView::Of(engine.input);
    const platform::Vec2 topLeft = view.ToDrawing({world.left, world.top});
    const platform::Vec2 bottomRight = view.ToDrawing({world.right, world.bottom});
    const platform::Vec2 scale = node->WorldScale();
    out[0] = topLeft.x;
    out[1] = topLeft.y;
    out[2] = bottomRight.x;
    out[3] = bottomRight.y;
    out[4] = std::min(std::abs(scale.x), std::abs(scale.y));
    out[5] = platform::OpacityGroup::EffectiveAlpha(*node);
    return 1;
}

namespace platform {

int RunWeb(const LaunchOptions& options) {
    if (int status = SdlGame::CheckLaunch(options); status != 0) {
        return status;
    }
    auto* web = new WebGame; // never freed: the page runs the game until it is closed
    SdlApp::Options window;
    window.accelerated = true;
    window.warmInBackground = false; // the page has one thread
    window.fontPath = "/fonts/DejaVuSans.ttf";
    window.fallbackFonts = {{kCjkFontFile, ""}};
    web->later = LaterFiles();
    for (const std::string& file : web->later) {
        window.comingFiles.emplace_back("/" + file);
    }
    window.safeArea = [](int w, int) {
        float insets[4] = {};
        velmora_page_safe_area(w, insets);
        return SafeArea{insets[0], insets[1], insets[2], insets[3]};
    };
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
        constexpr const char* kSession = "/velmora.last-session.txt";
        const std::vector<std::filesystem::path> records{kSession};
        if (int status = web->game.Start(options, web->log, services, window, records); status != 0) {
            return status;
        }
        velmora_page_session_file(kSession);
    } catch (const DataError& e) {
        web->log.Error(e.what());
        return 2;
    }
    Engine& engine = web->game.GameEngine();
    if (auto* keyboard = dynamic_cast<WebKeyboard*>(engine.services.keyboard)) {
        keyboard->Attach(engine);
    }
    running = web;
    // 0 frames per second: one frame per animation frame. main returns; the browser runs the loop.
    emscripten_set_main_loop_arg(Frame, web, 0, 0);
    return 0;
}

} // namespace platform
