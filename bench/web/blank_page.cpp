// The reference for the web page's start-up: an empty Emscripten SDL2 page. It opens the same canvas the
// game's page opens (the largest phone-shaped box of the window, at the display's density), with the same
// renderer, presents one cleared frame and notes the time, as the game's page notes its first frame.

#include <SDL.h>
#include <emscripten.h>

EM_JS(void, vx_blank_box, (int* w, int* h), {
    var k = Math.min(window.innerWidth / 1080, window.innerHeight / 1920);
    HEAP32[w >> 2] = Math.max(1, Math.floor(1080 * k));
    HEAP32[h >> 2] = Math.max(1, Math.floor(1920 * k));
});
EM_JS(void, vx_blank_presented, (), {
    var page = window.vexilor || (window.vexilor = {});
    page.firstFrame = performance.now();
});

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    int w = 0, h = 0;
    vx_blank_box(&w, &h);
    SDL_Window* window = SDL_CreateWindow("blank", 0, 0, w, h, SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 8, 10, 26, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    vx_blank_presented();
    return 0;
}
