/*
 * Lays a JSON settings file over compiled defaults and works out where the game's service
 * documents lie. Load reads the file and hands its text to Parse, which checks each value and logs
 * what it rejects, so a bad file still gives usable settings. ServicesBase and ServicesFolder both
 * derive from servicesAddress and fall back on DefaultServicesFolder; a change to one usually
 * concerns the other.
 */
#include "platform/build_settings.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/file_read.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace vx::platform {

namespace {

// Copies one key into `out`, whose current value is the default. The type is checked first because
// the JSON library's get throws on a mismatch; a missing key is silent, while null counts as a
// wrong type.
template <class T> void Read(const nlohmann::json& doc, const char* key, T& out, const std::string& origin) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    bool fits = false;
    if constexpr (std::is_same_v<T, std::string>)
        fits = it->is_string();
    else if constexpr (std::is_same_v<T, bool>)
        fits = it->is_boolean();
    else
        fits = it->is_number();
    if (!fits) {
        Log::Warning("settings: " + origin + ": '" + key + "' has the wrong type; keeping the default");
        return;
    }
    out = it->get<T>();
}

} // namespace

BuildSettings BuildSettings::Parse(const std::string& text, const std::string& origin) {
    BuildSettings s;
    nlohmann::json doc = ParseJson(text);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning("settings: " + origin + " is not a JSON object; using the defaults");
        return s;
    }
    Read(doc, "feedbackAddress", s.feedbackAddress, origin);
    Read(doc, "webHost", s.webHost, origin);
    Read(doc, "servicesAddress", s.servicesAddress, origin);
    Read(doc, "collectorAddress", s.collectorAddress, origin);
    Read(doc, "adTestMode", s.adTestMode, origin);
    Read(doc, "adFailRate", s.adFailRate, origin);
    Read(doc, "adLatencySeconds", s.adLatencySeconds, origin);
    if (auto hosts = doc.find("redirectHosts"); hosts != doc.end()) {
        // One entry that is not text drops the whole list; an empty list passes.
        const bool texts =
            hosts->is_array() &&
            std::all_of(hosts->begin(), hosts->end(), [](const nlohmann::json& h) { return h.is_string(); });
        if (texts)
            s.redirectHosts = hosts->get<std::vector<std::string>>();
        else
            Log::Warning("settings: " + origin +
                         ": 'redirectHosts' must be a list of host names; keeping none");
    }
    // Out-of-range values are replaced, not clamped: 1.2 becomes 0. The negated form also catches
    // NaN, which fails both comparisons.
    if (!(s.adFailRate >= 0 && s.adFailRate <= 1)) {
        Log::Warning("settings: " + origin + ": 'adFailRate' must lie in 0..1; using 0");
        s.adFailRate = 0;
    }
    if (!(s.adLatencySeconds >= 0 && s.adLatencySeconds <= 60)) {
        Log::Warning("settings: " + origin + ": 'adLatencySeconds' must lie in 0..60; using 1.5");
        s.adLatencySeconds = 1.5;
    }
    return s;
}

BuildSettings BuildSettings::Load(const std::filesystem::path& file) {
    std::string text, why;
    if (!ReadFileCapped(file, kMaxFileBytes, text, why)) {
        Log::Warning("settings: cannot read " + Printable(file.string()) + " (" + why +
                     "); using the defaults");
        return {};
    }
    return Parse(text, file.string());
}

std::filesystem::path BuildSettings::DefaultServicesFolder() {
    // share/ beside the program's folder (bin/ or games/ next to share/, installed; app/, tests/ or bench/ of
    // a build tree, whose share/vexilor is the source's), the game's documents in its vexilor/: an installed
    // copy reads its own data even on a machine that also holds the source tree, and no program holds a path
    // of the machine that built it.
    static const std::filesystem::path folder = [] {
#if defined(VX_SERVICES_DIR)
        return std::filesystem::path(VX_SERVICES_DIR);
#else
        std::error_code ec;
        // The error_code overload reports failure without throwing. For /opt/game/bin/app the
        // result is /opt/game/share.
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return exe.parent_path().parent_path() / "share";
#endif
    }();
    return folder;
}

std::string BuildSettings::ServicesBase() const {
    if (!servicesAddress.empty()) return servicesAddress;
    return "file://" + DefaultServicesFolder().string();
}

std::filesystem::path BuildSettings::ServicesFolder() const {
    std::string_view address = servicesAddress;
    // An empty or non-file address names no local folder, so the installed one applies.
    if (address.substr(0, 7) != "file://") return DefaultServicesFolder();
    address.remove_prefix(7);
    if (address.substr(0, 9) == "localhost") address.remove_prefix(9);
    std::string path;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        if (c == '?' || c == '#') break;
        int value = 0;
        // Decodes %20 to a space. An escape that from_chars cannot read in full, such as %zz,
        // stays literal, and so does %00, which keeps a NUL byte out of the path.
        if (c == '%' && i + 2 < address.size() &&
            std::from_chars(address.data() + i + 1, address.data() + i + 3, value, 16).ptr ==
                address.data() + i + 3 &&
            value != 0) {
            path.push_back(static_cast<char>(value));
            i += 2;
        } else {
            path.push_back(c);
        }
    }
    if (path.empty() || path.front() != '/') {
        Log::Warning("settings: the services address " + servicesAddress +
                     " names no folder; using the installed one");
        return DefaultServicesFolder();
    }
    // Resolves ".." by text alone, after decoding, so escaped dots are folded too: /srv/a/../b
    // becomes /srv/b. Symbolic links are not followed.
    return std::filesystem::path(path).lexically_normal();
}

} // namespace vx::platform
