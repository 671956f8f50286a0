#pragma once
// The in-app page viewer for the privacy policy and the terms of use.

#include <string>

#include "engine/scene.h"

namespace vx {

class WebViewController : public ComponentOf<WebViewController> {
public:
    void OpenPage(const std::string& url, const std::string& title);
};

} // namespace vx
