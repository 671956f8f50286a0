#pragma once
// The play button's slow pulse while it is shown. Hiding it lets a running tween finish where it would.

#include "engine/scene.h"

namespace vx {

class PlayButtonAnimation : public ComponentOf<PlayButtonAnimation> {
public:
    void OnEnable() override;
};

} // namespace vx
