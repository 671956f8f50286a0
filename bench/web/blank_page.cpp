// The reference for the web page's start-up: an empty Emscripten SDL2 page. It opens the same canvas the
// game's page opens (the largest phone-shaped box of the window, at the display's density), with the same
// renderer, presents one cleared frame and notes the time, as the game's page notes its first frame. With
// ?loop it goes on clearing and presenting once per animation frame: the frame rate the browser gives a page
// that draws nothing.

#include <SDL.h>
#include <emscripten.h>

namespace {

EM_JS(void, vx_blank_box, (int* w, int* h), {
    var k = Math.min(window.innerWidth / 1080, window.innerHeight / 1920);
    HEAP32[w >> 2] = Math.max(1, Math.floor(1080 * k));
    HEAP32[h >> 2] = Math.max(1, Math.floor(1920 * k));
});
EM_JS(int, vx_blank_loops, (), { return new URLSearchParams(location.search).has("loop") ? 1 : 0; });
EM_JS(void, vx_blank_presented, (), {
    var page = window.vexilor || (window.vexilor = {});
    page.firstFrame = performance.now();
});

SDL_Renderer* renderer = nullptr;

void Present(void*) {
    SDL_SetRenderDrawColor(renderer, 8, 10, 26, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

} // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    int w = 0, h = 0;
    vx_blank_box(&w, &h);
    SDL_Window* window = SDL_CreateWindow("blank", 0, 0, w, h, SDL_WINDOW_ALLOW_HIGHDPI);
    renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    Present(nullptr);
    vx_blank_presented();
    if (vx_blank_loops()) emscripten_set_main_loop_arg(Present, nullptr, 0, 0);
    return 0;
}
