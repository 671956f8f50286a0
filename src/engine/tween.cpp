/*
 * Animates objects by keeping a closure per tween and calling it with eased progress every frame.
 * The builders capture the start value at once and pass a closure to Add, which queues the tween;
 * Step later advances it, applies it and runs its completion callback. Targets are remembered by
 * slot index and generation, so a destroyed object is noticed without touching it. Ended tweens
 * are only marked dead while Step walks the list, which keeps its indices valid when callbacks add
 * or kill tweens.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/scene.h"

namespace vx {

float Evaluate(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InQuad:
        return t * t;
    case Ease::InOutQuad:
        // Two parabolas that meet at the middle: at t = 0.5 the second gives -1 + 3 * 0.5 = 0.5,
        // the same as the first.
        return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::OutCubic: {
        float u = t - 1;
        return u * u * u + 1;
    }
    case Ease::InOutSine:
        return 0.5f * (1 - std::cos(3.14159265f * t));
    case Ease::OutBack: {
        constexpr float c1 = 1.70158f, c3 = c1 + 1;
        float u = t - 1;
        // Rises past 1 before settling: at t = 0.5, u is -0.5 and the result is about 1.09, while
        // t = 0 and t = 1 still give 0 and 1.
        return 1 + c3 * u * u * u + c1 * u * u;
    }
    }
    return t;
}

TweenRef& TweenRef::SetEase(Ease ease) {
    if (auto* t = _system->FindTween(_id)) t->ease = ease;
    return *this;
}
TweenRef& TweenRef::OnComplete(std::function<void()> callback) {
    if (auto* t = _system->FindTween(_id)) t->onComplete = std::move(callback);
    return *this;
}

// The pointer holds only until the list grows or is compacted, so callers use it at once. Ids
// start at 1, so the id 0 handed out for a null object matches nothing and configuring that handle
// has no effect.
TweenSystem::Tween* TweenSystem::FindTween(uint64_t id) {
    for (Tween& t : _tweens)
        if (t.id == id && !t.dead) return &t;
    return nullptr;
}

TweenRef TweenSystem::Add(GameObject* object, float duration, std::function<void(float)> apply) {
    if (!object) return {this, 0};
    Tween t;
    t.id = _nextId++;
    t.targetIndex = object->id().index;
    t.targetGeneration = object->id().generation;
    t.duration = std::max(duration, 0.0f);
    // Step skips a tween whose creation frame is the current one, so its first advance comes a
    // frame later.
    t.createdFrame = _scene.clock().frameCount;
    t.apply = std::move(apply);
    _tweens.push_back(std::move(t));
    return {this, _tweens.back().id};
}

TweenRef TweenSystem::Move(GameObject* object, Vec3 target, float duration) {
    if (!object) return {this, 0};
    Vec3 from = object->transform().position();
    Ref<GameObject> ref(object);
    return Add(object, duration, [ref, from, target](float e) {
        if (GameObject* o = ref.get()) o->transform().SetPosition(Lerp(from, target, e));
    });
}

TweenRef TweenSystem::MoveY(GameObject* object, float y, float duration) {
    if (!object) return {this, 0};
    float from = object->transform().position().y;
    Ref<GameObject> ref(object);
    return Add(object, duration, [ref, from, y](float e) {
        if (GameObject* o = ref.get()) {
            // Reads the position afresh so that x and z stay free for other movers; only y is
            // driven.
            Vec3 p = o->transform().position();
            p.y = Lerp(from, y, e);
            o->transform().SetPosition(p);
        }
    });
}

TweenRef TweenSystem::LocalMove(GameObject* object, Vec3 target, float duration) {
    if (!object) return {this, 0};
    Vec3 from = object->transform().localPosition();
    Ref<GameObject> ref(object);
    return Add(object, duration, [ref, from, target](float e) {
        if (GameObject* o = ref.get()) o->transform().SetLocalPosition(Lerp(from, target, e));
    });
}

TweenRef TweenSystem::Scale(GameObject* object, Vec3 target, float duration) {
    if (!object) return {this, 0};
    Vec3 from = object->transform().localScale();
    Ref<GameObject> ref(object);
    return Add(object, duration, [ref, from, target](float e) {
        if (GameObject* o = ref.get()) o->transform().SetLocalScale(Lerp(from, target, e));
    });
}

TweenRef TweenSystem::Custom(GameObject* object, float duration, std::function<void(float)> apply) {
    return Add(object, duration, std::move(apply));
}

void TweenSystem::Kill(GameObject* object) {
    if (!object) return;
    ObjectId id = object->id();
    for (Tween& t : _tweens)
        if (t.targetIndex == id.index && t.targetGeneration == id.generation) t.dead = true;
    // During a Step the entries stay in place, since erasing here would shift the ones its loop
    // has yet to reach; Step removes them when it finishes.
    if (_stepping == 0)
        _tweens.erase(std::remove_if(_tweens.begin(), _tweens.end(), [](const Tween& t) { return t.dead; }),
                      _tweens.end());
}

void TweenSystem::Kill(uint64_t id) {
    // The entry still counts in count() until the next Step removes it.
    if (Tween* t = FindTween(id)) t->dead = true;
}

bool TweenSystem::IsTweening(const GameObject* object) const {
    ObjectId id = object->id();
    for (const Tween& t : _tweens)
        if (!t.dead && t.targetIndex == id.index && t.targetGeneration == id.generation) return true;
    return false;
}

void TweenSystem::Step(float deltaTime, uint64_t frame) {
    ++_stepping;
    // Completion callbacks may add tweens; those wait for the next frame.
    std::size_t n = _tweens.size();
    for (std::size_t i = 0; i < n && i < _tweens.size(); ++i) {
        if (_tweens[i].dead || _tweens[i].createdFrame == frame) continue;
        if (!_scene.IsAlive({_tweens[i].targetIndex, _tweens[i].targetGeneration})) {
            _tweens[i].dead = true;
            continue;
        }
        _tweens[i].elapsed += deltaTime;
        // A zero duration finishes on its first step and never reaches the division. With duration
        // 0.2 and elapsed 0.05, t is 0.25, which OutQuad eases to 0.4375.
        bool finished = _tweens[i].duration <= 0 || _tweens[i].elapsed >= _tweens[i].duration;
        float t = finished ? 1.0f : _tweens[i].elapsed / _tweens[i].duration;
        float eased = finished ? t : Evaluate(_tweens[i].ease, t);
        // Copy the function: apply may add tweens and move the vector.
        auto apply = _tweens[i].apply;
        if (apply) apply(eased);
        if (!finished) continue;
        // Looked up again by index because apply may have reallocated the list.
        Tween& tw = _tweens[i];
        tw.dead = true;
        // Moved out before the call, since the callback may add tweens and so move the entry it
        // came from. The tween is already dead by then, so IsTweening no longer counts it.
        auto done = std::move(tw.onComplete);
        if (done) done();
    }
    --_stepping;
    _tweens.erase(std::remove_if(_tweens.begin(), _tweens.end(), [](const Tween& t) { return t.dead; }),
                  _tweens.end());
}

} // namespace vx
