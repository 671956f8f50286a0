#pragma once
// Where the window was and how large, kept in the data folder between runs, so that the game opens where
// the player left it.

#include <filesystem>
#include <optional>
#include <vector>

namespace vx::host {

// A display's usable area, desktop points.
struct DisplayArea {
    int x = 0, y = 0, w = 0, h = 0;
};

struct WindowPlace {
    // Not in full screen, in desktop points: the corner of the window's frame (its title bar's, under a
    // window manager) and the size inside the frame.
    int x = 0, y = 0, w = 0, h = 0;
    bool fullscreen = false;
};

// The place kept in the file; none when there is none or it cannot be read (said in one line).
std::optional<WindowPlace> LoadWindowPlace(const std::filesystem::path& file);
// Written whole or not at all.
void SaveWindowPlace(const std::filesystem::path& file, const WindowPlace& place);

// The place as it may be used on these displays' usable areas: its size kept within the largest of them and
// at least the smallest window, and moved back onto the display it overlaps most (or the first one) if most
// of its title bar would lie off every display. None without displays.
std::optional<WindowPlace> PlaceOnDisplays(WindowPlace place, const std::vector<DisplayArea>& displays,
                                           int minW, int minH);

} // namespace vx::host
