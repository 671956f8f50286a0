/*
 * Keeps a window's position, size and fullscreen flag in a small JSON file and fits such a place
 * to a set of displays. Loading checks the values without knowing the displays, so a loaded place
 * may still lie off all of them until PlaceOnDisplays has adjusted it. The functions share no
 * state; an empty optional means there is no place to use.
 */
#include "host/sdl/window_place.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/file_write.h"
#include "platform/log.h"

namespace vx::host {

std::optional<WindowPlace> LoadWindowPlace(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    // If the size cannot be read, file_size returns the largest uintmax_t, so that case is turned
    // away here too.
    if (std::filesystem::file_size(file, ec) > 4096) {
        Log::Warning("window: " + file.string() + " is not a window's place; the window opens centred");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed text gives a discarded value, which is no object, so number()
    // fails on its first test.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    auto number = [&](const char* key, int& out) {
        if (!doc.is_object() || !doc.contains(key) || !doc[key].is_number_integer()) return false;
        const auto v = doc[key].get<int64_t>();
        // The bound makes the narrowing to int lossless and keeps sums such as x + w far from
        // overflow.
        if (v < -1000000 || v > 1000000) return false;
        out = static_cast<int>(v);
        return true;
    };
    WindowPlace place;
    if (!number("x", place.x) || !number("y", place.y) || !number("width", place.w) ||
        !number("height", place.h) || place.w <= 0 || place.h <= 0) {
        Log::Warning("window: " + file.string() + " is not a window's place; the window opens centred");
        return std::nullopt;
    }
    // doc is known to be an object by now; a missing or non-boolean flag means windowed and does
    // not reject the place.
    place.fullscreen = doc.contains("fullscreen") && doc["fullscreen"].is_boolean() && doc["fullscreen"];
    return place;
}

void SaveWindowPlace(const std::filesystem::path& file, const WindowPlace& place) {
    const nlohmann::json doc = {{"x", place.x},
                                {"y", place.y},
                                {"width", place.w},
                                {"height", place.h},
                                {"fullscreen", place.fullscreen}};
    std::string error;
    if (!platform::WriteWholeFile(file, doc.dump() + "\n", error))
        Log::Warning("window: cannot keep the window's place in " + file.string() + ": " + error);
}

std::optional<WindowPlace> PlaceOnDisplays(WindowPlace place, const std::vector<DisplayArea>& displays,
                                           int minW, int minH) {
    if (displays.empty()) return std::nullopt;
    int maxW = 0, maxH = 0;
    for (const DisplayArea& d : displays) {
        maxW = std::max(maxW, d.w);
        maxH = std::max(maxH, d.h);
    }
    // The inner min keeps clamp's lower bound from passing its upper one: a minimum of 800 with a
    // widest display of 640 gives 640.
    place.w = std::clamp(place.w, std::min(minW, maxW), maxW);
    place.h = std::clamp(place.h, std::min(minH, maxH), maxH);
    auto overlap = [](const SDL_Rect& a, const DisplayArea& d) {
        const SDL_Rect b{d.x, d.y, d.w, d.h};
        SDL_Rect i;
        return SDL_IntersectRect(&a, &b, &i) ? static_cast<int64_t>(i.w) * i.h : 0;
    };
    // The strip a player drags the window by: half of it on a display is enough to reach it.
    const SDL_Rect window{place.x, place.y, place.w, place.h};
    const SDL_Rect grip{place.x, place.y, place.w, std::min(place.h, 32)};
    int64_t gripShown = 0;
    const DisplayArea* best = &displays.front();
    // Starting below zero lets the first display win even when the window touches none.
    int64_t bestOverlap = -1;
    for (const DisplayArea& d : displays) {
        gripShown += overlap(grip, d);
        if (const int64_t o = overlap(window, d); o > bestOverlap) {
            bestOverlap = o;
            best = &d;
        }
    }
    // A 1000 pixel wide grip has 32000 pixels: at x = -600 beside a display starting at 0, 12800
    // show, and 25600 < 32000 moves the window; at x = -500 exactly half shows and it stays.
    if (gripShown * 2 < static_cast<int64_t>(grip.w) * grip.h) {
        // A window larger than that display (it fits a larger one) keeps its corner on it.
        place.x = std::clamp(place.x, best->x, std::max(best->x, best->x + best->w - place.w));
        place.y = std::clamp(place.y, best->y, std::max(best->y, best->y + best->h - place.h));
    }
    return place;
}

} // namespace vx::host
