#pragma once
// A chain of bones that lags behind the motion of its root, like a tail or a hanging string. The root bone
// drives the chain late in each frame; bones under it are found or added when the root starts.

#include <vector>

#include "engine/scene.h"

namespace vx {

// A rotation as a unit quaternion. The scene's transforms turn only about z, but the lag blends rotations the
// way a 3D engine would, so the motion keeps its character.
struct Rotation {
    float x = 0, y = 0, z = 0, w = 1;

    static Rotation AboutZ(float degrees);
    static Rotation Identity() { return {}; }
    // The shortest rotation that turns direction `from` into direction `to`; identity for a zero vector.
    static Rotation FromTo(Vec3 from, Vec3 to);
    float ZDegrees() const; // the angle about z, in (-360, 360]
    float Dot(const Rotation& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    bool DiffersFrom(const Rotation& o) const { return Dot(o) <= 0.999999f; }
    // Hamilton product: rotating by a * b is rotating by b, then by a.
    friend Rotation operator*(const Rotation& a, const Rotation& b);
};

// Component-wise blend, then normalised. A blend that cancels out (a rotation against its own negative) gives
// b.
Rotation Interpolate(const Rotation& a, const Rotation& b, float t);

class SwingBone : public ComponentOf<SwingBone> {
public:
    bool IsRoot = true;
    Transform* baseTransform = nullptr; // own transform while visible, none while hidden
    Vec3 m_LastPos{};
    Rotation m_LastRot{};
    std::vector<Ref<SwingBone>> m_Bones;
    float drag = 50;
    float angelDrag = 50;
    bool affectChild = true;
    Rotation m_InitRot{};
    Vec3 m_InitPos{};
    float m_LastTime = 0;
    float m_DeltaTime = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void CapturePose();
    void UpdateBone();
    void Rest();
};

} // namespace vx
