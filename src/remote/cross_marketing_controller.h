#pragma once
// The cross-promotion document: read from the remote configuration when the online services say that their
// values are active, handed to the strip's listeners a second later, and kept in the store.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/listeners.h"
#include "engine/scene.h"
#include "platform/remote_config.h"

namespace vx {

// One promoted game.
struct CrossMarketingAd {
    bool Show = false;
    std::string Name; // shown on the button; names the cached picture's file and its store key
    std::string PicIOS;
    std::string PicAndroid;
    std::string IOS;
    std::string Android;
    int32_t SortValue = 0;
};

struct CrossMarketingAds {
    std::vector<CrossMarketingAd> Ads;
    bool Enable = false;
};

// The document read as the records above: members matched exactly, a missing member or one of another type
// takes its empty value, members the records do not declare are ignored. The JSON null is no record.
struct CrossMarketingParse {
    static constexpr std::size_t kMaxAds = 20; // more entries are dropped: each costs requests and a button

    bool ok = false;                      // false: the text is not a JSON object (or null)
    std::optional<CrossMarketingAds> ads; // none: the document is null
    std::string error;                    // why the text was rejected
    std::string warning;                  // what was read as empty or dropped; empty when nothing was
};
CrossMarketingParse ParseCrossMarketingAds(std::string_view json);

// A remote text as a log line may show it: on one line, at most `max` bytes.
std::string CrossMarketingLogText(std::string_view text, std::size_t max = 160);

// The listeners of the parsed document (nullptr: no record); a listener's callback goes with its object.
using onAdsFetched = Listeners<const CrossMarketingAds*>;

class CrossMarketingController : public ComponentOf<CrossMarketingController> {
public:
    static constexpr double kDeliveryDelaySeconds = 1;
    static constexpr const char* kStoreKey = "CrossMarketingController";
    static constexpr int kCacheExpirationSeconds = 1;

    std::string ConfigName = "CrossMarketing";
    onAdsFetched onAdsFetchedCallback;

    void Start() override;
    void OnEnable() override;

    void WriteValues();
    void JsonToInvoke(const std::string& json);
    // A fetch of this controller's own, ending in its WriteValues; the game leaves fetching to CloudManager.
    void AfterDependencies();

private:
    Routine DeliverLater();
    Routine WriteValuesLater();
    void FetchComplete(const platform::FetchTask& fetchTask);

    // The text read last, until its delivery: a strip hidden in the meantime delivers it when shown again.
    std::optional<std::string> _pending;
    RoutineHandle _delivery;
};

} // namespace vx
