/* Starts SDL and quits, linked with SDL2 alone: what any SDL program costs to start, beside which the
   side-by-side benchmark puts a headless run of the game that quits at once. */
#include <SDL.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    int ok = SDL_Init(0) == 0;
    SDL_Quit();
    return ok ? 0 : 1;
}
