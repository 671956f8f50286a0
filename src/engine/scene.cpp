/*
 * Keeps the object tree, runs the life steps of components and advances one frame at a time.
 * Objects live in numbered slots and are linked through their transforms; the scene's lists hold
 * raw pointers to components that the objects own. A change of visibility first updates the flags
 * of a whole subtree and then runs Awake, OnEnable or OnDisable, while Start waits for the next
 * RunStarts. Destroying only marks and queues: FlushDestroyed runs the final steps, and memory is
 * released after the lists have dropped their dead pointers. While the scene is loading, flags and
 * lists are kept up but steps are held back until FinishLoading.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "platform/log.h"

namespace vx {

// ---- Affine ----

Affine Affine::operator*(const Affine& o) const {
    // The right operand applies first, so parent * child maps child space to the parent's space.
    // With a parent at x 10 scaled by 2 and a child at x 3, tx is 2 * 3 + 10 = 16. Depth is simply
    // added and takes no part in rotation or scale.
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.z = z + o.z;
    return r;
}

Affine Affine::Inverse() const {
    float det = a * d - b * c;
    Affine r;
    // A matrix flattened by a zero scale cannot be inverted; only its translation is undone then,
    // which avoids dividing by almost zero.
    if (std::fabs(det) < 1e-12f) {
        r.tx = -tx;
        r.ty = -ty;
        r.z = -z;
        return r;
    }
    float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The offset has to pass through the inverted scale and rotation. For scale 2 and tx 10 it
    // becomes -(0.5 * 10) = -5, so x 16 maps back to 16 * 0.5 - 5 = 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.z = -z;
    return r;
}

Affine Affine::Trs(Vec3 p, float rotationDegrees, Vec3 s) {
    Affine m;
    float cs = 1, sn = 0;
    // Without rotation the cosine and sine stay exactly 1 and 0, and the trigonometry is skipped.
    if (rotationDegrees != 0) {
        float rad = rotationDegrees * std::numbers::pi_v<float> / 180.0f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    m.a = cs * s.x;
    m.b = sn * s.x;
    m.c = -sn * s.y;
    m.d = cs * s.y;
    m.tx = p.x;
    m.ty = p.y;
    m.z = p.z;
    return m;
}

// ---- Transform ----

Affine Transform::worldMatrix() const {
    // Goes from the object up to its root, putting each ancestor on the left. Nothing is cached,
    // so the cost grows with depth and the result always reflects the current local values.
    Affine m = localMatrix();
    for (const Transform* p = _parent; p; p = p->_parent)
        m = p->localMatrix() * m;
    return m;
}

void Scene::DrawAhead(GameObject* root, bool wanted) {
    // Removing the object before adding it keeps it in the list at most once; expired references
    // are dropped on the same pass.
    std::erase_if(_drawAhead, [root](const Ref<GameObject>& r) { return !r || r.get() == root; });
    if (wanted && root) _drawAhead.push_back(root);
}

Vec3 Transform::drawnPosition() const {
    Affine m = drawnLocalMatrix();
    for (const Transform* p = _parent; p; p = p->_parent)
        m = p->drawnLocalMatrix() * m;
    return {m.tx, m.ty, m.z};
}

Vec3 Transform::position() const {
    if (!_parent) return _localPosition;
    // An object's own scale and rotation do not move its origin, so the parent's matrix is enough.
    Affine pm = _parent->worldMatrix();
    Vec2 w = pm.Apply(_localPosition.xy());
    return {w.x, w.y, pm.z + _localPosition.z};
}

float Transform::rotation() const {
    // Degrees are summed and not wrapped: 200 under a parent at 200 gives 400.
    float r = _localRotation;
    for (const Transform* p = _parent; p; p = p->_parent)
        r += p->_localRotation;
    return r;
}

void Transform::SetRotation(float degrees) {
    _localRotation = degrees - (_parent ? _parent->rotation() : 0.0f);
}

void Transform::SetPosition(Vec3 world) {
    if (!_parent) {
        _localPosition = world;
        return;
    }
    // Inverse of position(): the world point is taken into the parent's space and the parent's
    // depth is subtracted. Under a parent of zero scale, Inverse undoes only the translation, so
    // the object does not land on the requested point.
    Affine pm = _parent->worldMatrix();
    Vec2 l = pm.Inverse().Apply(world.xy());
    _localPosition = {l.x, l.y, world.z - pm.z};
}

Vec3 Transform::lossyScale() const {
    // Multiplies the scales axis by axis and ignores rotation between the levels, so it is exact
    // only where no rotated level mixes the axes.
    Vec3 s = _localScale;
    for (const Transform* p = _parent; p; p = p->_parent)
        s = {s.x * p->_localScale.x, s.y * p->_localScale.y, s.z * p->_localScale.z};
    return s;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) return;
    // A cycle would make the walks up through the parents endless, so the old link is kept.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("engine: SetParent would make a cycle; ignored for " + _owner->name());
        return;
    }
    // Has to be read while the old parent is still linked. Only the position can be preserved; the
    // local rotation and scale carry over unchanged and act under the new parent.
    Vec3 world = position();
    Scene& scene = _owner->scene();
    auto& siblings = _parent ? _parent->_children : scene._roots;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = parent;
    (_parent ? _parent->_children : scene._roots).push_back(this);
    if (worldPositionStays) SetPosition(world);
    // The new parent may be hidden or visible where the old one was not, so the subtree's
    // visibility is worked out again.
    scene.HierarchyChanged(_owner);
}

Transform* Transform::Find(std::string_view name) const {
    // Looks at direct children only, hidden ones included, and returns the first match in sibling
    // order.
    for (Transform* c : _children)
        if (c->_owner->name() == name) return c;
    return nullptr;
}

std::size_t Transform::siblingIndex() const {
    const auto& siblings = _parent ? _parent->_children : _owner->scene()._roots;
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetAsLastSibling() {
    auto& siblings = _parent ? _parent->_children : _owner->scene()._roots;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
}

void Transform::SetAsFirstSibling() {
    auto& siblings = _parent ? _parent->_children : _owner->scene()._roots;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.insert(siblings.begin(), this);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

// ---- CloneMap ----

GameObject* CloneMap::Map(GameObject* original) const {
    // An object outside the cloned tree maps to itself, so a copy goes on sharing what its
    // template referred to elsewhere.
    auto it = objects.find(original);
    return it == objects.end() ? original : it->second;
}

// ---- Component ----

Transform& Component::transform() const {
    return _owner->transform();
}
Scene& Component::scene() const {
    return _owner->scene();
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _owner && _owner->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    Scene& s = scene();
    // Only the flag changes while loading, while hidden or before Awake; FinishLoading or Activate
    // reads it later. _enabledState records whether OnEnable has run without its OnDisable, which
    // keeps the two calls paired. Disabling does not stop the component's routines; hiding the
    // object does.
    if (s._loading || !_owner->activeInHierarchy() || !_awoken) return;
    if (enabled && !_enabledState) {
        _enabledState = true;
        OnEnable();
    } else if (!enabled && _enabledState) {
        _enabledState = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Hiding is what ends routines, so one started on an already hidden object would miss that
    // moment.
    if (!_owner || !_owner->activeInHierarchy() || _owner->destroyed()) {
        Log::Warning("engine: a routine cannot start on the hidden object " +
                     (_owner ? _owner->name() : std::string("?")));
        return {};
    }
    return scene().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    scene().routines().Stop(handle);
}
// ---- GameObject ----

GameObject::GameObject(Scene* scene, std::string name) : _scene(scene), _name(std::move(name)) {
    _transform._owner = this;
}

GameObject::~GameObject() = default;

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    // The owner and the cached rect must be in place before ComponentAdded, which may call Awake
    // and OnEnable straight away.
    c->_owner = this;
    Component* raw = c.get();
    if (auto* r = dynamic_cast<RectTransform*>(raw)) _rect = r;
    _components.push_back(std::move(c));
    _scene->ComponentAdded(raw);
}

void GameObject::SetActive(bool active) {
    // Changes only the object's own flag; below a hidden parent it stays hidden and no step runs
    // until the parent is shown.
    if (active == _activeSelf) return;
    _activeSelf = active;
    _scene->HierarchyChanged(this);
}

// ---- Scene ----

namespace {

// The scenes alive now (one, or a test's few): handles find theirs here by number.
std::vector<Scene*>& LiveScenes() {
    // Built on first use inside the Scene constructor, so it also outlives a scene with static
    // storage.
    static std::vector<Scene*> scenes;
    return scenes;
}
uint32_t lastSerial = 0;

} // namespace

// Serials start at 1, which leaves 0 to mean no scene in Live.
Scene::Scene() : _serial(++lastSerial), _routines(_clock), _tweens(*this) {
    LiveScenes().push_back(this);
}

Scene::~Scene() {
    // The flush runs OnDisable and OnDestroy while the scene's members still exist. The scene
    // leaves the live list only afterwards, so Live still finds it during those steps.
    _tearingDown = true;
    for (Transform* r : std::vector<Transform*>(_roots))
        Destroy(r->gameObject());
    FlushDestroyed();
    std::erase(LiveScenes(), this);
}

Scene* Scene::Live(uint32_t serial) {
    if (serial == 0) return nullptr;
    for (Scene* s : LiveScenes())
        if (s->_serial == serial) return s;
    return nullptr;
}

GameObject* Scene::NewObject(std::string name) {
    uint32_t index;
    // Freed slots are reused, last freed first. The id pairs the index with the slot's generation,
    // so a new object in an old slot does not share the former one's id.
    if (!_freeSlots.empty()) {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& slot = _slots[index];
    slot.object.reset(new GameObject(this, std::move(name)));
    slot.object->_id = {index, slot.generation};
    ++_liveObjects;
    return slot.object.get();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    GameObject* o = NewObject(std::move(name));
    Transform& t = o->_transform;
    t._parent = parent;
    (parent ? parent->_children : _roots).push_back(&t);
    // Set directly, without HierarchyChanged: the object has no components yet, so there are no
    // steps to run.
    o->_activeInHierarchy = !parent || parent->_owner->_activeInHierarchy;
    return o;
}

void Scene::Track(Component* c) {
    _components.push_back(c);
    // Each component is listed only for the frame steps its mask names, so the passes in Step skip
    // those without one.
    unsigned mask = c->StepMask();
    if (mask & Component::kStepUpdate) _updaters.push_back(c);
    if (mask & Component::kStepLateUpdate) _lateUpdaters.push_back(c);
    if (mask & Component::kStepEarlyUpdate) _earlyUpdaters.push_back(c);
}

void Scene::Woke(Component* c) {
    // Set before the caller runs Awake, so that a step which hides and shows the object again
    // cannot wake the component twice.
    c->_awoken = true;
    _pendingStart.push_back(c);
}

void Scene::ComponentAdded(Component* c) {
    Track(c);
    // A component added during loading or on a hidden object is only tracked; FinishLoading or
    // Activate wakes it.
    if (_loading || !c->_owner->_activeInHierarchy) return;
    Woke(c);
    c->Awake();
    // Awake may have disabled the component, hidden its object or already led to OnEnable, so all
    // three are checked again.
    if (c->_enabled && c->_owner->_activeInHierarchy && !c->_enabledState) {
        c->_enabledState = true;
        c->OnEnable();
    }
}

GameObject* Scene::CloneTree(GameObject* original, Transform* parent, CloneMap& map) {
    GameObject* copy = NewObject(original->_name);
    // Both maps must cover the whole tree before references are remapped, since a component may
    // point to an object that is cloned later.
    map.objects[original] = copy;
    Transform& t = copy->_transform;
    t._parent = parent;
    (parent ? parent->_children : _roots).push_back(&t);
    t._localPosition = original->_transform._localPosition;
    t._localRotation = original->_transform._localRotation;
    t._localScale = original->_transform._localScale;
    copy->_activeSelf = original->_activeSelf;
    copy->_activeInHierarchy = false; // steps run once the whole tree exists
    for (const auto& c : original->_components) {
        std::unique_ptr<Component> cc = c->Clone();
        cc->_owner = copy;
        map.components[c.get()] = cc.get();
        if (auto* r = dynamic_cast<RectTransform*>(cc.get())) copy->_rect = r;
        copy->_components.push_back(std::move(cc));
    }
    for (Transform* child : original->_transform._children)
        CloneTree(child->_owner, &t, map);
    return copy;
}

GameObject* Scene::Instantiate(GameObject* original, Transform* parent) {
    if (!original) {
        Log::Error("engine: Instantiate of an empty template");
        return nullptr;
    }
    CloneMap map;
    GameObject* root = CloneTree(original, parent, map);
    std::vector<GameObject*> order;
    order.reserve(map.objects.size());
    // Creation order of the copies follows the template's depth-first order.
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        order.push_back(o);
        for (Transform* c : o->_transform._children)
            collect(c->_owner);
    };
    collect(root);
    // Remapping comes before tracking and before the first step, so Awake already sees references
    // to the copies and not to the template's parts.
    for (GameObject* o : order)
        for (const auto& c : o->_components)
            c->RemapReferences(map);
    for (GameObject* o : order)
        for (const auto& c : o->_components)
            Track(c.get());
    // All copies start as hidden, so HierarchyChanged sees each one that should be visible as
    // changed and runs its Awake and OnEnable. Copies that stay hidden are not woken until they
    // are first shown.
    root->_activeInHierarchy = false;
    HierarchyChanged(root);
    return root;
}

GameObject* Scene::Instantiate(GameObject* original, Vec3 position, Transform* parent) {
    GameObject* root = Instantiate(original, parent);
    if (!root) return nullptr;
    // For a visible copy outside loading, Awake and OnEnable have already run at the template's
    // local position by now; Start comes later and sees the position set here.
    root->_transform._localRotation = 0;
    root->_transform.SetPosition(position);
    return root;
}

// Recomputes activeInHierarchy below `root` and runs the steps of every object whose visibility changed.
void Scene::HierarchyChanged(GameObject* root) {
    // The flags of the whole subtree are settled before any step runs, so a step sees consistent
    // visibility everywhere. The object pointers stay valid meanwhile because Destroy only queues.
    std::vector<std::pair<GameObject*, bool>> changed;
    std::function<void(GameObject*, bool)> walk = [&](GameObject* o, bool parentActive) {
        bool now = parentActive && o->_activeSelf && !o->_pendingDestroy;
        if (now != o->_activeInHierarchy) {
            o->_activeInHierarchy = now;
            changed.emplace_back(o, now);
        }
        for (Transform* c : o->_transform._children)
            walk(c->_owner, now);
    };
    Transform* p = root->_transform._parent;
    walk(root, !p || p->_owner->_activeInHierarchy);
    if (_loading) return;
    // Hidden objects first lose their routines, in the order found.
    for (auto& [o, active] : changed) {
        if (active)
            Activate(o);
        else
            Deactivate(o);
    }
}

void Scene::Activate(GameObject* o) {
    // Walks by index because Awake or OnEnable may add components to this object and make the
    // vector reallocate. Those added are usually awake already, and _awoken keeps them from waking
    // again.
    for (std::size_t i = 0; i < o->_components.size(); ++i) {
        Component* c = o->_components[i].get();
        if (!o->_activeInHierarchy) return; // a step hid it again
        if (c->_doomed) continue;
        if (!c->_awoken) {
            Woke(c);
            c->Awake();
        }
        if (c->_enabled && !c->_enabledState && o->_activeInHierarchy) {
            c->_enabledState = true;
            c->OnEnable();
        }
    }
}

void Scene::Deactivate(GameObject* o) {
    for (std::size_t i = 0; i < o->_components.size(); ++i) {
        Component* c = o->_components[i].get();
        // Routines end even for a disabled component, and before OnDisable, so one started earlier
        // cannot run on a hidden object. Showing the object again does not bring them back.
        _routines.StopAll(c);
        if (c->_enabledState) {
            c->_enabledState = false;
            c->OnDisable();
        }
    }
}

void Scene::FinishLoading() {
    _loading = false;
    // Creation steps in creation order; components made by these steps run theirs as they are added.
    std::size_t n = _components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        if (c->_awoken || c->_doomed || !c->_owner->_activeInHierarchy || c->_owner->_pendingDestroy)
            continue;
        Woke(c);
        c->Awake();
        if (c->_enabled && c->_owner->_activeInHierarchy && !c->_enabledState) {
            c->_enabledState = true;
            c->OnEnable();
        }
    }
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->_pendingDestroy) return;
    // The whole subtree is marked at once, so searches and frame steps skip it from now on, but
    // only its top is queued. OnDisable and OnDestroy wait for FlushDestroyed.
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        o->_pendingDestroy = true;
        for (Transform* c : o->_transform._children)
            mark(c->_owner);
    };
    mark(object);
    _pendingDestroy.push_back(object);
}

void Scene::Destroy(Component* c) {
    // A component whose object is already going needs no entry of its own, since it is torn down
    // with the object.
    if (!c || c->_doomed || c->_dead || c->_owner->_pendingDestroy) return;
    c->_doomed = true;
    _pendingComponentDestroy.push_back(c);
}

void Scene::DestroyNow(Component* c) {
    GameObject* o = c->_owner;
    _routines.StopAll(c);
    if (c->_enabledState) {
        c->_enabledState = false;
        c->OnDisable();
    }
    // OnDestroy is paired with Awake: a component that was never shown gets neither.
    if (c->_awoken) c->OnDestroy();
    c->_dead = true;
    if (o->_rect == c) o->_rect = nullptr;
    auto it = std::find_if(o->_components.begin(), o->_components.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    if (it != o->_components.end()) {
        // The object keeps ownership, so the scene's lists can still read _dead through their raw
        // pointers until Compact removes them.
        o->_destroyedComponents.push_back(std::move(*it));
        o->_components.erase(it);
    }
    _componentsDied = true;
}

void Scene::DestroyNow(GameObject* o) {
    // Children first go with their parent: depth-first, parents before children, as the steps are told.
    std::vector<GameObject*> order;
    std::function<void(GameObject*)> collect = [&](GameObject* x) {
        order.push_back(x);
        for (Transform* c : x->_transform._children)
            collect(c->_owner);
    };
    collect(o);
    for (GameObject* x : order) {
        bool wasActive = x->_activeInHierarchy;
        // Cleared before the steps, so that isActiveAndEnabled is already false inside OnDisable.
        x->_activeInHierarchy = false;
        for (const auto& c : x->_components) {
            _routines.StopAll(c.get());
            if (wasActive && c->_enabledState) {
                c->_enabledState = false;
                c->OnDisable();
            }
        }
        // A separate pass, so all components of the object are disabled before the first of them
        // gets OnDestroy.
        for (const auto& c : x->_components)
            if (c->_awoken) c->OnDestroy();
        _tweens.Kill(x);
    }
    // Unlink the root, then free every slot.
    Transform* p = o->_transform._parent;
    auto& siblings = p ? p->_children : _roots;
    // Only the top is unlinked; the links inside the subtree go away together with its objects.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &o->_transform), siblings.end());
    for (GameObject* x : order) {
        for (const auto& c : x->_components)
            c->_dead = true;
        Slot& slot = _slots[x->_id.index];
        // Makes old ids stale: after the object with index 3 and generation 1 is freed, the next
        // one there gets 3 and 2.
        ++slot.generation;
        _freeSlots.push_back(x->_id.index);
        --_liveObjects;
        // Kept until the scene's lists have let go of its components.
        _graveyard.push_back(std::move(slot.object));
    }
}

void Scene::Compact() {
    auto dead = [](const Component* c) { return c->_dead; };
    // The lists are cleaned before the graveyard is emptied, because the test reads _dead from
    // components that the graveyard still owns.
    for (auto* list : {&_components, &_updaters, &_lateUpdaters, &_earlyUpdaters, &_pendingStart})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    _colliders.erase(
        std::remove_if(_colliders.begin(), _colliders.end(), [](const BoxCollider2D* c) { return c->_dead; }),
        _colliders.end());
    _graveyard.clear();
    _componentsDied = false;
}

void Scene::FlushDestroyed() {
    // Destroy steps may destroy more objects; keep going until none is pending. A child already taken with
    // its parent reads as dead here and is skipped, and so is a component whose object goes as well.
    while (!_pendingDestroy.empty() || !_pendingComponentDestroy.empty()) {
        // The queues are swapped out before use, since OnDisable and OnDestroy may add to them;
        // such additions are handled in the next round of the loop.
        std::vector<Component*> components;
        components.swap(_pendingComponentDestroy);
        for (Component* c : components)
            if (!c->_dead && !c->_owner->_pendingDestroy) DestroyNow(c);
        std::vector<GameObject*> batch;
        batch.swap(_pendingDestroy);
        // Ids are noted before the first teardown, so an object taken by an earlier entry of the
        // batch is no longer found and is not destroyed twice.
        std::vector<ObjectId> ids;
        ids.reserve(batch.size());
        for (GameObject* o : batch)
            ids.push_back(o->_id);
        for (ObjectId id : ids)
            if (GameObject* o = Get(id)) DestroyNow(o);
    }
    if (!_graveyard.empty() || _componentsDied) Compact();
}

GameObject* Scene::Find(std::string_view name) const {
    // A visible object wins over a hidden one that comes earlier. Otherwise slot order decides,
    // which differs from creation order once slots are reused.
    GameObject* hidden = nullptr;
    for (const Slot& s : _slots) {
        GameObject* o = s.object.get();
        if (!o || o->_pendingDestroy || o->_name != name) continue;
        if (o->_activeInHierarchy) return o;
        if (!hidden) hidden = o;
    }
    return hidden;
}

std::vector<GameObject*> Scene::FindAll(std::string_view name) const {
    std::vector<GameObject*> out;
    for (const Slot& s : _slots)
        if (s.object && !s.object->_pendingDestroy && s.object->_name == name) out.push_back(s.object.get());
    return out;
}

std::size_t Scene::CountNamed(std::string_view name) const {
    std::size_t n = 0;
    for (const Slot& s : _slots)
        if (s.object && !s.object->_pendingDestroy && s.object->_name == name) ++n;
    return n;
}

Camera* Scene::mainCamera() const {
    return _mainCamera.get();
}
void Scene::SetMainCamera(Camera* camera) {
    _mainCamera = camera;
}
Canvas* Scene::canvas() const {
    return _canvas.get();
}
void Scene::SetCanvas(Canvas* canvas) {
    _canvas = canvas;
}

BoxCollider2D* Scene::OverlapPoint(Vec2 worldPoint) const {
    // The first match in the list wins; depth and drawing order play no part when colliders
    // overlap.
    for (BoxCollider2D* c : _colliders) {
        GameObject* o = c->gameObject();
        if (!c->enabled() || !o->_activeInHierarchy || o->_pendingDestroy) continue;
        if (c->OverlapPoint(worldPoint)) return c;
    }
    return nullptr;
}

void Scene::RunStarts() {
    // Components that start now may wake others; those start next frame.
    std::size_t n = _pendingStart.size();
    bool anyStarted = false;
    for (std::size_t i = 0; i < n && i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i];
        // A component that is disabled or hidden now is passed over but stays queued, so its Start
        // comes in the first frame that finds it enabled and visible.
        if (c->_started || !c->_enabled || c->_doomed || !c->_owner->_activeInHierarchy ||
            c->_owner->_pendingDestroy)
            continue;
        c->_started = true;
        anyStarted = true;
        c->Start();
    }
    // Erased after the loop, so that the indices hold while Start is running.
    if (anyStarted)
        _pendingStart.erase(std::remove_if(_pendingStart.begin(), _pendingStart.end(),
                                           [](const Component* c) { return c->_started; }),
                            _pendingStart.end());
}

void Scene::Step(float deltaTime, double realDeltaTime) {
    _clock.inFrame = true;
    _clock.deltaTime = deltaTime;
    _clock.time += deltaTime;
    _clock.realtime += realDeltaTime;

    // Runs before RunStarts, so a component that starts in this frame gets its first Update now
    // but its first EarlyUpdate in the next frame.
    for (std::size_t i = 0, n = _earlyUpdaters.size(); i < n && i < _earlyUpdaters.size(); ++i) {
        Component* c = _earlyUpdaters[i];
        if (c->_started && c->_enabled && !c->_doomed && c->_owner->_activeInHierarchy &&
            !c->_owner->_pendingDestroy)
            c->EarlyUpdate();
    }
    // Presses on the canvas go to the topmost button under the pointer; the raw press stays visible to every
    // component's frame step as well, marked as the UI's when it went down on the canvas, so that the world
    // under a button (or under what a button's click just hid) does not take it too.
    if (_input.pointerDown) _input.downOverUi = RaycastUi(*this, _input.downPosition).graphic != nullptr;
    if (_input.pointerUp) {
        // A click needs press and release over the same button, so dragging off it cancels. Both
        // points are tested against the canvas as it stands at release.
        UiHit down = RaycastUi(*this, _input.downPosition);
        UiHit up = RaycastUi(*this, _input.position);
        if (up.button && up.button == down.button && up.button->IsClickable()) up.button->Click();
    }

    // Comes after the click, so what a button has just shown can start and update within the same
    // frame.
    RunStarts();
    // Counted after the starts, so components created by Start are included, while those added
    // during an Update wait for the next frame.
    std::size_t n = _updaters.size();
    for (std::size_t i = 0; i < n && i < _updaters.size(); ++i) {
        Component* c = _updaters[i];
        if (c->_started && c->_enabled && !c->_doomed && c->_owner->_activeInHierarchy &&
            !c->_owner->_pendingDestroy)
            c->Update();
    }
    // Routines and tweens run between Update and LateUpdate, so a late step sees the positions
    // they have set for this frame.
    _routines.Step();
    _tweens.Step(deltaTime, _clock.frameCount);
    n = _lateUpdaters.size();
    for (std::size_t i = 0; i < n && i < _lateUpdaters.size(); ++i) {
        Component* c = _lateUpdaters[i];
        if (c->_started && c->_enabled && !c->_doomed && c->_owner->_activeInHierarchy &&
            !c->_owner->_pendingDestroy)
            c->LateUpdate();
    }
    // Kept last, so that objects destroyed during the frame remain valid memory for the passes
    // above.
    FlushDestroyed();
    _input.EndFrame();
    // Raised only at the end, so all steps of one frame see the same count.
    ++_clock.frameCount;
    _clock.inFrame = false;
}

} // namespace vx
