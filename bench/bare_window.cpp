// The reference for start-up time, idle CPU and memory: a bare SDL2 program that opens a window of the
// phone's size and presents cleared frames, paced to 60 a second by sleeping (the game's own pacing does the
// same), then exits. Timed and measured next to the game (bench/figures).
//
//   bare_window [--software] [--frames N] [--seconds S]      (one frame by default)
//
// With --software it draws as the game's window does: into the window's own pixels, cleared by the CPU each
// frame, with no graphics library started. Without, through SDL's renderer asked for a graphics card, which
// in the offscreen driver and under an X server starts one (EGL, Mesa) that the game never loads.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// With VX_STARTUP_CLOCK set to the launcher's CLOCK_MONOTONIC nanoseconds, says when the first frame was up.
void ReportFirstFrame() {
    const char* launched = std::getenv("VX_STARTUP_CLOCK");
    if (!launched) return;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    std::fprintf(stderr, "first frame %.2f ms after launch\n", (now - std::atoll(launched)) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    long frames = 1;
    double seconds = 0;
    bool software = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--software") == 0) software = true;
        if (i + 1 >= argc) continue;
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    }
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // as the game's window asks
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    // The same window the game opens for its phone profile: 1080 x 1920 scaled to 90 % of the display.
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    const float k = std::min({1.0f, 0.9f * usable.h / 1920.0f, 0.9f * usable.w / 1080.0f});
    const int w = std::max(160, static_cast<int>(1080 * k)), h = std::max(284, static_cast<int>(1920 * k));
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window && !software
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (window && !software && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Surface* surface = window && software ? SDL_GetWindowSurface(window) : nullptr;
    if (!renderer && !surface) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point due = start;
    bool running = true;
    for (long frame = 0; running; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if (surface && e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                surface = SDL_GetWindowSurface(window);
        }
        if (surface) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 8, 10, 26));
            SDL_UpdateWindowSurface(window);
        } else {
            SDL_SetRenderDrawColor(renderer, 8, 10, 26, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        if (frame == 0) ReportFirstFrame();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (seconds > 0 ? elapsed >= seconds : frame + 1 >= frames) break;
        due += std::chrono::microseconds(16667);
        if (due > Clock::now())
            std::this_thread::sleep_until(due);
        else
            due = Clock::now();
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
