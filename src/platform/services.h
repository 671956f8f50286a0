#pragma once
// The platform services of one run: the run (a game session) owns them and hands them to its scene, through
// which the game reaches them; never through a host's headers, and never through anything of the process.

#include <filesystem>
#include <vector>

#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/calendar.h"
#include "platform/dependency_check.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/http.h"
#include "platform/key_value_store.h"
#include "platform/messaging.h"
#include "platform/notifications.h"
#include "platform/overlay.h"
#include "platform/pumped.h"
#include "platform/remote_config.h"
#include "platform/review.h"
#include "platform/web_view.h"

namespace vx::platform {

struct Services {
    KeyValueStore* store = nullptr;
    Device* device = nullptr;
    Audio* audio = nullptr; // none in headless runs: sounds are only recorded
    Notifications* notifications = nullptr;
    Haptics* haptics = nullptr;
    AdService* ads = nullptr;         // none: no advertisement ever loads
    OverlayStack* overlays = nullptr; // what local services draw above the game
    Review* review = nullptr;
    WebView* webView = nullptr;
    Http* http = nullptr;
    DependencyCheck* dependencies = nullptr; // none: the online services never start
    RemoteConfig* remoteConfig = nullptr;
    Messaging* messaging = nullptr;
    Analytics* analytics = nullptr;
    Calendar* calendar = nullptr; // none: the system's, in the local time zone
    std::vector<Pumped*> pumped;
    // The run's persistent data folder, for files of the game's own (cached pictures); empty: none.
    std::filesystem::path dataFolder;
};

// The services' store, or one that keeps nothing where there are no services or no store (a scene alone).
KeyValueStore& StoreOf(Services* services);
// Which day it is by the services' calendar, or by the system's where there is none.
int64_t TodayOf(Services* services);

} // namespace vx::platform
