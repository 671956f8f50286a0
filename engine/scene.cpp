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
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.z = -z;
    return r;
}

Affine Affine::Trs(Vec3 p, float rotationDegrees, Vec3 s) {
    Affine m;
    float cs = 1, sn = 0;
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
    Affine m = localMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    Affine pm = parent_->worldMatrix();
    Vec2 w = pm.Apply(localPosition_.xy());
    return {w.x, w.y, pm.z + localPosition_.z};
}

void Transform::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    Affine pm = parent_->worldMatrix();
    Vec2 l = pm.Inverse().Apply(world.xy());
    localPosition_ = {l.x, l.y, world.z - pm.z};
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    return s;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("engine: SetParent would make a cycle; ignored for " + owner_->name());
        return;
    }
    Vec3 world = position();
    Scene& scene = owner_->scene();
    auto& siblings = parent_ ? parent_->children_ : scene.roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = parent;
    (parent_ ? parent_->children_ : scene.roots_).push_back(this);
    if (worldPositionStays) SetPosition(world);
    scene.HierarchyChanged(owner_);
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->owner_->name() == name) return c;
    return nullptr;
}

std::size_t Transform::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : owner_->scene().roots_;
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetAsLastSibling() {
    auto& siblings = parent_ ? parent_->children_ : owner_->scene().roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
}

void Transform::SetAsFirstSibling() {
    auto& siblings = parent_ ? parent_->children_ : owner_->scene().roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.insert(siblings.begin(), this);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// ---- CloneMap ----

GameObject* CloneMap::Map(GameObject* original) const {
    auto it = objects.find(original);
    return it == objects.end() ? original : it->second;
}

// ---- Component ----

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Scene& s = scene();
    if (s.loading_ || !owner_->activeInHierarchy() || !awoken_) return;
    if (enabled && !enabledState_) {
        enabledState_ = true;
        OnEnable();
    } else if (!enabled && enabledState_) {
        enabledState_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_ || !owner_->activeInHierarchy() || owner_->destroyed()) {
        Log::Warning("engine: a routine cannot start on the hidden object " + (owner_ ? owner_->name() : std::string("?")));
        return {};
    }
    return scene().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { scene().routines().Stop(handle); }
void Component::StopAllRoutines() { scene().routines().StopAll(this); }

// ---- GameObject ----

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {
    transform_.owner_ = this;
}

GameObject::~GameObject() = default;

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    if (auto* r = dynamic_cast<RectTransform*>(raw)) rect_ = r;
    components_.push_back(std::move(c));
    scene_->ComponentAdded(raw);
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    scene_->HierarchyChanged(this);
}

// ---- Scene ----

Scene::Scene() : routines_(clock_), tweens_(*this) {}

Scene::~Scene() {
    tearingDown_ = true;
    for (Transform* r : std::vector<Transform*>(roots_)) Destroy(r->gameObject());
    FlushDestroyed();
}

GameObject* Scene::NewObject(std::string name) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object.reset(new GameObject(this, std::move(name)));
    slot.object->id_ = {index, slot.generation};
    ++liveObjects_;
    return slot.object.get();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    GameObject* o = NewObject(std::move(name));
    Transform& t = o->transform_;
    t.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(&t);
    o->activeInHierarchy_ = !parent || parent->owner_->activeInHierarchy_;
    return o;
}

void Scene::ComponentAdded(Component* c) {
    components_.push_back(c);
    if (loading_ || !c->owner_->activeInHierarchy_) return;
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && c->owner_->activeInHierarchy_ && !c->enabledState_) {
        c->enabledState_ = true;
        c->OnEnable();
    }
}

GameObject* Scene::CloneTree(GameObject* original, Transform* parent, CloneMap& map) {
    GameObject* copy = NewObject(original->name_);
    map.objects[original] = copy;
    Transform& t = copy->transform_;
    t.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(&t);
    t.localPosition_ = original->transform_.localPosition_;
    t.localRotation_ = original->transform_.localRotation_;
    t.localScale_ = original->transform_.localScale_;
    copy->activeSelf_ = original->activeSelf_;
    copy->activeInHierarchy_ = false; // steps run once the whole tree exists
    for (const auto& c : original->components_) {
        std::unique_ptr<Component> cc = c->Clone();
        cc->owner_ = copy;
        map.components[c.get()] = cc.get();
        if (auto* r = dynamic_cast<RectTransform*>(cc.get())) copy->rect_ = r;
        copy->components_.push_back(std::move(cc));
    }
    for (Transform* child : original->transform_.children_) CloneTree(child->owner_, &t, map);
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
        for (Transform* c : o->transform_.children_) collect(c->owner_);
    };
    collect(root);
    for (GameObject* o : order)
        for (const auto& c : o->components_) c->RemapReferences(map);
    for (GameObject* o : order)
        for (const auto& c : o->components_) components_.push_back(c.get());
    root->activeInHierarchy_ = false;
    HierarchyChanged(root);
    return root;
}

GameObject* Scene::Instantiate(GameObject* original, Vec3 position, Transform* parent) {
    GameObject* root = Instantiate(original, parent);
    if (!root) return nullptr;
    root->transform_.localRotation_ = 0;
    root->transform_.SetPosition(position);
    return root;
}

// Recomputes activeInHierarchy below `root` and runs the steps of every object whose visibility changed.
void Scene::HierarchyChanged(GameObject* root) {
    std::vector<std::pair<GameObject*, bool>> changed;
    std::function<void(GameObject*, bool)> walk = [&](GameObject* o, bool parentActive) {
        bool now = parentActive && o->activeSelf_ && !o->pendingDestroy_;
        if (now != o->activeInHierarchy_) {
            o->activeInHierarchy_ = now;
            changed.emplace_back(o, now);
        }
        for (Transform* c : o->transform_.children_) walk(c->owner_, now);
    };
    Transform* p = root->transform_.parent_;
    walk(root, !p || p->owner_->activeInHierarchy_);
    if (loading_) return;
    // Hidden objects first lose their routines, in the order found.
    for (auto& [o, active] : changed) {
        if (active) Activate(o);
        else Deactivate(o);
    }
}

void Scene::Activate(GameObject* o) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (!o->activeInHierarchy_) return; // a step hid it again
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && !c->enabledState_ && o->activeInHierarchy_) {
            c->enabledState_ = true;
            c->OnEnable();
        }
    }
}

void Scene::Deactivate(GameObject* o) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        routines_.StopAll(c);
        if (c->enabledState_) {
            c->enabledState_ = false;
            c->OnDisable();
        }
    }
}

void Scene::FinishLoading() {
    loading_ = false;
    // Creation steps in creation order; components made by these steps run theirs as they are added.
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->awoken_ || !c->owner_->activeInHierarchy_ || c->owner_->pendingDestroy_) continue;
        c->awoken_ = true;
        c->Awake();
        if (c->enabled_ && c->owner_->activeInHierarchy_ && !c->enabledState_) {
            c->enabledState_ = true;
            c->OnEnable();
        }
    }
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        o->pendingDestroy_ = true;
        for (Transform* c : o->transform_.children_) mark(c->owner_);
    };
    mark(object);
    pendingDestroy_.push_back(object);
}

void Scene::DestroyNow(GameObject* o) {
    // Children first go with their parent: depth-first, parents before children, as the steps are told.
    std::vector<GameObject*> order;
    std::function<void(GameObject*)> collect = [&](GameObject* x) {
        order.push_back(x);
        for (Transform* c : x->transform_.children_) collect(c->owner_);
    };
    collect(o);
    for (GameObject* x : order) {
        bool wasActive = x->activeInHierarchy_;
        x->activeInHierarchy_ = false;
        for (const auto& c : x->components_) {
            routines_.StopAll(c.get());
            if (wasActive && c->enabledState_) {
                c->enabledState_ = false;
                c->OnDisable();
            }
        }
        for (const auto& c : x->components_)
            if (c->awoken_) c->OnDestroy();
        tweens_.Kill(x);
    }
    // Unlink the root, then free every slot.
    Transform* p = o->transform_.parent_;
    auto& siblings = p ? p->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &o->transform_), siblings.end());
    for (GameObject* x : order) {
        for (const auto& c : x->components_) {
            if (auto* col = dynamic_cast<BoxCollider2D*>(c.get()))
                colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), col), colliders_.end());
        }
        componentsDirty_ = true;
        Slot& slot = slots_[x->id_.index];
        ++slot.generation;
        freeSlots_.push_back(x->id_.index);
        --liveObjects_;
        auto dead = std::move(slot.object);
        for (auto& c : dead->components_)
            components_.erase(std::remove(components_.begin(), components_.end(), c.get()), components_.end());
    }
}

void Scene::FlushDestroyed() {
    // Destroy steps may destroy more objects; keep going until none is pending. A child already taken with its
    // parent reads as dead here and is skipped.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        std::vector<ObjectId> ids;
        ids.reserve(batch.size());
        for (GameObject* o : batch) ids.push_back(o->id_);
        for (ObjectId id : ids)
            if (GameObject* o = Get(id)) DestroyNow(o);
    }
}

GameObject* Scene::Find(std::string_view name) const {
    GameObject* hidden = nullptr;
    for (const Slot& s : slots_) {
        GameObject* o = s.object.get();
        if (!o || o->pendingDestroy_ || o->name_ != name) continue;
        if (o->activeInHierarchy_) return o;
        if (!hidden) hidden = o;
    }
    return hidden;
}

std::vector<GameObject*> Scene::FindAll(std::string_view name) const {
    std::vector<GameObject*> out;
    for (const Slot& s : slots_)
        if (s.object && !s.object->pendingDestroy_ && s.object->name_ == name) out.push_back(s.object.get());
    return out;
}

std::size_t Scene::CountNamed(std::string_view name) const {
    std::size_t n = 0;
    for (const Slot& s : slots_)
        if (s.object && !s.object->pendingDestroy_ && s.object->name_ == name) ++n;
    return n;
}

Camera* Scene::mainCamera() const { return mainCamera_.get(); }
void Scene::SetMainCamera(Camera* camera) { mainCamera_ = camera; }
Canvas* Scene::canvas() const { return canvas_.get(); }
void Scene::SetCanvas(Canvas* canvas) { canvas_ = canvas; }

BoxCollider2D* Scene::OverlapPoint(Vec2 worldPoint) const {
    for (BoxCollider2D* c : colliders_) {
        GameObject* o = c->gameObject();
        if (!c->enabled() || !o->activeInHierarchy_ || o->pendingDestroy_) continue;
        if (c->OverlapPoint(worldPoint)) return c;
    }
    return nullptr;
}

void Scene::RunStarts() {
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ || !c->awoken_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
        c->started_ = true;
        c->Start();
    }
}

void Scene::Step(float deltaTime, double realDeltaTime) {
    clock_.deltaTime = deltaTime;
    clock_.time += deltaTime;
    clock_.realtime += realDeltaTime;

    // Presses on the canvas go to the topmost button under the pointer; the raw press stays visible to every
    // component's frame step as well.
    if (input_.pointerUp) {
        UiHit down = RaycastUi(*this, input_.downPosition);
        UiHit up = RaycastUi(*this, input_.position);
        if (up.button && up.button == down.button && up.button->IsClickable()) up.button->Click();
    }

    RunStarts();
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->enabled_ && c->owner_->activeInHierarchy_ && !c->owner_->pendingDestroy_) c->Update();
    }
    routines_.Step();
    tweens_.Step(deltaTime, clock_.frameCount);
    n = components_.size();
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->enabled_ && c->owner_->activeInHierarchy_ && !c->owner_->pendingDestroy_)
            c->LateUpdate();
    }
    FlushDestroyed();
    input_.EndFrame();
    ++clock_.frameCount;
}

} // namespace vx
