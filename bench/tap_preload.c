/* For measurements only (bench/figures): loaded with LD_PRELOAD into a windowed run, presses the left mouse
 * button once, at VX_TAP="X,Y,SECONDS" -- X and Y as fractions of the window's size, SECONDS after the first
 * event poll -- as a player's click would, so that a window can be measured on a level. */

#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

int SDL_PollEvent(SDL_Event* event) {
    static int (*real)(SDL_Event*) = NULL;
    static Uint64 start = 0;
    static int done = 0;
    if (!real) real = (int (*)(SDL_Event*))dlsym(RTLD_NEXT, "SDL_PollEvent");
    const char* tap = getenv("VX_TAP");
    float fx = 0, fy = 0, seconds = 0;
    if (!done && tap && sscanf(tap, "%f,%f,%f", &fx, &fy, &seconds) == 3) {
        if (!start) start = SDL_GetTicks64();
        if (SDL_GetTicks64() - start >= (Uint64)(seconds * 1000)) {
            SDL_Window* window = SDL_GetMouseFocus();
            int w = 0, h = 0;
            for (Uint32 id = 1; !window && id < 16; ++id) window = SDL_GetWindowFromID(id);
            if (window) {
                SDL_GetWindowSize(window, &w, &h);
                SDL_Event e = {0};
                e.type = SDL_MOUSEBUTTONDOWN;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = SDL_PRESSED;
                e.button.clicks = 1;
                e.button.windowID = SDL_GetWindowID(window);
                e.button.x = (int)(fx * w);
                e.button.y = (int)(fy * h);
                SDL_PushEvent(&e);
                e.type = SDL_MOUSEBUTTONUP;
                e.button.state = SDL_RELEASED;
                SDL_PushEvent(&e);
                done = 1;
            }
        }
    }
    return real(event);
}
