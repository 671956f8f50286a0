/*
 * Finds the game's font file and opens it at a requested pixel size. The search tries two places
 * beside the program, then asks fontconfig, and its result is kept for the rest of the process.
 * Opening works from a second kept value, the file's bytes, so each size is a new font over the
 * same memory. A failed search or read is kept as well: later calls to `OpenGameFont` return null
 * without another try or log line.
 */
#include "platform/sdl/font_file.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <string>

#include "platform/file_read.h"
#include "platform/log.h"

namespace vx::platform {
namespace {

std::filesystem::path ProgramFolder() {
    char* base = SDL_GetBasePath();
    // SDL may not know the folder and return null; the empty path then makes `FindFontFile` skip
    // the places beside the program.
    std::filesystem::path folder = base ? base : "";
    SDL_free(base);
    return folder;
}

// What fontconfig matches for the pattern, and whether that is the family asked for or a stand-in.
std::filesystem::path AskFontconfig(bool& standIn) {
#ifdef __EMSCRIPTEN__
    // The page's file system holds the one font, where the page's data put it.
    standIn = false;
    return "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
#else
    std::filesystem::path found;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontPattern));
    if (pattern) {
        // Both substitutions have to come before the match, which gives wrong results on a pattern
        // that has not been through them.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            FcChar8* family = nullptr;
            // `file` and `family` point into `match`, so the path is copied and the name compared
            // before the pattern is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                found = reinterpret_cast<const char*>(file);
            // fontconfig answers with its nearest font when the family is not installed, so a
            // match alone proves nothing; the family's name decides.
            standIn = !(FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family &&
                        std::string(reinterpret_cast<const char*>(family)) == "Comfortaa");
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
#endif
}

} // namespace

std::filesystem::path FindFontFile(const std::filesystem::path& programFolder) {
    std::error_code ec;
    if (!programFolder.empty()) {
        for (const std::filesystem::path& candidate :
             {programFolder / "fonts" / kFontFileName,
              programFolder / ".." / "share" / "vexilor" / "fonts" / kFontFileName}) {
            // With `ec` passed, a missing or unreadable candidate counts as false instead of
            // throwing, and the search goes on.
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    bool standIn = false;
    std::filesystem::path found = AskFontconfig(standIn);
    if (found.empty() || !std::filesystem::is_regular_file(found, ec)) {
        Log::Error(std::string("text: no font: neither fonts/") + kFontFileName +
                   " beside the program nor a font from fontconfig; install fonts-comfortaa");
        return {};
    }
    if (standIn)
        Log::Warning("text: Comfortaa Bold is not installed (fonts-comfortaa); text is set in " +
                     found.string());
    return found;
}

const std::filesystem::path& FontFile() {
    static const std::filesystem::path file = FindFontFile(ProgramFolder());
    return file;
}

TTF_Font* OpenGameFont(int pixels) {
    constexpr std::size_t kMaxFontBytes = 16 << 20;
    static const std::string bytes = [] {
        std::string read, error;
        const std::filesystem::path& file = FontFile();
        if (!file.empty() && !ReadFileCapped(file, kMaxFontBytes, read, error))
            Log::Error("text: cannot read the font " + file.string() + ": " + error);
        return read;
    }();
    if (bytes.empty()) return nullptr;
    // The stream does not copy `bytes`: an open font goes on reading from them, which is why they
    // are static. The 1 gives the stream to SDL_ttf, which closes it with the font.
    TTF_Font* font =
        TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, pixels);
    if (font) TTF_SetFontHinting(font, TTF_HINTING_NONE);
    return font;
}

} // namespace vx::platform
