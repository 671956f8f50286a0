#pragma once
// UI elements on a canvas with a 1080 x 1920 reference size. Canvas units are reference pixels with the
// origin at the canvas centre and y up; the canvas grows along the screen's longer side so the reference
// always fits. With a world camera the canvas stands in front of it, scaled so that it covers the view: UI
// objects then have world positions like any other object, so a coin made at a world point can fly to a
// label.

#include <functional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace vx {

class RectTransform : public ComponentOf<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    // The pivot's position relative to the anchors' reference point.
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Size in canvas units, after stretching by the anchors.
    Vec2 size() const;
    // The rectangle in canvas space (world space of the UI), ignoring rotation.
    Rect worldRect() const;
    // Where the anchors put the pivot when anchoredPosition is zero, in the parent's local space.
    Vec2 AnchorOffset() const;
    Vec2 ParentSize() const;

    // Anchors and pivot in one call: anchor (0,0) is the parent's bottom left, (1,1) its top right.
    void Place(Vec2 anchor, Vec2 position, Vec2 sizeIn, Vec2 pivotIn = {0.5f, 0.5f});
    void Stretch(); // fill the parent
    // New anchors, keeping this element's and its descendants' anchored positions, as a layout pass would.
    void SetAnchors(Vec2 min, Vec2 max);
};

// Scales canvas units to screen pixels and lays the UI tree out for the screen.
class Canvas : public ComponentOf<Canvas> {
public:
    static constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;
    Ref<Camera> worldCamera;

    void Awake() override;
    // Fits the canvas to a screen of that many pixels, keeping every element's anchored position.
    void Fit(int screenWidth, int screenHeight);
    float scale() const { return _scale; } // screen pixels per canvas unit
    Vec2 size() const { return _size; }
    // Between screen pixels and the space UI objects' positions are in (the world, with a world camera).
    Vec2 UiToScreen(Vec2 ui) const;
    Vec2 ScreenToUi(Vec2 screen) const;
    // Screen pixels per unit of UI position.
    float UiPixelsPerUnit() const;
    // An element's rectangle on screen: pixels, top left origin, ignoring rotation.
    Rect ScreenRect(const RectTransform& element) const;

private:
    float _scale = 1;
    Vec2 _size{kReferenceWidth, kReferenceHeight};
    int _screenWidth = 1080, _screenHeight = 1920;
};

// Group alpha over a subtree; a group with blocksRaycasts false lets presses through.
class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Alpha after every CanvasGroup above this element.
    float EffectiveAlpha() const;
    bool BlocksRaycasts() const;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public ComponentOf<Image, Graphic> {
public:
    Sprite sprite;
    bool filled = false; // draws fillAmount of the sprite
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0; // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom, 2 top
    float fillAmount = 1;
    bool preserveAspect = false;
};

enum class TextAlign { Left, Center, Right };

class Text : public ComponentOf<Text, Graphic> {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 48; // canvas units
    TextAlign align = TextAlign::Center;
    bool shadow = true; // soft drop shadow for legibility on busy backgrounds
    // A dark edge around the glyphs, for words over pictures; transparent: none.
    Color outline = Color::Clear();
    bool autoShrink = true; // scale down to fit the rect when the words are long
    // Words too long for one line break onto up to this many, at spaces, before anything shrinks.
    int lines = 1;
};

class Button : public ComponentOf<Button> {
public:
    bool interactable = true;
    // Tints the target image when not interactable.
    Ref<Image> targetGraphic;
    void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t listenerCount() const { return _listeners.size(); }
    void Click();
    bool IsClickable() const;

private:
    std::vector<std::function<void()>> _listeners;
};

enum class ChildAlignment { MiddleLeft, MiddleCenter, MiddleRight };

// Lays active children out left to right with spacing, like a toolbar.
class HorizontalLayoutGroup : public ComponentOf<HorizontalLayoutGroup> {
public:
    float spacing = 0;
    float paddingLeft = 0, paddingRight = 0;
    ChildAlignment childAlignment = ChildAlignment::MiddleCenter;
    bool childControlWidth = false;
    bool childForceExpandWidth = false;
    // Children take the group's height (the engine knows no preferred sizes, so a controlled height is the
    // whole height).
    bool childControlHeight = false;
    void Rebuild();
    void LateUpdate() override { Rebuild(); }
};

// The element under a screen point that takes the press: the topmost raycast target, and the button that
// handles it (walking up from the target), or none when the target handles nothing.
struct UiHit {
    Graphic* graphic = nullptr;
    Button* button = nullptr;
};
UiHit RaycastUi(Scene& scene, Vec2 screen);

// The buttons a press could reach now, in scene order: shown, clickable, listened to, with their centre on
// the screen and on top there (a button under a panel is not one).
std::vector<Button*> PressableButtons(Scene& scene);

} // namespace vx
