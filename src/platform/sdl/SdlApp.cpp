/*
 * Opens the game's window, feeds SDL events to the engine and draws each frame. Step does one
 * frame: it drains the events through Handle, decides whether the game is suspended, fills
 * engine.input, ticks, draws, presents and then prepares a few waiting sprites. Run repeats Step
 * and adds the sleeping, while suspended or without vsync. The flags minimised, focused and held
 * together decide suspended, and lastFrame carries the clock from tick to tick, 0 meaning there is
 * no earlier tick to measure from. A null renderer marks a failed start, which Ok() reports and
 * both Run and Step check first.
 */
#include "platform/sdl/SdlApp.h"

#include "platform/audio/internal/MixerAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SessionRecorder.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/internal/RenderScreenshot.h"
#include "platform/sdl/internal/SdlVibrator.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <optional>

namespace platform {

namespace {

// Longest time one tick may cover, in seconds. After a stall of 3 s the game moves on by 0.1 s, so
// it slows down instead of jumping.
constexpr double kMaxFrameTime = 0.1;
// Seconds each frame may spend on rasterising waiting sprites, about a quarter of a 60 Hz frame
// (16.7 ms). WarmSome does at least one sprite, so a large one can exceed it.
constexpr double kWarmSecondsPerFrame = 0.004;

// Local time down to the second, 15 characters long. Two calls within one second give the same
// text, so SaveScreenshot still has to look for a free name.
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

// Maps by position for the face buttons (A is South, B is East). A button without a counterpart
// gives nullopt, and Handle then drops the press.
std::optional<PadButton> PadButtonOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::East;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Back;
    default:
        return std::nullopt;
    }
}

// Whether the machine has a graphics device. Without one a "hardware" renderer is Mesa's software
// OpenGL, which costs more memory and CPU than SDL's own software renderer.
bool HasGraphicsDevice() {
    // The error_code overload makes a failed lookup count as "not there" instead of throwing.
    std::error_code ec;
    return std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidia0", ec);
}

} // namespace

// XDG_DATA_HOME counts only when it is an absolute path: "/data" gives "/data/velmora", while
// "data" or an empty value falls through to HOME. Without HOME the path is relative to the working
// directory. The folder is only named here, not created.
std::filesystem::path SdlApp::DataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg) / "velmora";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local/share/velmora";
}

// Each early return leaves renderer null, so Ok() is false and error holds the reason. The
// destructor copes with a start that stopped at any of these points, because it checks each
// resource or flag before releasing it.
SdlApp::SdlApp(Engine& appEngine, Options appOptions) : engine(appEngine), options(std::move(appOptions)) {
#ifdef __GLIBC__
    // Textures of megabytes come and go (one not drawn for a second is freed): with fixed thresholds each
    // goes back to the system when freed, instead of glibc raising them and keeping the pages in its heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
#endif
    // Set before any event can arrive, so a recording misses none. The recorder may be null.
    input.SetRecorder(options.recorder);
    // UI pointer events run inside the tick, after its queued starts.
    engine.inputHandlers.push_back([this] { events.Process(engine); });
    // Runs after the pointer events, in the order of registration. Both handlers capture `this`,
    // so they must be gone from the engine before this object dies.
    engine.inputHandlers.push_back([this] { focus.Process(engine); });
    engine.onSceneLoaded.push_back([pending = warmPending](const std::string&) { *pending = true; });
    // NVIDIA's OpenGL driver: queue at most one frame (no effect elsewhere; a user's setting wins).
    setenv("__GL_MaxFramesAllowed", "1", 0);
    // SDL reads these hints while it creates windows, renderers and textures, so they have to be
    // set before the first of those exists.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        engine.log.Error(error);
        return;
    }
    // Set only once video runs, so the destructor does not quit a subsystem that never started.
    videoStarted = true;
    // A missing controller subsystem is logged but not fatal: the game stays playable with mouse
    // and keyboard.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine.log.Info(std::string("No game controller support: ") + SDL_GetError());
    }
    ttfStarted = TTF_Init() == 0;
    IMG_Init(IMG_INIT_PNG);

    // With high DPI allowed, the window's size in points can differ from the output's size in
    // pixels; ToPixels converts between them.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height, flags);
    if (window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        engine.log.Error(error);
        return;
    }
    SDL_SetWindowMinimumSize(window, 320, 180);
    // The driver named by the hint, which SDL also reads from the environment, decides first, then
    // options.accelerated, then the search for a graphics device. So "opengl" in the hint tries
    // hardware even on a machine where no device is found.
    const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool software = wanted != nullptr     ? SDL_strcasecmp(wanted, "software") == 0
                    : options.accelerated ? false
                                          : !HasGraphicsDevice();
    if (software) {
        renderer = CreateSoftwareRenderer(window);
    } else {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    // Second chance in software when the first attempt failed; only a failure here too ends the
    // start.
    if (renderer == nullptr) {
        engine.log.Info(std::string("No hardware renderer (") + SDL_GetError() + "); drawing in software");
        renderer = CreateSoftwareRenderer(window);
    }
    if (renderer == nullptr) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        engine.log.Error(error);
        return;
    }
    // Asks what the renderer really got, since a request for vsync may not be granted. The answer
    // decides whether Run paces the loop by the clock.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    engine.log.Info(std::string("Renderer: ") + (info.name != nullptr ? info.name : "?") +
                    (vsync ? " with vsync" : " without vsync"));

    // Handle builds the same options again after a device reset; a setting added here has to be
    // added there too, or it is lost on reset.
    SceneRenderer::Options drawing;
    drawing.fontPath = options.fontPath;
    drawing.fallbackFonts = options.fallbackFonts;
    scene = std::make_unique<SceneRenderer>(renderer, engine.log, drawing);
    KeepRasters();
    FillScreen(); // before the first scene loads, so it lays itself out for this screen

    // An audio device the caller has already installed is kept. One made here is owned by this
    // object, and the engine holds only a bare pointer to it.
    if (engine.services.audio == nullptr) {
        audio = std::make_unique<MixerAudioDevice>(engine.log);
        engine.services.audio = audio.get();
    }
    for (const std::filesystem::path& file : options.comingFiles) {
        engine.ExpectFile(file);
    }
    if (engine.services.vibrator == nullptr) {
        vibrator = std::make_unique<SdlVibrator>();
        engine.services.vibrator = vibrator.get();
    }
    // Lets SDL send the SDL_TEXTINPUT events that carry typed characters, already composed for the
    // keyboard layout.
    SDL_StartTextInput();
}

SdlApp::~SdlApp() {
    // Removes the handlers that capture `this`, and with them whatever else is in the list. The
    // scene-load hook stays registered, which is fine for it because it holds only the shared
    // flag.
    engine.inputHandlers.clear();
    // Clears the slot only if it still points to this object's device, so a replacement installed
    // by someone else survives.
    if (audio && engine.services.audio == audio.get()) {
        engine.services.audio = nullptr;
    }
    if (vibrator && engine.services.vibrator == vibrator.get()) {
        engine.services.vibrator = nullptr;
    }
    audio.reset();
    vibrator.reset();
    // The scene's textures belong to the renderer and its text drawing needs SDL_ttf, so it goes
    // before both are shut down.
    scene.reset();
    for (auto& [id, controller] : controllers) {
        SDL_GameControllerClose(controller);
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    if (ttfStarted) {
        TTF_Quit();
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit(); // nothing else uses SDL: release what it holds besides subsystems (D-Bus)
    }
}

// Empty when there is no renderer or SDL cannot describe it.
std::string SdlApp::RendererName() const {
    SDL_RendererInfo info{};
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) {
        return "";
    }
    return info.name;
}

// Also flips the y axis: SDL counts down from the top, the engine's touches count up from the
// bottom. With a 1280 x 720 window on a 2560 x 1440 output, (100, 50) becomes (200, 1340), since
// 1440 - 50 * 2 = 1340.
Vec2 SdlApp::ToPixels(int x, int y) const {
    // Mouse positions are in window points; drawing (and touches) are in output pixels (high DPI).
    int windowWidth = 1;
    int windowHeight = 1;
    int outputWidth = 1;
    int outputHeight = 1;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    // A window reported with no width or height would divide by zero; the scale is 1 then.
    float scaleX = windowWidth > 0 ? static_cast<float>(outputWidth) / static_cast<float>(windowWidth) : 1.0f;
    float scaleY =
        windowHeight > 0 ? static_cast<float>(outputHeight) / static_cast<float>(windowHeight) : 1.0f;
    return {static_cast<float>(x) * scaleX,
            static_cast<float>(outputHeight) - static_cast<float>(y) * scaleY};
}

// The output size may change with this. Nothing is updated here: the next Step reads the new size,
// lays out for it and lists the sprites again.
void SdlApp::ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Acts only on a change, so Step can call it every frame without pausing the sound or cancelling
// the touch again.
void SdlApp::Suspend(bool on) {
    if (on == suspended) {
        return;
    }
    suspended = on;
    if (engine.services.audio != nullptr) {
        engine.services.audio->SetPaused(on);
    }
    if (on) {
        input.MouseCancel();
        lastFrame = 0; // the next tick takes no time for the pause
    }
}

// Recomputes the whole condition instead of passing `on` along: releasing the hold while the
// window is minimised keeps the game suspended.
void SdlApp::Hold(bool on) {
    held = on;
    Suspend(minimised || !focused || held);
}

// Focus and minimise events only set flags here; Step turns them into a suspension after the queue
// is drained.
void SdlApp::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        engine.Quit();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            engine.Quit();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN: {
        SDL_Keycode key = e.key.keysym.sym;
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_BACKSPACE) {
            input.KeyDown(WindowKey::Backspace); // repeats while held, as typing does
            break;
        }
        // Drops auto-repeat for the keys below, so holding F11 does not flip fullscreen back and
        // forth.
        if (e.key.repeat != 0) {
            break;
        }
        // Tested before plain Enter, so Alt+Enter does not reach the game as an Enter key.
        if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt)) {
            ToggleFullscreen();
        } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            input.KeyDown(WindowKey::Enter);
        } else if (key == SDLK_F12) {
            // Only noted here, because the picture has to be read after a frame is drawn and
            // before it is presented.
            screenshotRequested = true;
        } else if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
            input.KeyDown(WindowKey::Escape);
        } else if (key == SDLK_UP) {
            input.KeyDown(WindowKey::Up);
        } else if (key == SDLK_DOWN) {
            input.KeyDown(WindowKey::Down);
        } else if (key == SDLK_LEFT) {
            input.KeyDown(WindowKey::Left);
        } else if (key == SDLK_RIGHT) {
            input.KeyDown(WindowKey::Right);
        } else if (key == SDLK_SPACE) {
            input.KeyDown(WindowKey::Space);
        } else if (key == SDLK_TAB) {
            input.KeyDown(WindowKey::Tab);
        }
        break;
    }
    case SDL_TEXTINPUT:
        input.Text(e.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // A click into the window brings the game back even where no window manager hands back the focus.
        focused = true;
        if (e.button.button == SDL_BUTTON_LEFT) {
            input.MouseDown(ToPixels(e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        input.MouseMove(ToPixels(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
            input.MouseUp(ToPixels(e.button.x, e.button.y));
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // In this event `which` is a device index, but in the removal event it is the joystick's
        // instance id. The map is therefore keyed by the instance id. Opening a controller twice
        // raises SDL's reference count, which the close below takes back.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (!controllers.emplace(id, c).second) {
                SDL_GameControllerClose(c); // already open (SDL reports the controllers present at start)
            } else {
                engine.log.Info(std::string("Controller connected: ") + SDL_GameControllerName(c));
            }
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = controllers.find(e.cdevice.which);
        if (it != controllers.end()) {
            SDL_GameControllerClose(it->second);
            controllers.erase(it);
            engine.log.Info("Controller disconnected");
        }
        input.PadRemoved(e.cdevice.which);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        if (auto button = PadButtonOf(e.cbutton.button)) {
            input.PadDown(*button);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        // Only the left stick steers. The raw value runs from -32768 to 32767, so 16384 becomes
        // about 0.5 and the far negative end lands a hair below -1.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            input.PadStick(e.caxis.which, e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? PadAxis::X : PadAxis::Y,
                           static_cast<float>(e.caxis.value) / 32767.0f);
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: {
        // Textures are gone: start the caches afresh.
        SceneRenderer::Options drawing;
        drawing.fontPath = options.fontPath;
        drawing.fallbackFonts = options.fallbackFonts;
        // The old scene and its caches are dropped; the new one starts empty, so KeepRasters has
        // to set up its sprite cache again and the sprites have to be listed afresh.
        scene = std::make_unique<SceneRenderer>(renderer, engine.log, drawing);
        KeepRasters();
        *warmPending = true;
        break;
    }
    default:
        break;
    }
}

// The local `input` is the engine's input and hides the member of the same name. The configured
// size serves as a starting value in case SDL cannot tell the output's size.
void SdlApp::FillScreen() {
    Input& input = engine.input;
    int w = options.width;
    int h = options.height;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    input.screenWidth = w;
    input.screenHeight = h;
    input.safeArea = options.safeArea ? options.safeArea(w, h) : SafeArea{};
}

// The screen size comes first because the recorder reads it from engine.input. The previous tick's
// touches are cleared before the window's input is filled in.
void SdlApp::FillInput() {
    FillScreen();
    if (options.recorder != nullptr) {
        options.recorder->BeforeTick(engine.input.screenWidth, engine.input.screenHeight);
    }
    engine.input.touches.clear();
    input.Fill(engine.input, FocusSystem::MenuOpen(engine));
}

// Must run between Draw and SDL_RenderPresent, as it reads the picture back from the renderer. A
// name already taken gets "-2", then "-3" and so on, so no earlier screenshot is overwritten. A
// failure is only logged.
void SdlApp::SaveScreenshot() {
    std::filesystem::path folder = options.screenshotDir.empty() ? DataFolder() : options.screenshotDir;
    std::filesystem::path file = folder / ("Velmora-" + Stamp() + ".png");
    for (int n = 2; std::filesystem::exists(file); ++n) {
        file = folder / ("Velmora-" + Stamp() + "-" + std::to_string(n) + ".png");
    }
    std::string why;
    if (SaveRendererPng(renderer, file, why)) {
        engine.log.Info("Screenshot saved: " + file.string());
    } else {
        engine.log.Error("Screenshot failed: " + why);
    }
}

// Needed after each construction of the scene, since the settings live in its sprite cache and are
// lost with it.
void SdlApp::KeepRasters() {
    if (!options.spriteCache.empty()) {
        scene->Sprites().KeepRastersIn(options.spriteCache);
    }
    if (options.warmInBackground) {
        scene->Sprites().PrepareInBackground();
    }
}

int SdlApp::Run() {
    if (!Ok()) {
        return 1;
    }
    SDL_DisplayMode mode{};
    // Keeps the default of 60 Hz when the display does not report a rate. Step also measures its
    // vsync check against this value.
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) {
        refresh = mode.refresh_rate;
    }
    FramePacer pacer(refresh);
    SDL_Event e;
    for (;;) {
        // The test for quitting keeps the loop from going to sleep in SDL_WaitEvent when a quit is
        // already requested and no further event may come.
        if (suspended && !engine.QuitRequested()) {
            // In the background: sleep until something happens, and let no game time pass.
            if (SDL_WaitEvent(&e) != 0) {
                Handle(e);
            }
        }
        // Read before Step, which may itself end the suspension.
        const bool wasSuspended = suspended;
        if (!Step()) {
            break;
        }
        // No frame was drawn, so there is nothing to pace; the loop goes back to waiting for an
        // event.
        if (suspended) {
            continue;
        }
        if (wasSuspended) {
            pacer.Restart(); // back from the background
        }
        if (!vsync && options.paced) {
            // No vsync to pace the loop: sleep out the rest of a display refresh instead of spinning.
            pacer.Wait(lastFrame);
        }
    }
    return ExitStatus();
}

int SdlApp::ExitStatus() const {
    return Ok() ? engine.ExitStatus() : 1; // 2 when the game quit on unusable data
}

bool SdlApp::Step() {
    if (!Ok()) {
        return false;
    }
    SDL_Event e;
    // Stops as soon as an event asks to quit; events behind it in the queue are left unread.
    while (!engine.QuitRequested() && SDL_PollEvent(&e) != 0) {
        Handle(e);
    }
    if (engine.QuitRequested()) {
        // The exchange lets the hooks run once even if the caller goes on calling Step after it
        // returned false.
        if (!std::exchange(quitHooksRun, true)) {
            engine.RunQuitHooks();
        }
        return false;
    }
    bool wasSuspended = suspended;
    // Decided once the queue is empty, so losing and regaining the focus within one batch of
    // events causes no pause.
    Suspend(minimised || !focused || held);
    if (suspended) {
        return true;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 now = SDL_GetPerformanceCounter();
    // Zero on the first tick and after a pause. Testing lastFrame as well covers a pause ended by
    // Hold, which has already cleared suspended before Step looks at it.
    double dt = wasSuspended || lastFrame == 0 ? 0.0 : static_cast<double>(now - lastFrame) / frequency;
    lastFrame = now;
    if (vsync && !wasSuspended) {
        // Some drivers (a virtual display) accept vsync and never wait: pace the loop ourselves then.
        fastFrames = dt < 0.5 / refresh ? fastFrames + 1 : 0;
        // At 60 Hz a frame counts as fast below about 8.3 ms. The 31st in a row turns vsync off
        // for the rest of the run, while one slower frame starts the count again. Run sees the
        // cleared flag and begins to pace by the clock.
        if (fastFrames > 30) {
            vsync = false;
            engine.log.Info("Vsync does not wait here; pacing frames by the clock");
        }
    }
    // The order matters: input is filled before the tick that reads it, and EndTick closes it only
    // after the tick.
    FillInput();
    const auto frameTime = static_cast<float>(std::clamp(dt, 0.0, kMaxFrameTime));
    engine.Tick(frameTime);
    engine.input.EndTick();
    // Records the limited time the engine was given, not the measured one, so a replay can repeat
    // the same ticks.
    if (options.recorder != nullptr) {
        options.recorder->Tick(frameTime);
    }

    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    scene->Draw(engine, w, h);
    // SDL does not promise the buffer's contents after presenting, so the screenshot is taken
    // first.
    if (std::exchange(screenshotRequested, false)) {
        SaveScreenshot();
    }
    SDL_RenderPresent(renderer);
    // The sprites the scene has not drawn yet, listed after its first frame is shown and rasterised a
    // few at a time, so neither the first frame nor any later one waits on them.
    if (std::exchange(*warmPending, false) || w != warmWidth || h != warmHeight) {
        // The first frame always gets here: warmPending starts true and the remembered size starts
        // at 0 x 0. Remembering the size keeps later frames from listing again until it changes or
        // another scene loads.
        scene->QueueWarm(engine, w, h);
        warmWidth = w;
        warmHeight = h;
    }
    scene->WarmSome(kWarmSecondsPerFrame);
    // The quit takes effect in the next call: with a limit of 100, the 100th Step still returns
    // true and the 101st runs the quit hooks and returns false. Suspended calls return earlier and
    // are not counted.
    if (options.maxFrames > 0 && ++frames >= options.maxFrames) {
        engine.Quit();
    }
    return true;
}

} // namespace platform
