#pragma once
// Tweens: an object's position, y or scale driven to a target over a duration, independent of components.
//
//   scene.tweens().Move(ball, target, 0.2f);
//   scene.tweens().Scale(button, {1.1f, 1.1f, 1}, 0.5f).SetEase(Ease::InOutSine).OnComplete(...);
//
// The start value is taken when the tween is made and the tween advances from the next frame on. Kill(object)
// stops an object's tweens without completing them; a tween whose object is destroyed is dropped.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math.h"

namespace vx {

class GameObject;
class Scene;

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutCubic, InOutSine, OutBack };

float Evaluate(Ease ease, float t);

class TweenSystem;

// A handle that configures a tween just made; it does nothing once the tween has ended.
class TweenRef {
public:
    TweenRef(TweenSystem* system, uint64_t id) : _system(system), _id(id) {}
    TweenRef& SetEase(Ease ease);
    TweenRef& OnComplete(std::function<void()> callback);
    uint64_t id() const { return _id; }

private:
    TweenSystem* _system;
    uint64_t _id;
};

class TweenSystem {
public:
    explicit TweenSystem(Scene& scene) : _scene(scene) {}

    TweenRef Move(GameObject* object, Vec3 worldTarget, float duration);
    TweenRef MoveY(GameObject* object, float worldY, float duration);
    TweenRef LocalMove(GameObject* object, Vec3 localTarget, float duration);
    TweenRef Scale(GameObject* object, Vec3 target, float duration);
    // Any value: `apply` receives the eased progress in [0, 1] (or past it, for overshooting eases).
    TweenRef Custom(GameObject* object, float duration, std::function<void(float)> apply);

    void Kill(GameObject* object);
    void Kill(uint64_t id);
    bool IsTweening(const GameObject* object) const;
    std::size_t count() const { return _tweens.size(); }

    void Step(float deltaTime, uint64_t frame);

private:
    friend class TweenRef;
    struct Tween {
        uint64_t id = 0;
        uint32_t targetIndex = 0, targetGeneration = 0;
        float duration = 0, elapsed = 0;
        Ease ease = Ease::OutQuad;
        uint64_t createdFrame = 0;
        bool dead = false;
        std::function<void(float)> apply;
        std::function<void()> onComplete;
    };
    Tween* FindTween(uint64_t id);
    TweenRef Add(GameObject* object, float duration, std::function<void(float)> apply);

    Scene& _scene;
    std::vector<Tween> _tweens;
    uint64_t _nextId = 1;
    int _stepping = 0;
};

} // namespace vx
