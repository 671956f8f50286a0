#pragma once
// The online services, started once when the game starts: the dependency check, push messaging, and the
// remote configuration, whose values set the shop's prices, gifts without advertisements, the other-games
// area and the cross-promotion strip.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/listeners.h"
#include "engine/scene.h"
#include "platform/messaging.h"
#include "platform/remote_config.h"

namespace vx {

// The end of a remote-configuration fetch as both its users report it: the task's outcome, then the service's
// status, in the log's own words; on success the fetched values are activated. True when they were.
bool ReportFetchAndActivate(const platform::FetchTask& fetchTask, platform::RemoteConfig* config);

// The listeners told that remote values are active; a listener's callback goes with its object.
using CrossMarketingDelegate = Listeners<>;

class CloudManager : public ComponentOf<CloudManager> {
public:
    static constexpr int kCacheExpirationSeconds = 1;
    static constexpr const char* kGiftRewardWithoutAdKey = "GiftRewardWithoutAd";
    static constexpr const char* kCanShowOtherGamesKey = "CanShowOtherGames";

    CrossMarketingDelegate crossMarketingDelegate;
    // Told the remote switch CanShowOtherGames once the values are in: the cross-promotion strip shows or
    // hides.
    Listeners<bool> otherGamesSwitch;

    void Awake() override;
    void OnDestroy() override;

    void Initialize();
    void AfterDependencies();
    platform::FetchTask GetRemoteConfig();
    void FetchComplete(const platform::FetchTask& fetchTask);
    void WriteValues();

    void OnTokenReceived(platform::Messaging& sender, const platform::TokenReceivedEventArgs& token);
    void OnMessageReceived(platform::Messaging& sender, const platform::MessageReceivedEventArgs& e);

private:
    Routine WriteValuesLater();

    platform::Messaging* _messaging = nullptr; // the service subscribed to, if any
    std::vector<platform::MessagingSubscription> _subscriptions;
};

} // namespace vx
