#pragma once
// Objects, transforms, components and the scene that owns them.
//
// The scene owns every object in a slot table; code holds Ref<T> handles (slot + generation) that read as
// empty once their object is destroyed. Destruction is deferred to the end of the frame.

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/tween.h"

namespace vx {

class Scene;
class GameObject;
class Component;
class RectTransform;

struct ObjectId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
    bool operator==(const ObjectId&) const = default;
};

// 2D affine transform plus an additive depth.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0; // x' = a x + c y + tx; y' = b x + d y + ty
    float z = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& o) const;
    Affine Inverse() const;
    static Affine Trs(Vec3 position, float rotationDegrees, Vec3 scale);
};

class Transform {
public:
    GameObject* gameObject() const { return _owner; }

    Vec3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) { _localPosition = p; }
    float localRotation() const { return _localRotation; } // degrees about z
    void SetLocalRotation(float degrees) { _localRotation = degrees; }
    Vec3 localScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) { _localScale = s; }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    // Degrees about z in the world: the sum of the chain's local rotations.
    float rotation() const;
    void SetRotation(float degrees);
    Vec3 lossyScale() const;
    Affine localMatrix() const { return Affine::Trs(_localPosition, _localRotation, _localScale); }
    Affine worldMatrix() const;

    // How the picture departs from where the object stands, for motion that changes nothing but what is seen
    // (a bob, a squash, a slide into place, a panel growing in): an offset added to the local position (in
    // the parent's units; a UI object's in canvas units) and a factor on the local scale (a UI object's about
    // its centre), read by the drawing alone and passed on to the children's pictures. Presses, physics,
    // layout and the rules see the transform without them.
    Vec2 drawOffset() const { return _drawOffset; }
    void SetDrawOffset(Vec2 offset) { _drawOffset = offset; }
    Vec2 drawStretch() const { return _drawStretch; }
    void SetDrawStretch(Vec2 stretch) { _drawStretch = stretch; }
    Affine drawnLocalMatrix() const {
        return Affine::Trs(
            {_localPosition.x + _drawOffset.x, _localPosition.y + _drawOffset.y, _localPosition.z},
            _localRotation, {_localScale.x * _drawStretch.x, _localScale.y * _drawStretch.y, _localScale.z});
    }
    // Where the object is drawn in the world: its position with its own and its parents' picture offsets.
    Vec3 drawnPosition() const;

    Transform* parent() const { return _parent; }
    // worldPositionStays keeps the world position (not rotation or scale, which this game never needs kept).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return _children.size(); }
    Transform* GetChild(std::size_t i) const { return _children[i]; }
    const std::vector<Transform*>& children() const { return _children; }
    Transform* Find(std::string_view name) const; // a direct child by name
    std::size_t siblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* ancestor) const;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* _owner = nullptr;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition{};
    float _localRotation = 0;
    Vec3 _localScale{1, 1, 1};
    Vec2 _drawOffset{};
    Vec2 _drawStretch{1, 1};
};

// Maps template objects to their clones while a template is instantiated, so that references inside the
// template point into the copy.
class CloneMap {
public:
    GameObject* Map(GameObject* original) const;
    template <class T> T* MapComponent(T* original) const;
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

class Component {
public:
    virtual ~Component() = default;

    GameObject* gameObject() const { return _owner; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Gone from its object (Scene::Destroy of this component or of its object): handles to it read empty.
    bool destroyed() const { return _dead; }

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);

    // Lifecycle steps; see Scene for when each runs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Before the frame's presses reach the buttons and the frame steps: a component that turns keys into
    // presses does it here.
    virtual void EarlyUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual std::unique_ptr<Component> Clone() const = 0;
    // Which per-frame steps the type overrides, so that the scene only calls those.
    enum StepBits : unsigned { kStepUpdate = 1, kStepLateUpdate = 2, kStepEarlyUpdate = 4 };
    virtual unsigned StepMask() const { return kStepUpdate | kStepLateUpdate | kStepEarlyUpdate; }
    // Called on a clone after its whole object tree was copied.
    virtual void RemapReferences(const CloneMap&) {}

protected:
    Component() = default;
    // A copy keeps the settings but none of the life of the original.
    Component(const Component& o) : _enabled(o._enabled) {}
    Component& operator=(const Component&) = delete;

private:
    friend class Scene;
    friend class GameObject;
    GameObject* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledState = false; // OnEnable ran without a matching OnDisable
    bool _doomed = false;       // Scene::Destroy was called on it; it takes no more steps
    bool _dead = false;         // destroyed; waiting to leave the scene's lists
};

// Gives a component type its Clone.
template <class Derived, class Base = Component> class ComponentOf : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    // A type that does not override a step names Component's own function.
    unsigned StepMask() const override {
        unsigned mask = 0;
        if (!std::is_same_v<decltype(&Derived::Update), void (Component::*)()>)
            mask |= Component::kStepUpdate;
        if (!std::is_same_v<decltype(&Derived::LateUpdate), void (Component::*)()>)
            mask |= Component::kStepLateUpdate;
        if (!std::is_same_v<decltype(&Derived::EarlyUpdate), void (Component::*)()>)
            mask |= Component::kStepEarlyUpdate;
        return mask;
    }

protected:
    using Base::Base;
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Scene& scene() const { return *_scene; }
    ObjectId id() const { return _id; }
    GameObject* gameObject() { return this; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool destroyed() const { return _pendingDestroy; }

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    RectTransform* rect() const { return _rect; }

private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene* scene, std::string name);
    void AttachComponent(std::unique_ptr<Component> c);

    Scene* _scene;
    std::string _name;
    ObjectId _id;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    // Components destroyed on their own, kept while the object lives so that handles to them can tell.
    std::vector<std::unique_ptr<Component>> _destroyedComponents;
    RectTransform* _rect = nullptr;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _pendingDestroy = false;
};

// A handle to an object or component that reads as empty once its object is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> Ref(const Ref<U>& o) {
        Reset(o.get());
    }

    T* get() const;
    T* operator->() const {
        T* p = get();
        assert(p && "Ref used after its object was destroyed; test it first");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    // Compares the referred-to object, so a destroyed reference equals an empty one.
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    ObjectId id() const { return _id; }

private:
    void Reset(T* p);
    uint32_t _scene = 0; // the scene's serial number: a handle outliving its scene reads as empty too
    ObjectId _id;
    T* _ptr = nullptr;
};

// The screen the scene is shown on: pixels, density and the safe area (pixels, top-left origin).
struct ScreenInfo {
    int width = 1080;
    int height = 1920;
    float dpi = 420;
    Rect safeArea{0, 0, 1080, 1920};
};

// What a run hands its scene besides the platform's services: the game's own state (its progress, its
// switches, its panels), which the engine never looks into.
class RunContext {
public:
    virtual ~RunContext() = default;
};

class Camera;
class Canvas;
class BoxCollider2D;
namespace platform {
struct Services;
}
class TextMeasure;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Clones an object with its children and components; the clone is a root at `position` with no rotation.
    GameObject* Instantiate(GameObject* original, Vec3 position, Transform* parent = nullptr);
    template <class T> T* Instantiate(T* originalComponent, Vec3 position, Transform* parent = nullptr);
    GameObject* Instantiate(GameObject* original, Transform* parent);
    // Marks the object and its children; they go at the end of the frame.
    void Destroy(GameObject* object);
    // Marks one component: it takes no more steps and leaves its object at the end of the frame, the object
    // and its other components staying.
    void Destroy(Component* component);
    void FlushDestroyed();

    bool IsAlive(ObjectId id) const {
        return id.index < _slots.size() && _slots[id.index].generation == id.generation &&
               _slots[id.index].object;
    }
    GameObject* Get(ObjectId id) const { return IsAlive(id) ? _slots[id.index].object.get() : nullptr; }
    // The first live object of that name, visible ones first.
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> FindAll(std::string_view name) const;
    std::size_t CountNamed(std::string_view name) const;
    std::size_t liveObjectCount() const { return _liveObjects; }
    template <class F> void ForEachObject(F&& f) const {
        for (const Slot& s : _slots)
            if (s.object && !s.object->_pendingDestroy) f(s.object.get());
    }
    const std::vector<Transform*>& roots() const { return _roots; }

    // While loading, creation steps wait; FinishLoading runs them in creation order.
    void BeginLoading() { _loading = true; }
    void FinishLoading();
    bool loading() const { return _loading; }

    // One frame: input is already set; start steps, frame steps, routines, tweens, late steps, destruction.
    void Step(float deltaTime, double realDeltaTime);

    FrameClock& clock() { return _clock; }
    const FrameClock& clock() const { return _clock; }
    Input& input() { return _input; }
    TweenSystem& tweens() { return _tweens; }
    RoutineScheduler& routines() { return _routines; }
    ScreenInfo& screen() { return _screen; }
    const ScreenInfo& screen() const { return _screen; }

    Camera* mainCamera() const;
    void SetMainCamera(Camera* camera);
    Canvas* canvas() const;
    void SetCanvas(Canvas* canvas);
    // UI that will show soon (a panel due after a delay): the host may make its pictures ahead, a few a
    // frame, so that the frame it shows in has none to make. Shown or not, all of it; until taken back.
    void DrawAhead(GameObject* root, bool wanted);
    const std::vector<Ref<GameObject>>& drawnAhead() const { return _drawAhead; }

    // The first enabled collider of a visible object that contains the point.
    BoxCollider2D* OverlapPoint(Vec2 worldPoint) const;
    void RegisterCollider(BoxCollider2D* c) { _colliders.push_back(c); }

    // True while the scene tears down: components should not reach other components then.
    bool tearingDown() const { return _tearingDown; }

    // The platform services of the run this scene belongs to, handed in by the run; none for a scene alone.
    platform::Services* services() const { return _services; }
    void SetServices(platform::Services* services) { _services = services; }
    // The run's own state, handed in by the run like its services; none for a scene alone.
    RunContext* context() const { return _context; }
    void SetContext(RunContext* context) { _context = context; }

    // Every scene of the process has a number of its own, never used again; handles name their scene by it.
    uint32_t serial() const { return _serial; }
    // The live scene with that number, or none once it is gone.
    static Scene* Live(uint32_t serial);

    // How the host's font sets text, for layouts that break lines before drawing; none: no font at all.
    TextMeasure* textMeasure() const { return _textMeasure; }
    void SetTextMeasure(TextMeasure* measure) { _textMeasure = measure; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    struct Slot {
        std::unique_ptr<GameObject> object;
        uint32_t generation = 1;
    };
    GameObject* NewObject(std::string name);
    GameObject* CloneTree(GameObject* original, Transform* parent, CloneMap& map);
    void ComponentAdded(Component* c);
    void Track(Component* c);
    void Woke(Component* c);
    void HierarchyChanged(GameObject* root);
    void Activate(GameObject* object);
    void Deactivate(GameObject* object);
    void RunStarts();
    void DestroyNow(GameObject* object);
    void DestroyNow(Component* component);
    void Compact();

    std::vector<Slot> _slots;
    std::vector<uint32_t> _freeSlots;
    std::vector<Transform*> _roots;
    std::vector<Component*> _components; // creation order
    std::vector<Component*> _updaters;   // those with a frame step, creation order
    std::vector<Component*> _lateUpdaters;
    std::vector<Component*> _earlyUpdaters;
    std::vector<Component*> _pendingStart; // awoken, not started yet
    std::vector<std::unique_ptr<GameObject>> _graveyard;
    std::vector<GameObject*> _pendingDestroy;
    std::vector<Component*> _pendingComponentDestroy;
    bool _componentsDied = false; // the lists hold dead components of live objects
    std::vector<BoxCollider2D*> _colliders;
    std::size_t _liveObjects = 0;
    bool _loading = false;
    bool _tearingDown = false;
    uint32_t _serial = 0;
    platform::Services* _services = nullptr;
    RunContext* _context = nullptr;
    FrameClock _clock;
    Input _input;
    ScreenInfo _screen;
    RoutineScheduler _routines;
    TweenSystem _tweens;
    Ref<Camera> _mainCamera;
    Ref<Canvas> _canvas;
    std::vector<Ref<GameObject>> _drawAhead;
    TextMeasure* _textMeasure = nullptr;
};

// ---- templates ----

template <class T> T* Ref<T>::get() const {
    const Scene* scene = Scene::Live(_scene);
    if (!scene || !scene->IsAlive(_id)) return nullptr;
    // A component destroyed alone stays in memory while its object lives.
    if constexpr (std::is_base_of_v<Component, T>)
        if (_ptr->destroyed()) return nullptr;
    return _ptr;
}

template <class T> void Ref<T>::Reset(T* p) {
    _ptr = p;
    if (!p) {
        _scene = 0;
        _id = {};
        return;
    }
    GameObject* o = p->gameObject();
    _scene = o->scene().serial();
    _id = o->id();
}

template <class T> T* CloneMap::MapComponent(T* original) const {
    auto it = components.find(original);
    return it == components.end() ? original : static_cast<T*>(it->second);
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform._children)
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> T* Scene::Instantiate(T* originalComponent, Vec3 position, Transform* parent) {
    GameObject* source = originalComponent->gameObject();
    std::size_t index = 0;
    for (; index < source->components().size(); ++index)
        if (source->components()[index].get() == originalComponent) break;
    GameObject* clone = Instantiate(source, position, parent);
    return static_cast<T*>(clone->components()[index].get());
}

} // namespace vx
