#pragma once

#include "platform/sdl/TextRenderer.h"
#include "platform/sdl/WindowInput.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusSystem.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct _SDL_GameController;
union SDL_Event;

namespace platform {

class Engine;
class MixerAudioDevice;
class SceneRenderer;
class SdlVibrator;
class SessionRecorder;

// The desktop window: runs the engine until the window is closed or the game quits.
//
// Each frame: SDL events become the engine's input (the left mouse button is the one touch; arrow keys,
// a controller's d-pad and its A button (a rightward swipe) emulate swipes; Escape and the controller's
// B or Back button are the back key; typed text, backspace and enter go to Input::textTyped), the UI's
// pointer events run inside engine.Tick (after its queued starts) with the real frame time (at most 0.1 s),
// then the scene is drawn (ScreenView) and presented. After a scene load (and when the output's size
// changes) the first frame draws what it shows, then after its present every other sprite the scene can
// show is listed and rasterised in a thread of their own (a few milliseconds per frame where there are no
// threads), largest first while the opening transition covers the screen (SceneRenderer::QueueWarm), so
// no panel opened later stalls on them. F11 and Alt+Enter
// toggle fullscreen; F12 saves a PNG screenshot in the data folder ($XDG_DATA_HOME/velmora, by default
// ~/.local/share/velmora) or `screenshotDir`.
//
// While the window is minimised, hidden or has lost the focus the game is suspended as a phone app in
// the background: no ticks, no game time, sound paused, and the loop sleeps in SDL_WaitEvent. Closing
// the window calls engine.Quit(); Run then calls engine.RunQuitHooks() and returns.
//
// Rendering: a hardware renderer with vsync (SDL_HINT_RENDER_VSYNC) and batching when the machine has a
// graphics device (SDL_RENDER_DRIVER overrides), else the software
// renderer. SDL2 cannot bound the driver's frame queue; each frame is presented before the next input is
// read, "__GL_MaxFramesAllowed=1" asks NVIDIA's OpenGL driver for a queue of one, and without working
// vsync the loop sleeps to the display's refresh rate instead of spinning.
//
// The constructor opens the window and, for empty slots of engine.services, an SDL2_mixer audio device
// and a controller vibrator, so load the first scene after constructing the app (its audio sources
// find the device).
class SdlApp {
  public:
    struct Options {
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        std::string title = "Velmora";
        std::filesystem::path fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        // For the characters the font lacks (CJK, emoji); a browser build passes the files it ships.
        std::vector<TextRenderer::FallbackFont> fallbackFonts = TextRenderer::SystemFallbacks();
        std::filesystem::path screenshotDir; // empty: the data folder
        int maxFrames = 0;                   // stop after this many frames (measurements); 0: no limit
        bool paced = true;                   // false: frames as fast as they come (measurements)
        std::filesystem::path spriteCache;   // where SVG rasters are kept between launches; empty: nowhere
        bool warmInBackground = true; // rasterise the scene's other sprites in a thread (none on the web)
        // Ask for the hardware renderer without looking for a graphics device (a browser's WebGL).
        bool accelerated = false;
        // The platform's safe-area insets for an output of w x h pixels, asked every frame (a browser
        // reports its page's); empty: none, as on the desktop.
        std::function<SafeArea(int w, int h)> safeArea;
        // Writes down every input event, the screen's size and each tick's frame time (null: none).
        SessionRecorder* recorder = nullptr;
        // Resource files the backend is still downloading (Engine::ExpectFile), known before the first
        // scene asks for any.
        std::vector<std::filesystem::path> comingFiles;
    };

    SdlApp(Engine& appEngine, Options appOptions);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // False when the window or renderer could not be made (Error() says why; Run then returns 1).
    bool Ok() const { return renderer != nullptr; }
    const std::string& Error() const { return error; }
    // What draws the scene; null when the window could not be made.
    SceneRenderer* Scene() { return scene.get(); }
    // The renderer's name ("opengl", "software", ...).
    std::string RendererName() const;

    // Runs until quit; returns the process's exit status.
    int Run();

    // One frame of Run for a loop that someone else drives (the browser's animation frames): reads the
    // events, ticks the engine and draws, or only reads the events while suspended. Never blocks or
    // sleeps. Once the game has quit it runs the quit hooks, once, and returns false.
    bool Step();
    // The process exit status once Step has returned false.
    int ExitStatus() const;
    // While on, the game is held as in the background, as a minimised window is (a web page hidden or
    // held upright): no ticks, sound paused, a held touch cancelled; released, it goes on from where it
    // stood, with no frame time for the pause.
    void Hold(bool on);

    // Where screenshots go by default.
    static std::filesystem::path DataFolder();

  private:
    void Handle(const SDL_Event& e);
    void FillScreen();
    void FillInput();
    void Suspend(bool on);
    void ToggleFullscreen();
    void SaveScreenshot();
    void KeepRasters();
    Vec2 ToPixels(int x, int y) const;

    Engine& engine;
    Options options;
    std::string error;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    bool videoStarted = false;
    bool ttfStarted = false;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<MixerAudioDevice> audio;
    std::unique_ptr<SdlVibrator> vibrator;
    std::map<int, _SDL_GameController*> controllers;
    EventSystem events;
    FocusSystem focus;
    WindowInput input;
    bool focused = true;
    bool minimised = false;
    bool suspended = false;
    bool held = false;
    bool screenshotRequested = false;
    bool quitHooksRun = false;
    uint64_t lastFrame = 0; // performance counter at the last tick; 0 before the first
    int frames = 0;
    int fastFrames = 0;
    double refresh = 60.0; // the display's refresh rate, Hz
    // Set by the engine's scene-load hook, which may outlive the app: shared rather than `this`.
    std::shared_ptr<bool> warmPending = std::make_shared<bool>(true);
    int warmWidth = 0; // the output size the scene's sprites were rasterised for
    int warmHeight = 0;
};

} // namespace platform
