#pragma once
// The game's font file, found at run time: beside the program first (fonts/, or share/vexilor/fonts/ of an
// installed game), then through fontconfig. The window, the headless runs and the tests all draw and
// measure with the file this returns.

#include <filesystem>

typedef struct _TTF_Font TTF_Font;

namespace vx::platform {

inline constexpr const char* kFontFileName = "Comfortaa-Bold.ttf";
inline constexpr const char* kFontPattern = "Comfortaa:bold";

// The font to use, looked up once a process; empty after one clear log line when there is none.
const std::filesystem::path& FontFile();

// The game's font at a size, unhinted (at the game's sizes hinting changes nothing one sees, and its
// interpreter is most of the font code a start runs), opened from the file's bytes, which are read once a
// process (a web page pays for every read of a file). Null when there is none; the caller closes it.
TTF_Font* OpenGameFont(int pixels);

// The lookup itself, beside `programFolder` and then through fontconfig.
std::filesystem::path FindFontFile(const std::filesystem::path& programFolder);

} // namespace vx::platform
