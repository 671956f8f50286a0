/*
 * Pairs sprite keys with the functions that draw them as SVG text. Fixed keys live in one table
 * that is built on first use and then shared by Catalogue, which draws every entry, and SvgForKey,
 * which draws the one asked for. Keys that carry their own size or parameters are not in the
 * table: SvgForKey recognises them by prefix, parses the rest and passes the numbers to the
 * matching generator. A key that leads to no picture ends in a warning and an empty string.
 */
#include "art/catalogue.h"
#include "art/items.h"

#include "art/svg/backgrounds.h"
#include "art/svg/decor.h"
#include "art/svg/hint_arrow.h"
#include "art/svg/planets.h"
#include "art/svg/road.h"
#include "art/svg/rocket.h"
#include "art/svg/svg_builder.h"
#include "art/svg/ui.h"

#include <cmath>
#include <functional>
#include <string>

namespace vx::art {

namespace {

// The picture is held as a function, not as text, so building the table or searching it by key
// draws nothing. Width and height are nominal pixels and are not passed to the generator.
struct Entry {
    std::string key;
    std::function<std::string()> make;
    int width;
    int height;
};

// World units to whole reference pixels, rounded to nearest, not truncated: 0.56 units * 192 =
// 107.52 gives 108.
int Px(float units) {
    return static_cast<int>(std::lround(units * kReferencePixelsPerUnit));
}

// Keys have to stay unique, since lookup stops at the first match while Catalogue would list both
// entries. The lambdas capture loop variables by value because they run long after the loops have
// ended.
std::vector<Entry> BuildEntries() {
    std::vector<Entry> e;
    const int ball = Px(0.56f);
    // Skin and kind numbers go straight into the key, as in "planet/2/5". The skin count comes
    // from the item table, so a new row there gets its sprites without a change here.
    for (int s = 0; s < kPlanetSkinCount; ++s) {
        for (int k = 0; k < kPlanetKindCount; ++k) {
            e.push_back({"planet/" + std::to_string(s) + "/" + std::to_string(k),
                         [s, k] { return PlanetSvg(s, k); }, ball, ball});
        }
    }
    e.push_back({"rocket/body", RocketBodySvg, Px(kRocketWidth), Px(kRocketHeight)});
    e.push_back({"rocket/head", RocketHeadSvg, Px(kRocketHeadWidth), Px(kRocketHeadHeight)});
    for (int f = 0; f < kRocketFlameFrames; ++f) {
        e.push_back({"rocket/flame/" + std::to_string(f), [f] { return RocketFlameSvg(f); },
                     Px(kRocketFlameWidth), Px(kRocketFlameHeight)});
    }
    e.push_back({"rocket/smoke", SmokePuffSvg, 96, 96});
    // The glow's canvas is 0.62 units, about 119 pixels, larger than the rocket's in both
    // directions.
    e.push_back({"rocket/glow", RocketGlowSvg, Px(kRocketWidth + 0.62f), Px(kRocketHeight + 0.62f)});

    // Each background gets two entries, as phone and tablet pictures differ in canvas size and are
    // drawn by separate calls.
    for (int id = 0; id < kBackgroundCount; ++id) {
        e.push_back({"bg/" + std::to_string(id) + "/phone", [id] { return BackgroundSvg(id, false); },
                     kPhoneBackgroundWidth, kPhoneBackgroundHeight});
        e.push_back({"bg/" + std::to_string(id) + "/tablet", [id] { return BackgroundSvg(id, true); },
                     kTabletBackgroundWidth, kTabletBackgroundHeight});
    }
    e.push_back({"ui/coin", CoinSvg, 96, 96});
    e.push_back({"ui/chest_closed", [] { return ChestSvg(false); }, 280, 280});
    e.push_back({"ui/chest_open", [] { return ChestSvg(true); }, 280, 280});
    e.push_back({"ui/ribbon", RibbonSvg, 860, 150});
    e.push_back({"ui/giftbar_back", GiftBarBackSvg, 640, 64});
    e.push_back({"ui/giftbar_fill", GiftBarFillSvg, 640, 64});
    e.push_back({"ui/slider_back", SliderBackSvg, 600, 44});
    e.push_back({"ui/slider_fill", SliderFillSvg, 600, 44});
    e.push_back({"ui/slider_knob", SliderKnobSvg, 84, 84});
    e.push_back({"ui/lock", LockSvg, 96, 96});
    e.push_back({"ui/tick", TickSvg, 96, 96});
    e.push_back({"ui/star", StarSvg, 96, 96});
    e.push_back({"ui/ad_badge", AdBadgeSvg, 112, 80});
    e.push_back({"ui/glow", GlowSvg, 256, 256});
    e.push_back({"deco/light", LightRaysSvg, 512, 512});
    e.push_back({"deco/shooting_star", ShootingStarSvg, 384, 96});
    e.push_back({"road/won", [] { return RoadStoneSvg(RoadStone::Won); }, 96, 96});
    e.push_back({"road/current", [] { return RoadStoneSvg(RoadStone::Current); }, 128, 128});
    e.push_back({"road/ahead", [] { return RoadStoneSvg(RoadStone::Ahead); }, 96, 96});
    e.push_back({"road/dot", RoadDotSvg, 24, 24});
    e.push_back({"road/path", RoadPathSvg, 1040, 220});
    e.push_back({"ui/flame", FlameSvg, 96, 96});
    e.push_back({"icon/daily", CalendarIconSvg, 96, 96});
    e.push_back({"icon/send", SendIconSvg, 96, 96});
    e.push_back({"icon/key", KeyIconSvg, 96, 96});
    // The cast relies on the Icon values running from 0 to kIconCount - 1 without gaps. An icon's
    // name must not repeat one of the "icon/" keys added above, or lookup would find the earlier
    // entry.
    for (int i = 0; i < kIconCount; ++i) {
        const Icon icon = static_cast<Icon>(i);
        e.push_back({"icon/" + std::string(IconName(icon)), [icon] { return IconSvg(icon); }, 96, 96});
    }
    return e;
}

// Built on the first call and kept until exit, so the reference stays valid for callers.
// Initialisation of a local static is thread-safe.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = BuildEntries();
    return entries;
}

// Up to four digits, nothing else.
bool ParseNumber(std::string_view digits, int& out) {
    // Four digits cap the value at 9999, so the sum below cannot overflow. Leading zeros count
    // towards the four: "0096" is 96, "00096" is refused.
    if (digits.empty() || digits.size() > 4) return false;
    int v = 0;
    for (char ch : digits) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    // Written on success alone; a refused string leaves the caller's value as it was.
    out = v;
    return true;
}

// "<w>x<h>" with both sides 1..4096, digits only.
bool ParseSize(std::string_view s, int& w, int& h) {
    // Splits at the first 'x'. In "96x96x2" the second side is then "96x2", which fails as a
    // number.
    const std::size_t x = s.find('x');
    if (x == std::string_view::npos) return false;
    // The range is checked after the number is stored, so w and h may hold rejected values when
    // ParseSize returns false. Use them only after true.
    auto side = [](std::string_view digits, int& out) {
        return ParseNumber(digits, out) && out >= 1 && out <= 4096;
    };
    return side(s.substr(0, x), w) && side(s.substr(x + 1), h);
}

bool ButtonStyleByName(std::string_view name, ButtonStyle& style) {
    struct Named {
        std::string_view name;
        ButtonStyle style;
    };
    static constexpr Named kStyles[] = {
        {"amber", ButtonStyle::Amber},
        {"green", ButtonStyle::Green},
        {"red", ButtonStyle::Red},
        {"glass", ButtonStyle::Glass},
        {"circle_amber", ButtonStyle::CircleAmber},
        {"circle_green", ButtonStyle::CircleGreen},
        {"circle_glass", ButtonStyle::CircleGlass},
        {"solid_glass", ButtonStyle::SolidGlass},
        {"circle_solid_glass", ButtonStyle::CircleSolidGlass},
    };
    // The match is exact and case-sensitive; an unknown name leaves style untouched.
    for (const Named& n : kStyles) {
        if (n.name == name) {
            style = n.style;
            return true;
        }
    }
    return false;
}

} // namespace

// Draws every fixed sprite anew on each call, in table order, and keeps none of the results, so
// callers should hold on to what they get.
std::vector<ArtAsset> Catalogue() {
    std::vector<ArtAsset> out;
    out.reserve(Entries().size());
    for (const Entry& e : Entries())
        out.push_back({e.key, e.make(), e.width, e.height});
    return out;
}

// The first matching prefix decides the branch. If the rest of the key is malformed, control drops
// to the warning without trying the table, so a table key that began with one of these prefixes
// could never be found.
std::string SvgForKey(std::string_view key) {
    constexpr std::string_view kButton = "button/";
    constexpr std::string_view kPanel = "panel/";
    constexpr std::string_view kSwitchOn = "switch/on/", kSwitchOff = "switch/off/", kEffect = "fx/";
    constexpr std::string_view kRing = "ring/", kTileFrame = "tileframe/";
    constexpr std::string_view kSliderBack = "slider/back/", kSliderFill = "slider/fill/";
    int w = 0, h = 0;
    if (key.substr(0, kButton.size()) == kButton) {
        // For "button/red/300x120" the rest is "red/300x120": the style ends at the first slash
        // and the size follows it.
        const std::string_view rest = key.substr(kButton.size());
        const std::size_t slash = rest.find('/');
        ButtonStyle style{};
        if (slash != std::string_view::npos && ButtonStyleByName(rest.substr(0, slash), style) &&
            ParseSize(rest.substr(slash + 1), w, h)) {
            return ButtonSvg(style, w, h);
        }
    } else if (key.substr(0, kPanel.size()) == kPanel) {
        if (ParseSize(key.substr(kPanel.size()), w, h)) return PanelSvg(w, h);
    } else if (key.substr(0, kEffect.size()) == kEffect) {
        // "fx/<kind>/<variant>/<percent>"
        const std::string_view rest = key.substr(kEffect.size());
        // The two slashes bound the variant. For "fx/k/2/50" the rest is "k/2/50", so a = 1, b =
        // 3, the variant is 2 and the percent 50. With no first slash, b becomes npos too and the
        // key is refused.
        const std::size_t a = rest.find('/'), b = a == std::string_view::npos ? a : rest.find('/', a + 1);
        int variant = 0, percent = 0;
        if (b != std::string_view::npos && ParseNumber(rest.substr(a + 1, b - a - 1), variant) &&
            ParseNumber(rest.substr(b + 1), percent)) {
            std::string svg = EffectSvg(rest.substr(0, a), variant, percent);
            // An empty result means no picture for these parameters, so it falls through to the
            // warning like a malformed key.
            if (!svg.empty()) return svg;
        }
    } else if (key.substr(0, kSwitchOn.size()) == kSwitchOn) {
        if (ParseSize(key.substr(kSwitchOn.size()), w, h)) return SwitchSvg(true, w, h);
    } else if (key.substr(0, kSwitchOff.size()) == kSwitchOff) {
        if (ParseSize(key.substr(kSwitchOff.size()), w, h)) return SwitchSvg(false, w, h);
    } else if (key.substr(0, kTileFrame.size()) == kTileFrame) {
        if (ParseSize(key.substr(kTileFrame.size()), w, h)) return TileFrameSvg(w, h);
    } else if (key.substr(0, kRing.size()) == kRing) {
        if (ParseSize(key.substr(kRing.size()), w, h)) return FocusRingSvg(w, h);
    } else if (key.substr(0, kSliderBack.size()) == kSliderBack) {
        if (ParseSize(key.substr(kSliderBack.size()), w, h)) return SliderTrackSvg(false, w, h);
    } else if (key.substr(0, kSliderFill.size()) == kSliderFill) {
        if (ParseSize(key.substr(kSliderFill.size()), w, h)) return SliderTrackSvg(true, w, h);
    } else if (std::string svg = HintArrowSvgForKey(key); !svg.empty()) {
        return svg;
    } else {
        // A linear search by key; the generator runs for the matching entry alone.
        for (const Entry& e : Entries()) {
            if (e.key == key) return e.make();
        }
    }
    Warn("art: no sprite for key '" + std::string(key) + "'");
    return {};
}

} // namespace vx::art
