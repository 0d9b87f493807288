/*
 * Finds controllers by walking SDL's joystick indices on each call and keeps no handles, so
 * plugging and unplugging needs no bookkeeping here.
 */
#include "platform/sdl/internal/SdlVibrator.h"

#include <SDL.h>

namespace platform {

void SdlVibrator::Vibrate() {
    lastCount = 0;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) {
            continue;
        }
        // Looks up a controller that is already open and opens none itself; one that nobody opened
        // gives null and is passed over.
        SDL_GameController* controller = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        // A controller that can't rumble returns -1 and is not counted.
        if (controller != nullptr &&
            SDL_GameControllerRumble(controller, 0xFFFF, 0xC000, kMilliseconds) == 0) {
            ++lastCount;
        }
    }
}

bool SdlVibrator::CanVibrate() const {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        return false;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) {
            continue;
        }
        SDL_GameController* controller = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (controller != nullptr && SDL_GameControllerHasRumble(controller) == SDL_TRUE) {
            return true;
        }
    }
    return false;
}

} // namespace platform
