/*
 * Creates scene objects under a parent, adds their components and returns plain pointers to them.
 * MakeNode and MakeFill are the base: one places a node of a given size, the other stretches it
 * over its parent, and the remaining builders put images, texts and buttons on top. The builders
 * keep no state, so callers set anything further on what they get back. TwoLineWord is the one
 * piece that goes on working afterwards, writing its label again when it is enabled or the
 * language changes.
 */
#include "screens/ui_kit.h"

#include "context/game_context.h"
#include "game/hud.h"
#include "languages/localizer.h"
#include "widgets/screen_safe_area_scaler.h"

namespace vx::kit {

// `pos` places the centre, not a corner: a 150-unit button at {95, -92} from the top left has its
// left edge at 20 and its top at 17 below the corner.
GameObject* MakeNode(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* o = parent->gameObject()->scene().CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return o;
}

GameObject* MakeFill(Transform* parent, const std::string& name) {
    GameObject* o = parent->gameObject()->scene().CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    return o;
}

Image* MakeImage(Transform* parent, const std::string& name, const std::string& spriteKey, Vec2 anchor,
                 Vec2 pos, Vec2 size, Color color) {
    GameObject* o = MakeNode(parent, name, anchor, pos, size);
    auto* img = o->AddComponent<Image>();
    img->sprite.key = spriteKey;
    img->color = color;
    // Pictures let presses through, so an icon or face laid on a button doesn't take the press
    // meant for the button under it.
    img->raycastTarget = false;
    return img;
}

Text* MakeText(Transform* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
               Vec2 size, float fontSize, Color color) {
    GameObject* o = MakeNode(parent, name, anchor, pos, size);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

Text* MakeWord(Transform* parent, const std::string& name, Word word, Vec2 anchor, Vec2 pos, Vec2 size,
               float fontSize, Color color) {
    Text* t = MakeText(parent, name, "", anchor, pos, size, fontSize, color);
    // The text starts empty, and the localizer on the same object supplies it from the word.
    auto* localizer = t->gameObject()->AddComponent<TextLocalizer>();
    localizer->word = word;
    localizer->upperCase = true; // every menu in one style: capitals

    return t;
}

// The size is part of the key: "glass" at {400, 108} gives "button/glass/400x108". Fractions are
// cut off, so pass whole units, and the same size the face is drawn at.
std::string ButtonKey(const char* style, Vec2 size) {
    return std::string("button/") + style + "/" + std::to_string(static_cast<int>(size.x)) + "x" +
           std::to_string(static_cast<int>(size.y));
}

// Unlike MakeImage, it leaves the image's raycastTarget alone, because this image is what receives
// the press. An empty onClick adds no listener, and the caller can add one later.
Button* MakeButton(Transform* parent, const std::string& name, const std::string& spriteKey, Vec2 anchor,
                   Vec2 pos, Vec2 size, std::function<void()> onClick) {
    GameObject* o = MakeNode(parent, name, anchor, pos, size);
    auto* img = o->AddComponent<Image>();
    img->sprite.key = spriteKey;
    auto* b = o->AddComponent<Button>();
    b->targetGraphic = img;
    if (onClick) b->AddListener(std::move(onClick));
    return b;
}

// The shade is on the panel's root and the card is its child, 40 units above the middle. The panel
// is returned active, so a caller that wants it closed at first hides it. `card` may be null if
// the card isn't needed.
GameObject* MakePanel(Transform* parent, const std::string& name, Vec2 cardSize, Transform** card) {
    GameObject* panel = MakeFill(parent, name);
    auto* shade = panel->AddComponent<Image>();
    shade->sprite.key = "ui/shade";
    shade->color = Palette::kShade;
    shade->raycastTarget = true; // the board under a panel takes no presses
    GameObject* c = MakeNode(&panel->transform(), name + "Card", {0.5f, 0.5f}, {0, 40}, cardSize);
    auto* img = c->AddComponent<Image>();
    img->sprite.key = "panel/" + std::to_string(static_cast<int>(cardSize.x)) + "x" +
                      std::to_string(static_cast<int>(cardSize.y));
    if (card) *card = &c->transform();
    panel->AddComponent<CanvasGroup>();
    auto* ease = panel->AddComponent<PanelEaseIn>();
    ease->card = c;
    ease->shade = shade;
    return panel;
}

// Looks for the colour anywhere in the style, so "circle_amber" counts as light just as "amber"
// does. A new light style needs its name added here, or it gets white words.
bool LightFace(std::string_view style) {
    return style.find("amber") != std::string_view::npos || style.find("green") != std::string_view::npos;
}

Text* OnLightFace(Text* t) {
    t->color = Palette::kInk;
    t->shadow = false;
    return t;
}

Button* GlyphButton(Transform* parent, const std::string& name, const std::string& glyph, Vec2 anchor,
                    Vec2 pos, std::function<void()> onClick, const char* style) {
    Button* b = MakeButton(parent, name, ButtonKey(style, kRound), anchor, pos, kRound, std::move(onClick));
    // White leaves the glyph in its own colours, and ink darkens it on a light face.
    MakeImage(&b->transform(), name + "Icon", glyph, kCentre, {0, 0}, {92, 92},
              LightFace(style) ? Palette::kInk : Color::White());
    return b;
}

Button* IconButton(Transform* parent, const std::string& name, const std::string& icon, Vec2 anchor, Vec2 pos,
                   std::function<void()> onClick, const char* style) {
    return GlyphButton(parent, name, "icon/" + icon, anchor, pos, std::move(onClick), style);
}

Button* WideButton(Transform* parent, const std::string& name, const char* style, Word word, Vec2 anchor,
                   Vec2 pos, Vec2 size, std::function<void()> onClick) {
    Button* b = MakeButton(parent, name, ButtonKey(style, size), anchor, pos, size, std::move(onClick));
    // The words get a box 40 narrower and 20 lower than the button: 520 x 130 on one of 560 x 150.
    Text* t = MakeWord(&b->transform(), name + "Text", word, kCentre, {0, 0}, {size.x - 40, size.y - 20}, 54);
    if (LightFace(style)) OnLightFace(t);
    return b;
}

// The returned button's object is the area, not the face. Both share a centre, so a child placed
// at kCentre still lands in the middle of the face.
Button* PaddedButton(Transform* parent, const std::string& name, const std::string& faceKey, Vec2 anchor,
                     Vec2 pos, Vec2 face, Vec2 hit, std::function<void()> onClick) {
    GameObject* o = MakeNode(parent, name, anchor, pos, hit);
    o->AddComponent<Image>(); // no picture: only the area
    Image* faceImage = MakeImage(&o->transform(), name + "Face", faceKey, kCentre, {0, 0}, face);
    auto* b = o->AddComponent<Button>();
    b->targetGraphic = faceImage;
    if (onClick) b->AddListener(std::move(onClick));
    return b;
}

namespace {

// Holds one word and shares it between two labels, choosing the split anew for each language.
class TwoLineWord : public ComponentOf<TwoLineWord> {
public:
    Word word = Word::LanguageName;
    std::size_t oneLine = 0;
    float lineStep = 0;
    Ref<Text> first, second;

    void Awake() override {
        ContextOf(*this).languageChanged.Add(this, [this] { Write(); });
    }
    void OnEnable() override { Write(); }

private:
    // Bytes of the form 10xxxxxx continue a character and are skipped, so "É", two bytes long,
    // counts as one.
    static std::size_t Characters(const std::string& text) { // UTF-8: count the first byte of each
        std::size_t n = 0;
        for (unsigned char c : text)
            n += (c & 0xc0) != 0x80;
        return n;
    }
    void Write() {
        const Localizer* words = ContextOf(*this).words.get();
        Text *a = first.get(), *b = second.get();
        if (!words || !a || !b) return;
        // Turkish has its own capital for i, with a dot, hence the flag. Capitals come first
        // because the length and the split are taken from the text as shown.
        const std::string text =
            UpperCase(words->Text(word), words->currentLanguage == static_cast<int>(Languages::TURKISH));
        std::size_t split = std::string::npos;
        if (Characters(text) > oneLine) {
            // Twice the distance from the middle, in bytes: doubling avoids halves, and the larger
            // is on the left because the unsigned difference would wrap below zero.
            auto distance = [&](std::size_t at) {
                return at * 2 > text.size() ? at * 2 - text.size() : text.size() - at * 2;
            };
            // "MOVE MY PROGRESS" has 16 bytes and spaces at 4 and 7, with distances 8 and 2, so it
            // splits into "MOVE MY" and "PROGRESS". On a tie the earlier space stays. A text
            // without spaces remains on one line, however long.
            for (std::size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1))
                if (split == std::string::npos || distance(i) < distance(split)) split = i;
        }
        a->text = split == std::string::npos ? text : text.substr(0, split);
        // The space at the split is dropped, so neither line is pushed off centre by it.
        b->text = split == std::string::npos ? std::string() : text.substr(split + 1);
        // One line alone sits in the middle.
        const float up = b->text.empty() ? 0.0f : lineStep / 2;
        if (RectTransform* r = a->gameObject()->rect()) r->SetAnchoredPosition({r->anchoredPosition().x, up});
    }
};

} // namespace

// At font size 34 the centres are 37.4 apart, 18.7 above and below the middle. The words
// themselves come from Write, once the fields and both labels are set.
void MakeTwoLineWord(Transform* parent, const std::string& name, Word word, Vec2 anchor, Vec2 pos, Vec2 size,
                     float fontSize, std::size_t oneLine) {
    GameObject* o = MakeNode(parent, name + "Lines", anchor, pos, size);
    auto* lines = o->AddComponent<TwoLineWord>();
    lines->word = word;
    lines->oneLine = oneLine;
    lines->lineStep = fontSize * 1.1f;
    const Vec2 line{size.x, fontSize * 1.2f};
    lines->first = MakeText(&o->transform(), name, "", kCentre, {0, lines->lineStep / 2}, line, fontSize);
    lines->second =
        MakeText(&o->transform(), name + "2", "", kCentre, {0, -lines->lineStep / 2}, line, fontSize);
}

Transform* SafeArea(Transform* parent, const std::string& name) {
    GameObject* area = MakeFill(parent, name);
    area->AddComponent<ScreenSafeAreaScaler>();
    return &area->transform();
}

} // namespace vx::kit
