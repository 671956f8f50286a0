/*
 * Moves a ball and swaps its picture through its game object; both moves share one glide and
 * differ only in duration.
 */
#include "core/ball_script.h"

namespace vx {

std::string_view BallTypeName(BallType type) {
    static constexpr std::string_view kNames[kBallTypeCount] = {
        "BluePlanet",  "BluePlanet2",  "BluePlanet3",  "GreenPlanet", "GreenPlanet2",
        "MixedPlanet", "MixedPlanet2", "OrangePlanet", "PinkPlanet",  "PurplePlanet",
        "RedPlanet",   "RedPlanet2",   "WhitePlanet",  "YellowPlanet"};
    auto i = static_cast<int>(type);
    // A value outside the enum, such as -1 or kBallTypeCount, gives "?" instead of indexing past
    // the table.
    return i >= 0 && i < kBallTypeCount ? kNames[i] : std::string_view("?");
}

void BallScript::Glide(Vec3 target, float seconds) {
    TweenSystem& tweens = scene().tweens();
    // Ends the object's earlier tweens first, so that two glides never pull it towards different
    // targets.
    tweens.Kill(gameObject());
    tweens.Move(gameObject(), target, seconds);
}

void BallScript::Move(Vec3 targetPos) {
    Glide(targetPos, 0.2f);
}
void BallScript::MoveToUp(Vec3 targetPos) {
    Glide(targetPos, 0.1f);
}

const Sprite& BallScript::GetSprite() const {
    // Static because the function returns a reference, which must outlive the call when there is
    // no renderer.
    static const Sprite kNone;
    auto* r = gameObject()->GetComponent<SpriteRenderer>();
    return r ? r->sprite : kNone;
}

void BallScript::SetSprite(const Sprite& sprite) {
    if (auto* r = gameObject()->GetComponent<SpriteRenderer>()) r->sprite = sprite;
}

} // namespace vx
