#include "platform/sdl/SdlApp.h"

#include "platform/audio/internal/MixerAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/internal/RenderScreenshot.h"
#include "platform/sdl/internal/SdlVibrator.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace platform {

namespace {

constexpr double kMaxFrameTime = 0.1;
constexpr double kWarmSecondsPerFrame = 0.004;

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Draws straight into the window's own frame buffer: without the hint SDL would present that buffer
// through an OpenGL texture, loading the GL driver the fallback exists to avoid.
SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// Whether the machine has a graphics device. Without one a "hardware" renderer is Mesa's software
// OpenGL, which costs more memory and CPU than SDL's own software renderer.
bool HasGraphicsDevice() {
    std::error_code ec;
    return std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidia0", ec);
}

} // namespace

std::filesystem::path SdlApp::DataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg) / "velmora";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local/share/velmora";
}

SdlApp::SdlApp(Engine& engine, Options options) : engine_(engine), options_(std::move(options)) {
    // UI pointer events run inside the tick, after its queued starts.
    engine_.inputHandlers.push_back([this] { events_.Process(engine_); });
    engine_.onSceneLoaded.push_back([pending = warmPending_](const std::string&) { *pending = true; });
    // NVIDIA's OpenGL driver: queue at most one frame (no effect elsewhere; a user's setting wins).
    setenv("__GL_MaxFramesAllowed", "1", 0);
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("cannot start SDL video: ") + SDL_GetError();
        engine_.log.Error(error_);
        return;
    }
    videoStarted_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine_.log.Info(std::string("No game controller support: ") + SDL_GetError());
    }
    ttfStarted_ = TTF_Init() == 0;
    IMG_Init(IMG_INIT_PNG);

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
    if (window_ == nullptr) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        engine_.log.Error(error_);
        return;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool software = wanted != nullptr ? SDL_strcasecmp(wanted, "software") == 0 : !HasGraphicsDevice();
    if (software) {
        renderer_ = CreateSoftwareRenderer(window_);
    } else {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (renderer_ == nullptr) {
        engine_.log.Info(std::string("No hardware renderer (") + SDL_GetError() + "); drawing in software");
        renderer_ = CreateSoftwareRenderer(window_);
    }
    if (renderer_ == nullptr) {
        error_ = std::string("cannot create a renderer: ") + SDL_GetError();
        engine_.log.Error(error_);
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    engine_.log.Info(std::string("Renderer: ") + (info.name != nullptr ? info.name : "?") +
                     (vsync_ ? " with vsync" : " without vsync"));

    SceneRenderer::Options drawing;
    drawing.fontPath = options_.fontPath;
    scene_ = std::make_unique<SceneRenderer>(renderer_, engine_.log, drawing);

    if (engine_.services.audio == nullptr) {
        audio_ = std::make_unique<MixerAudioDevice>(engine_.log);
        engine_.services.audio = audio_.get();
    }
    if (engine_.services.vibrator == nullptr) {
        vibrator_ = std::make_unique<SdlVibrator>();
        engine_.services.vibrator = vibrator_.get();
    }
    SDL_StartTextInput();
}

SdlApp::~SdlApp() {
    engine_.inputHandlers.clear();
    if (audio_ && engine_.services.audio == audio_.get()) {
        engine_.services.audio = nullptr;
    }
    if (vibrator_ && engine_.services.vibrator == vibrator_.get()) {
        engine_.services.vibrator = nullptr;
    }
    audio_.reset();
    vibrator_.reset();
    scene_.reset();
    for (auto& [id, controller] : controllers_) {
        SDL_GameControllerClose(controller);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (ttfStarted_) {
        TTF_Quit();
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit(); // nothing else uses SDL: release what it holds besides subsystems (D-Bus)
    }
}

std::string SdlApp::RendererName() const {
    SDL_RendererInfo info{};
    if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0 || info.name == nullptr) {
        return "";
    }
    return info.name;
}

Vec2 SdlApp::ToPixels(int x, int y) const {
    // Mouse positions are in window points; drawing (and touches) are in output pixels (high DPI).
    int ww = 1;
    int wh = 1;
    int ow = 1;
    int oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(oh) - static_cast<float>(y) * sy};
}

void SdlApp::ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlApp::Suspend(bool suspended) {
    if (suspended == suspended_) {
        return;
    }
    suspended_ = suspended;
    if (engine_.services.audio != nullptr) {
        engine_.services.audio->SetPaused(suspended);
    }
    if (suspended) {
        mouse_.Cancel();
    }
}

void SdlApp::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        engine_.Quit();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            engine_.Quit();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN: {
        SDL_Keycode key = e.key.keysym.sym;
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_BACKSPACE) {
            typed_ += '\b'; // repeats while held, as typing does
            break;
        }
        if (e.key.repeat != 0) {
            break;
        }
        if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt)) {
            ToggleFullscreen();
        } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            typed_ += '\n';
        } else if (key == SDLK_F12) {
            screenshotRequested_ = true;
        } else if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
            back_ = true;
        } else if (key == SDLK_UP) {
            swipes_.Queue(SwipeDirection::Up);
        } else if (key == SDLK_DOWN) {
            swipes_.Queue(SwipeDirection::Down);
        } else if (key == SDLK_LEFT) {
            swipes_.Queue(SwipeDirection::Left);
        } else if (key == SDLK_RIGHT) {
            swipes_.Queue(SwipeDirection::Right);
        }
        break;
    }
    case SDL_TEXTINPUT:
        typed_ += e.text.text;
        break;
    case SDL_MOUSEBUTTONDOWN:
        // A click into the window brings the game back even where no window manager hands back the focus.
        focused_ = true;
        if (e.button.button == SDL_BUTTON_LEFT) {
            mouse_.Press(ToPixels(e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        mouse_.Move(ToPixels(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
            mouse_.Release(ToPixels(e.button.x, e.button.y));
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (!controllers_.emplace(id, c).second) {
                SDL_GameControllerClose(c); // already open (SDL reports the controllers present at start)
            } else {
                engine_.log.Info(std::string("Controller connected: ") + SDL_GameControllerName(c));
            }
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = controllers_.find(e.cdevice.which);
        if (it != controllers_.end()) {
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            swipes_.Queue(SwipeDirection::Up);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            swipes_.Queue(SwipeDirection::Down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            swipes_.Queue(SwipeDirection::Left);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        case SDL_CONTROLLER_BUTTON_A: // A jumps: the game's jump is a rightward swipe
            swipes_.Queue(SwipeDirection::Right);
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            back_ = true;
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: {
        // Textures are gone: start the caches afresh.
        SceneRenderer::Options drawing;
        drawing.fontPath = options_.fontPath;
        scene_ = std::make_unique<SceneRenderer>(renderer_, engine_.log, drawing);
        *warmPending_ = true;
        break;
    }
    default:
        break;
    }
}

void SdlApp::FillInput() {
    Input& input = engine_.input;
    int w = options_.width;
    int h = options_.height;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    input.screenWidth = w;
    input.screenHeight = h;
    input.touches.clear();
    if (auto touch = mouse_.Next()) {
        input.touches.push_back(*touch);
    }
    if (auto swipe = swipes_.Next(w, h)) {
        input.touches.push_back(*swipe);
    }
    input.backKeyDown = std::exchange(back_, false);
    input.textTyped = std::move(typed_);
    typed_.clear();
}

void SdlApp::SaveScreenshot() {
    std::filesystem::path folder = options_.screenshotDir.empty() ? DataFolder() : options_.screenshotDir;
    std::filesystem::path file = folder / ("Velmora-" + Stamp() + ".png");
    for (int n = 2; std::filesystem::exists(file); ++n) {
        file = folder / ("Velmora-" + Stamp() + "-" + std::to_string(n) + ".png");
    }
    std::string error;
    if (SaveRendererPng(renderer_, file, error)) {
        engine_.log.Info("Screenshot saved: " + file.string());
    } else {
        engine_.log.Error("Screenshot failed: " + error);
    }
}

int SdlApp::Run() {
    if (!Ok()) {
        return 1;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    double refresh = 60.0;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
        refresh = mode.refresh_rate;
    }
    Uint64 last = SDL_GetPerformanceCounter();
    int frames = 0;
    int fastFrames = 0;
    SDL_Event e;
    while (!engine_.QuitRequested()) {
        if (suspended_) {
            // In the background: sleep until something happens, and let no game time pass.
            if (SDL_WaitEvent(&e) != 0) {
                Handle(e);
            }
        }
        while (SDL_PollEvent(&e) != 0) {
            Handle(e);
        }
        bool wasSuspended = suspended_;
        Suspend(minimised_ || !focused_);
        if (suspended_ || engine_.QuitRequested()) {
            continue;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = wasSuspended ? 0.0 : static_cast<double>(now - last) / frequency;
        last = now;
        if (vsync_ && !wasSuspended) {
            // Some drivers (a virtual display) accept vsync and never wait: pace the loop ourselves then.
            fastFrames = dt < 0.5 / refresh ? fastFrames + 1 : 0;
            if (fastFrames > 30) {
                vsync_ = false;
                engine_.log.Info("Vsync does not wait here; pacing frames by the clock");
            }
        }
        FillInput();
        engine_.Tick(static_cast<float>(std::clamp(dt, 0.0, kMaxFrameTime)));
        engine_.input.EndTick();

        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        scene_->Draw(engine_, w, h);
        if (std::exchange(screenshotRequested_, false)) {
            SaveScreenshot();
        }
        SDL_RenderPresent(renderer_);
        // The sprites the scene has not drawn yet, listed after its first frame is shown and rasterised a
        // few at a time, so neither the first frame nor any later one waits on them.
        if (std::exchange(*warmPending_, false) || w != warmWidth_ || h != warmHeight_) {
            scene_->QueueWarm(engine_, w, h);
            warmWidth_ = w;
            warmHeight_ = h;
        }
        scene_->WarmSome(kWarmSecondsPerFrame);

        if (!vsync_) {
            // No vsync to pace the loop: sleep out the rest of a display refresh instead of spinning.
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            double rest = 1.0 / refresh - spent;
            if (rest > 0.001) {
                SDL_Delay(static_cast<Uint32>(rest * 1000.0));
            }
        }
        if (options_.maxFrames > 0 && ++frames >= options_.maxFrames) {
            engine_.Quit();
        }
    }
    engine_.RunQuitHooks();
    return engine_.ExitStatus(); // 2 when the game quit on unusable data
}

} // namespace platform
