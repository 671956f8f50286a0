/*
 * Brings up the online services as a chain of callbacks that ends with remote values written into
 * the running game. Awake registers the component and starts the dependency check; a good result
 * subscribes to messaging and starts the fetch; a successful fetch is activated and a routine then
 * writes the values. Without a dependency check or a configuration service the chain stops with a
 * log line and the game keeps its own values, while missing messaging only skips the
 * subscriptions. The callbacks hold a Ref and resolve it when they run, so an answer that comes
 * after the component is gone is dropped.
 */
#include "remote/cloud_manager.h"

#include <chrono>
#include <limits>
#include <optional>
#include <utility>

#include "ads/ad_manager.h"
#include "context/game_context.h"
#include "platform/log.h"
#include "platform/services.h"
#include "shop/shop_controller.h"

namespace vx {

namespace {

platform::RemoteConfig* Config(const Component& c) {
    return ContextOf(c).services.remoteConfig;
}

// A remote text as a log line may show it: short, on one line.
std::string OneLine(const std::string& text, std::size_t max) {
    // The limit counts bytes. The cast to unsigned keeps bytes from 0x80 up, which are negative
    // where char is signed, from being taken for control characters.
    std::string out;
    for (char c : text.substr(0, max))
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    return text.size() > max ? out + "..." : out;
}

std::string Shown(const std::string& text) {
    return "\"" + OneLine(text, 40) + "\"";
}

// A key's integer; none, with a log line that ends in `fallback`, when the key is missing or holds no
// integer.
std::optional<int64_t> ReadInteger(platform::RemoteConfig* config, const std::string& key,
                                   const std::string& fallback) {
    // Without a service a default value goes through the same tests, so callers need no null check
    // of their own.
    const platform::ConfigValue value = config ? config->GetValue(key) : platform::ConfigValue{};
    if (!value.remote) {
        Log::Warning("remote config: no value for " + key + "; " + fallback);
        return std::nullopt;
    }
    if (!value.whole) {
        Log::Warning("remote config: " + key + " is not a whole number (" + Shown(value.text) + "); " +
                     fallback);
        return std::nullopt;
    }
    return value.whole;
}

// The remote price of an item; none when the document cannot give one. A price is read as a 64-bit integer:
// one that does not fit 32 bits, or a negative one, would wrap or pay the player, so the scene's price stays.
std::optional<int32_t> ReadPrice(platform::RemoteConfig* config, const std::string& name, int32_t current) {
    const std::string keeping = "keeping the price " + std::to_string(current);
    std::optional<int64_t> price = ReadInteger(config, name, keeping);
    if (!price) return std::nullopt;
    // The range is tested before narrowing: 4294967296 would become 0 in 32 bits and make the item
    // free. Both 0 and 2147483647 are accepted.
    if (*price < 0 || *price > std::numeric_limits<int32_t>::max()) {
        Log::Warning("remote config: the price " + std::to_string(*price) + " of " + name +
                     " is out of range; " + keeping);
        return std::nullopt;
    }
    return static_cast<int32_t>(*price);
}

// A switch is on when its value is not 0; the 64-bit value is tested, so that no large value reads as 0.
bool ReadSwitch(platform::RemoteConfig* config, const std::string& key) {
    std::optional<int64_t> value = ReadInteger(config, key, "taking it as 0");
    return value && *value != 0;
}

// The item's name is also its remote key, so renaming an item cuts it off from its remote price.
// Works for any item type with `name`, `price` and ChangeGoldText; empty references are skipped.
template <class Item> void WritePrices(platform::RemoteConfig* config, const std::vector<Ref<Item>>& items) {
    for (const Ref<Item>& ref : items) {
        Item* item = ref.get();
        if (!item) continue;
        if (std::optional<int32_t> price = ReadPrice(config, item->name, item->price)) {
            // The price and its label change together, so the player sees the amount the item now
            // holds.
            item->price = *price;
            item->ChangeGoldText(*price);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- start-up

void CloudManager::Awake() {
    // A component that wakes later leaves the registered one in place but still runs its own
    // start-up.
    if (GameContext& context = ContextOf(*this); !context.cloud) context.cloud = this;
    Initialize();
}

void CloudManager::OnDestroy() {
    // The messaging service outlives the scene; it must not call into a component that is gone.
    platform::Messaging* messaging = ContextOf(*this).services.messaging;
    // The tokens belong to the service that issued them, so they are handed back only if the
    // context still holds that same service.
    if (messaging && messaging == _messaging)
        for (platform::MessagingSubscription s : _subscriptions)
            messaging->Unsubscribe(s);
    _subscriptions.clear();
    _messaging = nullptr;
}

void CloudManager::Initialize() {
    platform::DependencyCheck* check = ContextOf(*this).services.dependencies;
    if (!check) {
        Log::Warning("cloud: this platform has no online services; the game runs on its own values");
        return;
    }
    Ref<CloudManager> self(this);
    check->CheckAndFixDependencies([self](platform::DependencyStatus status) {
        CloudManager* cloud = self.get();
        if (!cloud) return;
        // Any other status is logged and ends start-up here: no subscriptions and no fetch.
        if (status == platform::DependencyStatus::Available) {
            cloud->AfterDependencies();
            return;
        }
        Log::Error(std::string("Could not resolve all online-service dependencies: ") +
                   platform::DependencyStatusName(status));
    });
}

void CloudManager::AfterDependencies() {
    if (platform::Messaging* messaging = ContextOf(*this).services.messaging) {
        Ref<CloudManager> self(this);
        // Remembered so that OnDestroy can tell whether the context's service is the one these
        // subscriptions came from.
        _messaging = messaging;
        _subscriptions.push_back(messaging->SubscribeTokenReceived(
            [self](platform::Messaging& sender, const platform::TokenReceivedEventArgs& token) {
                if (CloudManager* cloud = self.get()) cloud->OnTokenReceived(sender, token);
            }));
        _subscriptions.push_back(messaging->SubscribeMessageReceived(
            [self](platform::Messaging& sender, const platform::MessageReceivedEventArgs& e) {
                if (CloudManager* cloud = self.get()) cloud->OnMessageReceived(sender, e);
            }));
    }
    // The fetch does not depend on messaging and starts with or without it.
    GetRemoteConfig();
}

// ---------------------------------------------------------------- remote configuration

platform::FetchTask CloudManager::GetRemoteConfig() {
    Log::Info("Fetching data...");
    platform::RemoteConfig* config = Config(*this);
    if (!config) {
        Log::Warning("cloud: no remote configuration service; the game runs on its own values");
        return {};
    }
    platform::FetchTask task = config->FetchAsync(std::chrono::seconds(kCacheExpirationSeconds));
    Ref<CloudManager> self(this);
    task.ContinueWith([self](const platform::FetchTask& t) {
        if (CloudManager* cloud = self.get()) cloud->FetchComplete(t);
    });
    return task;
}

bool ReportFetchAndActivate(const platform::FetchTask& fetchTask, platform::RemoteConfig* config) {
    // Canceled and faulted are tested before completed, so a task that reports both is logged by
    // its failure. This outcome is only logged; the service's own status below decides the result.
    if (fetchTask.IsCanceled())
        Log::Warning("Fetch canceled.");
    else if (fetchTask.IsFaulted())
        Log::Warning("Fetch encountered an error.");
    else if (fetchTask.IsCompleted())
        Log::Info("Fetch completed successfully!");

    if (!config) return false;
    const platform::ConfigInfo info = config->Info();
    switch (info.lastFetchStatus) {
    case platform::LastFetchStatus::Pending:
        Log::Info("Latest Fetch call still pending.");
        return false;
    case platform::LastFetchStatus::Failure:
        if (info.lastFetchFailureReason == platform::FetchFailureReason::Throttled)
            Log::Warning("Fetch throttled until " + platform::FormatUtc(info.throttledEndTime));
        else if (info.lastFetchFailureReason == platform::FetchFailureReason::Error)
            Log::Warning("Fetch failed for unknown reason");
        return false;
    case platform::LastFetchStatus::Success:
        // Activation comes before the true result, because callers take true as leave to read the
        // new values.
        config->Activate();
        Log::Info("Remote data loaded and ready (last fetch time " + platform::FormatUtc(info.fetchTime) +
                  ").");
        return true;
    }
    // Reached only by a status outside the three cases, which counts as not activated.
    return false;
}

void CloudManager::FetchComplete(const platform::FetchTask& fetchTask) {
    // The values are written only after an activation; otherwise prices and switches stay as they
    // were.
    if (ReportFetchAndActivate(fetchTask, Config(*this))) StartRoutine(WriteValuesLater());
}

// Puts the writing into a routine of its own, behind a zero-second wait, instead of doing it in
// the fetch callback.
Routine CloudManager::WriteValuesLater() {
    co_await Wait(0);
    WriteValues();
}

// Applies the activated values in a fixed order: prices, the gift switch, the listeners, then the
// other-games switch. A missing shop or ad manager skips only its own part, and the listeners are
// still told.
void CloudManager::WriteValues() {
    platform::RemoteConfig* config = Config(*this);
    if (ShopController* shop = ContextOf(*this).shop.get()) {
        WritePrices(config, shop->planetItems);
        WritePrices(config, shop->backgroundItems);
    }
    AdManager* ads = ContextOf(*this).ads.get();
    // Unlike a price, a switch that is missing or unreadable does not keep the scene's setting: it
    // is written as off.
    const bool freeRewards = ReadSwitch(config, kGiftRewardWithoutAdKey);
    if (ads) ads->canRewardWithoutAd = freeRewards;
    // Invoked after the gift switch is set, so a listener that looks at the ad manager finds the
    // new value. CrossMarketingController reads its document on this signal.
    crossMarketingDelegate.Invoke();

    const bool otherGames = ReadSwitch(config, kCanShowOtherGamesKey);
    otherGamesSwitch.Invoke(otherGames);
    // This only turns banners off. When the switch is 0, canShowBannerAd keeps whatever value it
    // had.
    if (otherGames && ads) {
        ads->canShowBannerAd = false;
        ads->HideBanner();
    }
}

// ---------------------------------------------------------------- messaging

void CloudManager::OnTokenReceived(platform::Messaging&, const platform::TokenReceivedEventArgs&) {
    // The token names this device to the publisher: it stays out of the log.
    Log::Info("Received a registration token for push messages.");
}

// Only the sender is logged, cut to 200 bytes; the message's content is not used.
void CloudManager::OnMessageReceived(platform::Messaging&, const platform::MessageReceivedEventArgs& e) {
    Log::Info("Received a new message from: " + OneLine(e.message.from, 200));
}

} // namespace vx
