#include "context/game_context.h"

#include <cassert>

namespace vx {

GameContext::GameContext(platform::Services& runServices, platform::BuildSettings buildSettings)
    : services(runServices), settings(std::move(buildSettings)), progress(runServices),
      analytics(runServices) {}

GameContext& ContextOf(const Scene& scene) {
    auto* context = static_cast<GameContext*>(scene.context());
    assert(context && "the scene has no GameContext: hand it one with Scene::SetContext before building it");
    return *context;
}

GameContext& ContextOf(const Component& component) {
    return ContextOf(component.scene());
}

bool ReducedMotion(const Scene& scene) {
    const auto* context = static_cast<const GameContext*>(scene.context());
    return context && context->switches.reducedMotion;
}

} // namespace vx
