/*
 * Dresses a button with a promoted game's picture and name, and on a tap asks the device to open
 * its store link. AppName and pic must be set before Start, which copies them into the button;
 * MarketUrl is read at the tap. Showing and tapping are both reported with the platform's name,
 * which is empty when there is no device service.
 */
#include "remote/cross_marketing_button_controller.h"

#include "context/analytics_events.h"
#include "context/game_context.h"
#include "platform/log.h"
#include "platform/services.h"
#include "remote/cross_marketing_controller.h"

namespace vx {

namespace {

std::string PlatformName(const Component& c) {
    platform::Device* device = ContextOf(c).services.device;
    return device ? device->PlatformName() : std::string();
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

bool CrossMarketingButtonController::OpensAsStoreLink(std::string_view url) {
    // One space, control character or DEL anywhere refuses the whole address.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    // The prefixes are 8 and 9 characters long, so a bare scheme with nothing after it is refused.
    return (StartsWithNoCase(url, "https://") && url.size() > 8) ||
           (StartsWithNoCase(url, "market://") && url.size() > 9);
}

void CrossMarketingButtonController::RemapReferences(const CloneMap& map) {
    // Points a cloned button at its own image instead of the template's.
    image = map.MapComponent(image.get());
}

void CrossMarketingButtonController::Start() {
    if (Image* img = image.get()) {
        img->sprite = {};
        img->sprite.pixels = pic; // the whole picture, centred
    }
    Ref<CrossMarketingButtonController> self(this);
    if (Button* button = gameObject()->GetComponentInChildren<Button>())
        button->AddListener([self] {
            if (CrossMarketingButtonController* b = self.get()) b->ButtonClick();
        });
    if (Text* label = gameObject()->GetComponentInChildren<Text>()) label->text = AppName;
    ContextOf(*this).analytics.CrossMarketingShow(PlatformName(*this), AppName);
}

void CrossMarketingButtonController::ButtonClick() {
    platform::Device* device = ContextOf(*this).services.device;
    if (!OpensAsStoreLink(MarketUrl))
        Log::Warning("cross-promotion: not opening " + CrossMarketingLogText(MarketUrl, 80) +
                     ": a store link is an https or market address");
    else if (!device || !device->OpenUrl(MarketUrl))
        Log::Warning("cross-promotion: could not open " + CrossMarketingLogText(MarketUrl, 80));
    // The tap is reported even when the link was refused or did not open.
    ContextOf(*this).analytics.CrossMarketingClick(PlatformName(*this), AppName);
}

} // namespace vx
