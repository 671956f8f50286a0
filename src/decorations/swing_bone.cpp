/*
 * Makes a chain of bones trail behind its root by blending each bone's world rotation from last
 * frame's towards its resting one. Awake links the bones and captures their poses; LateUpdate
 * keeps each bone's frame time, but the root alone walks the chain, parent before child.
 * UpdateBone resets a bone to its pose, mixes in the lag and records m_LastRot and m_LastPos for
 * the next frame. Under reduced motion Rest takes its place and clears both.
 */
#include "decorations/swing_bone.h"
#include "context/game_context.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vx {

namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

bool Differs(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f;
}

Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot3(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float Length(Vec3 a) {
    return std::sqrt(Dot3(a, a));
}

// The negated test sends a NaN length to the fallback too, along with one near zero.
Rotation Normalised(Rotation r, const Rotation& fallback) {
    float n = std::sqrt(r.Dot(r));
    if (!(n > 1e-6f)) return fallback;
    return {r.x / n, r.y / n, r.z / n, r.w / n};
}

} // namespace

Rotation Rotation::AboutZ(float degrees) {
    float half = degrees * kRadians * 0.5f;
    return {0, 0, std::sin(half), std::cos(half)};
}

float Rotation::ZDegrees() const {
    // atan2 gives half the angle, up to 180 degrees either way, hence the doubled range: 270
    // degrees is stored as half 135 and comes back as 270. Any tilt in x and y is dropped.
    return 2.0f * std::atan2(z, w) / kRadians;
}

Rotation Rotation::FromTo(Vec3 from, Vec3 to) {
    float lf = Length(from), lt = Length(to);
    if (lf < 1e-12f || lt < 1e-12f) return {};
    Vec3 f = from * (1 / lf), t = to * (1 / lt);
    float c = Dot3(f, t);
    if (c < -0.999999f) {
        // Opposite directions: half a turn about any axis square to `from`; about z when it lies in the
        // plane.
        Vec3 axis = Vec3{0, 0, 1} - f * f.z;
        if (Length(axis) < 1e-6f) axis = Cross(f, {1, 0, 0});
        axis = axis * (1 / Length(axis));
        return {axis.x, axis.y, axis.z, 0};
    }
    // Sine times axis, with 1 + cosine as w, normalises to the half-angle form: x to y gives (0,
    // 0, 1, 1), then z = w = 0.707, a turn of 90 degrees.
    Vec3 axis = Cross(f, t);
    return Normalised({axis.x, axis.y, axis.z, 1 + c}, {});
}

Rotation operator*(const Rotation& a, const Rotation& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Rotation Interpolate(const Rotation& a, const Rotation& b, float t) {
    Rotation r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return Normalised(r, b);
}

void SwingBone::Awake() {
    // The pose is captured before the chain is built, so a bone added below captures its own at that moment.
    baseTransform = &transform();
    CapturePose();
    for (Transform* child : transform().children()) {
        SwingBone* bone = child->gameObject()->GetComponent<SwingBone>();
        if (!bone) {
            bone = child->gameObject()->AddComponent<SwingBone>();
            bone->drag = drag;
            bone->angelDrag = angelDrag;
        }
        // Keeps the child's own LateUpdate from driving it a second time.
        bone->IsRoot = false;
        m_Bones.emplace_back(bone);
    }
}

void SwingBone::CapturePose() {
    m_InitRot = Rotation::AboutZ(transform().localRotation());
    m_InitPos = transform().localPosition();
}

// The pose held when the bone is enabled again becomes its new resting pose.
void SwingBone::OnEnable() {
    baseTransform = &transform();
    CapturePose();
}

void SwingBone::OnDisable() {
    baseTransform = nullptr;
}

void SwingBone::LateUpdate() {
    auto now = static_cast<float>(scene().clock().realtime);
    if (m_LastTime != 0) m_DeltaTime = now - m_LastTime;
    m_LastTime = now;
    // Bones below the root need the time above as well: UpdateBone reads each bone's own
    // m_DeltaTime, and at 0 a bone would hold its last rotation.
    if (!IsRoot) return;
    if (ReducedMotion(*this))
        Rest();
    else
        UpdateBone();
}

// Calm: every bone at its resting pose, and no lag kept to swing from when motion comes back.
void SwingBone::Rest() {
    if (!baseTransform) return;
    Transform& t = *baseTransform;
    if (Rotation::AboutZ(t.localRotation()).DiffersFrom(m_InitRot)) t.SetLocalRotation(m_InitRot.ZDegrees());
    if (Differs(t.localPosition(), m_InitPos)) t.SetLocalPosition(m_InitPos);
    m_LastRot = Rotation::Identity();
    m_LastPos = {};
    for (Ref<SwingBone>& ref : m_Bones)
        if (SwingBone* bone = ref.get()) bone->Rest();
}

void SwingBone::UpdateBone() {
    if (!baseTransform) return; // hidden: its subtree rests too
    Transform& t = *baseTransform;
    if (Rotation::AboutZ(t.localRotation()).DiffersFrom(m_InitRot)) t.SetLocalRotation(m_InitRot.ZDegrees());

    Transform* parent = t.parent();
    Vec3 rest = m_InitPos;
    Vec3 parentPos{};
    if (parent) {
        Affine pm = parent->worldMatrix();
        Vec2 w = pm.Apply(m_InitPos.xy());
        rest = {w.x, w.y, pm.z + m_InitPos.z};
        parentPos = parent->position();
    }
    if (Differs(t.position(), rest)) t.SetPosition(rest);

    Rotation world = Rotation::AboutZ(t.rotation());
    // Identity stands for no history, as at the start and after Rest, so the pose is then taken
    // without a blend.
    if (Rotation::Identity().DiffersFrom(m_LastRot)) {
        // The weight is the share of the way covered this frame: angelDrag 50 at 0.01 seconds
        // gives 0.5, and from 0.02 seconds on the clamp holds it at 1, which leaves no lag here.
        world = Interpolate(m_LastRot, world, std::clamp(angelDrag * m_DeltaTime, 0.0f, 1.0f));
        t.SetRotation(world.ZDegrees());
    }
    if (m_LastRot.DiffersFrom(world)) {
        Vec3 position = t.position();
        if (Differs(m_LastPos, {}) && Differs(m_LastPos, position)) {
            // Turns the bone back by the angle its position moved around the parent since last
            // frame. The full lag goes into m_LastRot, while the rotation shown is already blended
            // towards `world`.
            Rotation lag = Rotation::FromTo(position - parentPos, m_LastPos - parentPos) * world;
            m_LastRot = lag;
            world = Interpolate(lag, world, std::clamp(drag * m_DeltaTime, 0.0f, 1.0f));
            t.SetRotation(world.ZDegrees());
        } else {
            m_LastRot = world;
        }
    }
    m_LastPos = t.position();

    // Children come last because their rest position is taken from this bone's finished world
    // matrix.
    for (Ref<SwingBone>& ref : m_Bones) {
        SwingBone* bone = ref.get();
        if (!bone) continue;
        if (affectChild) {
            bone->affectChild = affectChild;
            bone->drag = drag;
            bone->angelDrag = angelDrag;
        }
        bone->UpdateBone();
    }
}

} // namespace vx
