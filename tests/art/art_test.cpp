// The generated art: every sprite is there under its key, and every SVG is text that SDL2_image's
// nanosvg reads as meant (balanced elements, gradients defined before use, finite numbers).

#include "art/catalogue.h"
#include "art/items.h"
#include "art/svg/hint_arrow.h"
#include "art/svg/planets.h"
#include "art/svg/rocket.h"
#include "art/svg/svg_builder.h"
#include "art/svg/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using vx::art::ArtAsset;

// Empty when the document's elements nest properly and close under one <svg> root; otherwise what
// went wrong.
std::string TagProblem(const std::string& svg) {
    std::vector<std::string> open;
    int roots = 0;
    for (std::size_t i = svg.find('<'); i != std::string::npos; i = svg.find('<', i + 1)) {
        const std::size_t end = svg.find('>', i);
        if (end == std::string::npos) return "unterminated tag at " + std::to_string(i);
        const bool closing = svg[i + 1] == '/';
        std::size_t n = i + (closing ? 2 : 1);
        std::string name;
        while (n < end && svg[n] != ' ' && svg[n] != '/' && svg[n] != '>')
            name += svg[n++];
        if (name.empty()) return "tag without a name at " + std::to_string(i);
        if (closing) {
            if (open.empty() || open.back() != name) return "</" + name + "> closes nothing open";
            open.pop_back();
        } else if (svg[end - 1] != '/') {
            if (open.empty()) ++roots;
            open.push_back(name);
        } else if (open.empty()) {
            return "<" + name + "/> outside the root";
        }
    }
    if (!open.empty()) return "<" + open.back() + "> left open";
    if (roots != 1) return std::to_string(roots) + " root elements";
    return {};
}

// Empty when every url(#id) names an id defined earlier in the text (nanosvg drops shapes whose
// gradient comes later).
std::string ReferenceProblem(const std::string& svg) {
    std::map<std::string, std::size_t> defined;
    for (std::size_t i = svg.find(" id=\""); i != std::string::npos; i = svg.find(" id=\"", i + 1)) {
        const std::size_t start = i + 5, end = svg.find('"', start);
        defined.emplace(svg.substr(start, end - start), i);
    }
    for (std::size_t i = svg.find("url(#"); i != std::string::npos; i = svg.find("url(#", i + 1)) {
        const std::size_t start = i + 5, end = svg.find(')', start);
        const std::string id = svg.substr(start, end - start);
        auto it = defined.find(id);
        if (it == defined.end()) return "url(#" + id + ") is never defined";
        if (it->second > i) return "url(#" + id + ") is used before its definition";
    }
    return {};
}

bool HasNonFinite(const std::string& svg) {
    std::string lower;
    for (char c : svg)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

void ExpectReadable(const std::string& what, const std::string& svg) {
    ASSERT_FALSE(svg.empty()) << what;
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u) << what;
    EXPECT_NE(svg.find("viewBox=\"0 0 "), std::string::npos) << what;
    EXPECT_EQ(TagProblem(svg), "") << what;
    EXPECT_EQ(ReferenceProblem(svg), "") << what;
    EXPECT_FALSE(HasNonFinite(svg)) << what;
}

TEST(ArtCatalogue, EveryKeyIsUniqueAndEverySvgReadable) {
    const std::vector<ArtAsset> all = vx::art::Catalogue();
    std::set<std::string> keys;
    for (const ArtAsset& a : all) {
        EXPECT_TRUE(keys.insert(a.key).second) << "duplicate key " << a.key;
        EXPECT_GT(a.width, 0) << a.key;
        EXPECT_GT(a.height, 0) << a.key;
        ExpectReadable(a.key, a.svg);
    }
    // The families the game looks up by building keys.
    std::vector<std::string> expected = {"rocket/body",     "rocket/head",     "rocket/smoke",
                                         "ui/coin",         "ui/chest_closed", "ui/chest_open",
                                         "ui/giftbar_back", "ui/giftbar_fill", "ui/slider_back",
                                         "ui/slider_fill",  "ui/slider_knob",  "ui/lock",
                                         "ui/tick",         "ui/star",         "ui/ad_badge",
                                         "ui/glow",         "deco/light",      "deco/shooting_star",
                                         "rocket/glow",     "ui/ribbon"};
    for (int s = 0; s < vx::art::kPlanetSkinCount; ++s)
        for (int k = 0; k < vx::art::kPlanetKindCount; ++k)
            expected.push_back("planet/" + std::to_string(s) + "/" + std::to_string(k));
    for (int f = 0; f < vx::art::kRocketFlameFrames; ++f)
        expected.push_back("rocket/flame/" + std::to_string(f));
    for (int id = 0; id < 6; ++id) {
        expected.push_back("bg/" + std::to_string(id) + "/phone");
        expected.push_back("bg/" + std::to_string(id) + "/tablet");
    }
    for (const char* icon : {"pause",
                             "play",
                             "restart",
                             "undo",
                             "extra_tube",
                             "extra_time",
                             "settings",
                             "shop",
                             "home",
                             "close",
                             "back",
                             "sound_on",
                             "sound_off",
                             "music_on",
                             "music_off",
                             "vibration_on",
                             "vibration_off",
                             "notification_on",
                             "notification_off",
                             "arrow_left",
                             "arrow_right",
                             "mail",
                             "document",
                             "star_filled",
                             "star_empty",
                             "gold",
                             "hint",
                             "relaxed",
                             "reduced_motion",
                             "daily",
                             "send",
                             "key"}) {
        expected.push_back(std::string("icon/") + icon);
    }
    for (const char* key : {"road/won", "road/current", "road/ahead", "road/dot", "road/path", "ui/flame"})
        expected.push_back(key);
    for (const std::string& key : expected)
        EXPECT_EQ(keys.count(key), 1u) << "missing " << key;
    EXPECT_EQ(keys.size(), expected.size());
}

TEST(ArtCatalogue, SvgForKeyMatchesTheCatalogueAndIsDeterministic) {
    for (const ArtAsset& a : vx::art::Catalogue())
        EXPECT_EQ(vx::art::SvgForKey(a.key), a.svg) << a.key;
}

TEST(ArtCatalogue, ParametricAndUnknownKeys) {
    struct Case {
        std::string key;
        const char* viewBox; // nullptr: the key is not understood and gives nothing
    };
    const Case cases[] = {
        {"button/amber/360x132", "0 0 360 132"},
        {"button/green/500x150", "0 0 500 150"},
        {"button/red/300x120", "0 0 300 120"},
        {"button/glass/400x132", "0 0 400 132"},
        {"button/circle_amber/132x132", "0 0 132 132"},
        {"button/circle_green/140x132", "0 0 140 132"},
        {"button/circle_glass/96x96", "0 0 96 96"},
        {"panel/900x1200", "0 0 900 1200"},
        {"panel/4096x8", "0 0 4096 8"},
        {"switch/on/150x76", "0 0 150 76"},
        {"switch/off/150x76", "0 0 150 76"},
        {"slider/back/220x28", "0 0 220 28"},
        {"slider/fill/220x28", "0 0 220 28"},
        {"slider/fill/220", nullptr},
        {"fx/smoke/0/50", "0 0 128 128"},
        {"fx/spark/2/100", "0 0 64 64"},
        {"fx/confetti/6/1", "0 0 32 54"},
        {"fx/confetti_round/0/67", "0 0 48 48"},
        {"fx/rim/0/50", "0 0 168 604"},
        {"button/solid_glass/210x76", "0 0 210 76"},
        {"button/circle_solid_glass/150x150", "0 0 150 150"},
        {"tileframe/266x296", "0 0 266 296"},
        {"tileframe/0x296", nullptr},
        {"fx/rim/1/50", nullptr},
        {"fx/confetti/7/100", nullptr},
        {"fx/smoke/1/50", nullptr},
        {"fx/spark/0/0", nullptr},
        {"fx/spark/0/101", nullptr},
        {"fx/glitter/0/50", nullptr},
        {"fx/spark/0", nullptr},
        {"button/purple/100x100", nullptr},
        {"button/amber/0x100", nullptr},
        {"button/amber/100", nullptr},
        {"button/amber/100x-5", nullptr},
        {"button/amber/", nullptr},
        {"panel/5000x100", nullptr},
        {"panel/12x", nullptr},
        {"panel/x12", nullptr},
        {"planet/" + std::to_string(vx::art::kPlanetSkinCount) + "/0", nullptr},
        {"planet/0/14", nullptr},
        {"icon/unknown", nullptr},
        {"bg/" + std::to_string(vx::art::kBackgroundCount) + "/phone", nullptr},
        {"", nullptr},
        {"rocket/body/", nullptr},
    };
    static int warnings = 0;
    warnings = 0;
    vx::art::SetWarningSink([](std::string_view) { ++warnings; });
    int unknown = 0;
    for (const Case& c : cases) {
        const std::string svg = vx::art::SvgForKey(c.key);
        if (c.viewBox == nullptr) {
            EXPECT_EQ(svg, "") << c.key;
            ++unknown;
        } else {
            ExpectReadable(c.key, svg);
            EXPECT_NE(svg.find(std::string("viewBox=\"") + c.viewBox + "\""), std::string::npos) << c.key;
        }
    }
    vx::art::SetWarningSink(nullptr);
    EXPECT_EQ(warnings, unknown) << "each key not understood is reported once";
}

// The hint's arrow: any offset within reach draws, its picture as large as the box the board places it
// by, with the arrow's start inside; anything else draws nothing.
TEST(ArtHintArrow, EveryOffsetDrawsInTheBoxItIsPlacedByAndGarbageDrawsNothing) {
    const std::pair<int, int> offsets[] = {
        {27, 0},  {-27, 0},  {0, 53},
        {0, -53}, {54, -53}, {-81, 53},
        {2, 1},   {0, 0},    {vx::art::kHintArrowReach, -vx::art::kHintArrowReach}};
    for (auto [dx, dy] : offsets) {
        const std::string key = vx::art::HintArrowKey(dx, dy);
        SCOPED_TRACE(key);
        const std::string svg = vx::art::SvgForKey(key);
        ExpectReadable(key, svg);
        const vx::art::HintArrowBox box = vx::art::HintArrowBoxFor(dx, dy);
        EXPECT_NE(svg.find("viewBox=\"0 0 " + vx::art::Num(box.width * 100) + " " +
                           vx::art::Num(box.height * 100) + "\""),
                  std::string::npos);
        EXPECT_LT(box.left, 0);
        EXPECT_GT(box.left + box.width, 0);
        EXPECT_LT(box.bottom, 0);
        EXPECT_GT(box.bottom + box.height, 0);
    }
    EXPECT_EQ(vx::art::HintArrowKey(10000, -10000),
              vx::art::HintArrowKey(vx::art::kHintArrowReach, -vx::art::kHintArrowReach));
    for (const char* garbage : {"hint_arrow/", "hint_arrow/1", "hint_arrow/1/", "hint_arrow/x/2",
                                "hint_arrow/1/2/3", "hint_arrow/99999/0", "hint_arrow/257/0"})
        EXPECT_EQ(vx::art::HintArrowSvgForKey(garbage), "") << garbage;
}

TEST(ArtPlanets, KindsOfASkinAllDifferAndBadArgumentsFallBackWithAWarning) {
    for (int s = 0; s < vx::art::kPlanetSkinCount; ++s) {
        std::set<std::string> drawings;
        for (int k = 0; k < vx::art::kPlanetKindCount; ++k)
            drawings.insert(vx::art::PlanetSvg(s, k));
        EXPECT_EQ(drawings.size(), static_cast<std::size_t>(vx::art::kPlanetKindCount)) << "skin " << s;
    }
    static int warnings = 0;
    vx::art::SetWarningSink([](std::string_view) { ++warnings; });
    for (auto [skin, kind] : {std::pair{-1, 0}, {vx::art::kPlanetSkinCount, 0}, {0, -1}, {0, 14}}) {
        EXPECT_EQ(vx::art::PlanetSvg(skin, kind), vx::art::PlanetSvg(0, 0)) << skin << "/" << kind;
    }
    // Sizes out of range are clamped, one warning per side.
    const std::string clamped = vx::art::ButtonSvg(vx::art::ButtonStyle::Amber, -3, 1000000);
    EXPECT_NE(clamped.find("viewBox=\"0 0 8 4096\""), std::string::npos);
    vx::art::SetWarningSink(nullptr);
    EXPECT_EQ(warnings, 6);
}

// The balls rest where the portholes are drawn: the glass circles' centres are the slot heights.
TEST(ArtRocket, PortholesSitAtTheSlotCentres) {
    const std::string body = vx::art::RocketBodySvg();
    const float unit = 580.0f / vx::art::kRocketHeight;
    const std::string radius = vx::art::Num(vx::art::kRocketPortholeDiameter * unit / 2.0f);
    std::vector<float> found;
    const std::string tail = "\" r=\"" + radius + "\"";
    for (std::size_t i = body.find(tail); i != std::string::npos; i = body.find(tail, i + 1)) {
        const std::size_t cy = body.rfind("cy=\"", i) + 4;
        found.push_back(std::stof(body.substr(cy, i - cy)));
    }
    ASSERT_EQ(found.size(), 4u);
    for (int slot = 0; slot < 4; ++slot) {
        const float worldY = (580.0f / 2.0f - found[static_cast<std::size_t>(slot)]) / unit;
        EXPECT_NEAR(worldY, vx::art::kRocketSlotY[slot], 1e-3f) << "slot " << slot;
    }
}

TEST(ArtSvgBuilder, NumbersAreFiniteAndLocaleFree) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {1.5, 2, "1.5"},
        {2.0, 2, "2"},
        {-3.25, 2, "-3.25"},
        {-0.001, 2, "0"},
        {0.125, 3, "0.125"},
        {0.1 + 0.2, 2, "0.3"},
        {1e12, 1, "1000000000"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "0"},
        {std::numeric_limits<double>::infinity(), 2, "0"},
        {-std::numeric_limits<double>::infinity(), 2, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vx::art::Num(c.value, c.decimals), c.text) << c.value;
}

} // namespace
