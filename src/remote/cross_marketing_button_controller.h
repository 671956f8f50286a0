#pragma once
// One button of the cross-promotion strip: the promoted game's picture and name; a tap opens its store page.
// Showing and tapping are reported to the analytics service.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/sprite.h"
#include "engine/ui.h"

namespace vx {

class CrossMarketingButtonController : public ComponentOf<CrossMarketingButtonController> {
public:
    std::string MarketUrl;
    std::string AppName;
    int32_t Value = 0;
    std::shared_ptr<const PixelImage> pic;
    Ref<Image> image; // shows the picture; set in the template

    void Start() override;
    void RemapReferences(const CloneMap& map) override;
    void ButtonClick();

    // Store links open only as web pages or store pages: an address of another scheme could start anything.
    static bool OpensAsStoreLink(std::string_view url);
};

} // namespace vx
