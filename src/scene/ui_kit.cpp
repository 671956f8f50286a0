/*
 * Builds the UI objects that screens are assembled from, each created in its parent's scene and
 * given a RectTransform before any other component. MakeNode places a sized box and MakeFill
 * stretches one; the image, text, button and panel builders add their components on top of these.
 * Sprites are set by key only, and sizes go into the keys of panels and buttons.
 */
#include "scene/ui_kit.h"

#include "game/hud.h"
#include "languages/localizer.h"

namespace vx::scene {

// The scene is reached through the parent, so parent must not be null.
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
    // Decoration takes no presses; a caller that wants them must turn this back on.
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
    // Starts empty: the words come from the localizer, not from this call.
    Text* t = MakeText(parent, name, "", anchor, pos, size, fontSize, color);
    auto* localizer = t->gameObject()->AddComponent<TextLocalizer>();
    localizer->word = word;
    localizer->upperCase = true; // every menu in one style: capitals

    return t;
}

// Fractions are cut off, not rounded: style "a" at 300.9 by 96 gives "button/a/300x96".
std::string ButtonKey(const char* style, Vec2 size) {
    return std::string("button/") + style + "/" + std::to_string(static_cast<int>(size.x)) + "x" +
           std::to_string(static_cast<int>(size.y));
}

Button* MakeButton(Transform* parent, const std::string& name, const std::string& spriteKey, Vec2 anchor,
                   Vec2 pos, Vec2 size, std::function<void()> onClick) {
    GameObject* o = MakeNode(parent, name, anchor, pos, size);
    auto* img = o->AddComponent<Image>();
    img->sprite.key = spriteKey;
    auto* b = o->AddComponent<Button>();
    b->targetGraphic = img;
    // An empty onClick adds no listener, so the caller can attach one later.
    if (onClick) b->AddListener(std::move(onClick));
    return b;
}

// Returns the full-screen root, which holds the shade; content belongs on the card, handed back
// through the optional card pointer.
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
    // Only the card is given to the ease-in, while the CanvasGroup sits on the root above both
    // shade and card.
    panel->AddComponent<PanelEaseIn>()->card = c;
    return panel;
}

} // namespace vx::scene
