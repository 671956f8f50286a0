#pragma once
// Objects, transforms, components and the scene that owns them.
//
// The scene owns every object in a slot table; code holds Ref<T> handles (slot + generation) that read as empty
// once their object is destroyed. Destruction is deferred to the end of the frame.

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
    GameObject* gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    float localRotation() const { return localRotation_; } // degrees about z
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    Affine localMatrix() const { return Affine::Trs(localPosition_, localRotation_, localScale_); }
    Affine worldMatrix() const;

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world position (not rotation or scale, which this game never needs kept).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t i) const { return children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(std::string_view name) const; // a direct child by name
    std::size_t siblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* ancestor) const;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
};

// Maps template objects to their clones while a template is instantiated, so that references inside the template
// point into the copy.
class CloneMap {
public:
    GameObject* Map(GameObject* original) const;
    template <class T>
    T* MapComponent(T* original) const;
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

class Component {
public:
    virtual ~Component() = default;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lifecycle steps; see Scene for when each runs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual std::unique_ptr<Component> Clone() const = 0;
    // Called on a clone after its whole object tree was copied.
    virtual void RemapReferences(const CloneMap&) {}

protected:
    Component() = default;
    // A copy keeps the settings but none of the life of the original.
    Component(const Component& o) : enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;

private:
    friend class Scene;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false; // OnEnable ran without a matching OnDisable
};

// Gives a component type its Clone.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    using Base::Base;
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    ObjectId id() const { return id_; }
    GameObject* gameObject() { return this; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return pendingDestroy_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    RectTransform* rect() const { return rect_; }

private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene* scene, std::string name);
    void AttachComponent(std::unique_ptr<Component> c);

    Scene* scene_;
    std::string name_;
    ObjectId id_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform* rect_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
};

// A handle to an object or component that reads as empty once its object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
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
    ObjectId id() const { return id_; }

private:
    void Reset(T* p);
    Scene* scene_ = nullptr;
    ObjectId id_;
    T* ptr_ = nullptr;
};

// The screen the scene is shown on: pixels, density and the safe area (pixels, top-left origin).
struct ScreenInfo {
    int width = 1080;
    int height = 1920;
    float dpi = 420;
    Rect safeArea{0, 0, 1080, 1920};
};

class Camera;
class Canvas;
class BoxCollider2D;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Clones an object with its children and components; the clone is a root at `position` with no rotation.
    GameObject* Instantiate(GameObject* original, Vec3 position, Transform* parent = nullptr);
    template <class T>
    T* Instantiate(T* originalComponent, Vec3 position, Transform* parent = nullptr);
    GameObject* Instantiate(GameObject* original, Transform* parent);
    // Marks the object and its children; they go at the end of the frame.
    void Destroy(GameObject* object);
    void FlushDestroyed();

    bool IsAlive(ObjectId id) const {
        return id.index < slots_.size() && slots_[id.index].generation == id.generation && slots_[id.index].object;
    }
    GameObject* Get(ObjectId id) const { return IsAlive(id) ? slots_[id.index].object.get() : nullptr; }
    // The first live object of that name, visible ones first.
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> FindAll(std::string_view name) const;
    std::size_t CountNamed(std::string_view name) const;
    std::size_t liveObjectCount() const { return liveObjects_; }
    template <class F>
    void ForEachObject(F&& f) const {
        for (const Slot& s : slots_)
            if (s.object && !s.object->pendingDestroy_) f(s.object.get());
    }
    const std::vector<Transform*>& roots() const { return roots_; }

    // While loading, creation steps wait; FinishLoading runs them in creation order.
    void BeginLoading() { loading_ = true; }
    void FinishLoading();
    bool loading() const { return loading_; }

    // One frame: input is already set; start steps, frame steps, routines, tweens, late steps, destruction.
    void Step(float deltaTime, double realDeltaTime);

    FrameClock& clock() { return clock_; }
    const FrameClock& clock() const { return clock_; }
    Input& input() { return input_; }
    TweenSystem& tweens() { return tweens_; }
    RoutineScheduler& routines() { return routines_; }
    ScreenInfo& screen() { return screen_; }
    const ScreenInfo& screen() const { return screen_; }

    Camera* mainCamera() const;
    void SetMainCamera(Camera* camera);
    Canvas* canvas() const;
    void SetCanvas(Canvas* canvas);

    // The first enabled collider of a visible object that contains the point.
    BoxCollider2D* OverlapPoint(Vec2 worldPoint) const;
    void RegisterCollider(BoxCollider2D* c) { colliders_.push_back(c); }

    // True while the scene tears down: components should not reach other components then.
    bool tearingDown() const { return tearingDown_; }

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
    void HierarchyChanged(GameObject* root);
    void Activate(GameObject* object);
    void Deactivate(GameObject* object);
    void RunStarts();
    void DestroyNow(GameObject* object);
    void Compact();

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Transform*> roots_;
    std::vector<Component*> components_; // creation order
    std::vector<GameObject*> pendingDestroy_;
    std::vector<BoxCollider2D*> colliders_;
    std::size_t liveObjects_ = 0;
    bool loading_ = false;
    bool tearingDown_ = false;
    bool componentsDirty_ = false;
    FrameClock clock_;
    Input input_;
    ScreenInfo screen_;
    RoutineScheduler routines_;
    TweenSystem tweens_;
    Ref<Camera> mainCamera_;
    Ref<Canvas> canvas_;
};

// ---- templates ----

template <class T>
T* Ref<T>::get() const {
    if (!scene_ || !scene_->IsAlive(id_)) return nullptr;
    return ptr_;
}

template <class T>
void Ref<T>::Reset(T* p) {
    ptr_ = p;
    if (!p) {
        scene_ = nullptr;
        id_ = {};
        return;
    }
    GameObject* o = p->gameObject();
    scene_ = &o->scene();
    id_ = o->id();
}

template <class T>
T* CloneMap::MapComponent(T* original) const {
    auto it = components.find(original);
    return it == components.end() ? original : static_cast<T*>(it->second);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children_)
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Scene::Instantiate(T* originalComponent, Vec3 position, Transform* parent) {
    GameObject* source = originalComponent->gameObject();
    std::size_t index = 0;
    for (; index < source->components().size(); ++index)
        if (source->components()[index].get() == originalComponent) break;
    GameObject* clone = Instantiate(source, position, parent);
    return static_cast<T*>(clone->components()[index].get());
}

} // namespace vx
