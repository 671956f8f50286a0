/*
 * Takes a JSON document of promoted games from the remote configuration and delivers it to the
 * strip's callback. A signal from CloudManager, or this component's own fetch, leads to
 * WriteValues, which parks the raw text in `_pending`; DeliverLater waits, takes the text and
 * passes it to JsonToInvoke for parsing, delivery and storing. A filled `_pending` means a
 * document not yet delivered, which lets OnEnable resume after the strip was hidden. Parsing is
 * lenient: a member of the wrong type becomes a warning, and only text that is not JSON, or not an
 * object or null, is an error.
 */
#include "remote/cross_marketing_controller.h"

#include <chrono>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "context/game_context.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/services.h"
#include "remote/cloud_manager.h"

namespace vx {

namespace {

using json = nlohmann::json;

// Reads one member into `out` when it holds the record's type; any other value leaves the empty value and
// is named in `wrong`.
class MemberReader {
public:
    // Keeps references to the object and to the list of wrong names, so both must outlive the
    // reader.
    MemberReader(const json& object, std::string where, std::vector<std::string>& wrong)
        : _object(object), _where(std::move(where)), _wrong(wrong) {}

    // No conversion is made: 1 or "true" is named as wrong and `out` keeps its value.
    void Read(const char* name, bool& out) {
        if (const json* v = Find(name)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                Wrong(name);
        }
    }
    void Read(const char* name, std::string& out) {
        if (const json* v = Find(name)) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                Wrong(name);
        }
    }
    void Read(const char* name, int32_t& out) {
        const json* v = Find(name);
        if (!v) return;
        // Unsigned is tested first because the library also counts unsigned numbers as integers,
        // and 18446744073709551615 read as a signed 64-bit value would turn into -1 and pass the
        // range test. 2147483648 is out of range and a fraction such as 1.5 matches neither
        // branch; both end in Wrong.
        if (v->is_number_unsigned()) {
            const uint64_t u = v->get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                out = static_cast<int32_t>(u);
                return;
            }
        } else if (v->is_number_integer()) {
            const int64_t i = v->get<int64_t>();
            if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
                out = static_cast<int32_t>(i);
                return;
            }
        }
        Wrong(name);
    }

private:
    // A member set to null counts as missing.
    const json* Find(const char* name) const {
        // The pointer leads into the document itself and is valid only while that document lives.
        auto it = _object.find(name);
        return it == _object.end() || it->is_null() ? nullptr : &*it;
    }
    void Wrong(const char* name) { _wrong.push_back(_where + name); }

    const json& _object;
    std::string _where;
    std::vector<std::string>& _wrong;
};

platform::RemoteConfig* Config(const Component& c) {
    return ContextOf(c).services.remoteConfig;
}

} // namespace

std::string CrossMarketingLogText(std::string_view text, std::size_t max) {
    std::string out;
    for (char c : text.substr(0, max))
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    // Text of exactly `max` bytes comes back without dots; longer text is cut to `max` bytes and
    // then gains three.
    return text.size() > max ? out + "..." : out;
}

// On failure `ok` stays false and `error` says why. On success `ok` is true, with `ads` empty for
// a JSON null and filled for an object, and `warning` names whatever was left out.
CrossMarketingParse ParseCrossMarketingAds(std::string_view text) {
    CrossMarketingParse result;
    const json doc = platform::ParseJson(text);
    // Broken text shows up as a discarded value, which must be ruled out before the document's
    // type is examined.
    if (doc.is_discarded()) {
        result.error = "not JSON";
        return result;
    }
    if (doc.is_null()) {
        result.ok = true;
        return result;
    }
    if (!doc.is_object()) {
        result.error = std::string("a JSON ") + doc.type_name() + " where an object belongs";
        return result;
    }
    std::vector<std::string> wrong;
    CrossMarketingAds ads;
    MemberReader(doc, "", wrong).Read("Enable", ads.Enable);
    // A missing or null list is no mistake and gives an empty one.
    if (auto it = doc.find("Ads"); it != doc.end() && !it->is_null()) {
        if (!it->is_array()) {
            wrong.push_back("Ads");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                // Tested before an entry is added, so a document with exactly kMaxAds entries ends
                // the loop without a warning.
                if (ads.Ads.size() == CrossMarketingParse::kMaxAds) {
                    result.warning = "the document has " + std::to_string(it->size()) +
                                     " entries; the first " + std::to_string(CrossMarketingParse::kMaxAds) +
                                     " are used";
                    break;
                }
                const json& entry = (*it)[i];
                const std::string where = "Ads[" + std::to_string(i) + "]";
                CrossMarketingAd ad;
                if (!entry.is_object()) {
                    wrong.push_back(where);
                    // The placeholder also keeps each entry at its index in the document, and it
                    // counts towards kMaxAds.
                    ads.Ads.push_back(ad); // an empty entry, which is skipped like one with Show false
                    continue;
                }
                // With this prefix a bad SortValue in the third entry is listed as
                // "Ads[2].SortValue".
                MemberReader r(entry, where + ".", wrong);
                r.Read("Show", ad.Show);
                r.Read("Name", ad.Name);
                r.Read("PicIOS", ad.PicIOS);
                r.Read("PicAndroid", ad.PicAndroid);
                r.Read("IOS", ad.IOS);
                r.Read("Android", ad.Android);
                r.Read("SortValue", ad.SortValue);
                ads.Ads.push_back(std::move(ad));
            }
        }
    }
    if (!wrong.empty()) {
        std::string names;
        // Bounds the log line: seven wrong members give five names "and 2 more".
        for (std::size_t i = 0; i < wrong.size() && i < 5; ++i)
            names += (i ? ", " : "") + wrong[i];
        if (wrong.size() > 5) names += " and " + std::to_string(wrong.size() - 5) + " more";
        const std::string line = "read as empty, being of another type: " + names;
        // A warning about too many entries may already be there and is kept in front.
        result.warning = result.warning.empty() ? line : result.warning + "; " + line;
    }
    result.ok = true;
    result.ads = std::move(ads);
    return result;
}

// ---------------------------------------------------------------- delivery

void CrossMarketingController::Start() {
    // CloudManager registers itself in its Awake, which has to run before this for the
    // subscription to be made.
    CloudManager* cloud = ContextOf(*this).cloud.get();
    if (!cloud) {
        Log::Warning("cross-promotion: no online services to subscribe to; the strip stays as it is");
        return;
    }
    Ref<CrossMarketingController> self(this);
    cloud->crossMarketingDelegate.Add(this, [self] {
        if (CrossMarketingController* c = self.get()) c->WriteValues();
    });
}

// Starts a wait only if none is running: DeliverLater empties `_pending`, so a second routine
// would find nothing to take.
void CrossMarketingController::OnEnable() {
    // Hiding the strip ended the wait of a document read before; it is delivered now instead.
    if (_pending && !scene().routines().IsRunning(_delivery)) _delivery = StartRoutine(DeliverLater());
}

void CrossMarketingController::WriteValues() {
    platform::RemoteConfig* config = Config(*this);
    // A newer document replaces one still waiting. Without a service an empty text is parked,
    // which still counts as pending.
    _pending = config ? config->GetValue(ConfigName).StringValue() : std::string();
    // The old wait is stopped so that a single routine takes `_pending`, and the new document gets
    // the full delay.
    if (_delivery) StopRoutine(_delivery);
    _delivery = {};
    // A hidden strip cannot wait: OnEnable starts the wait when it is shown.
    if (gameObject()->activeInHierarchy()) _delivery = StartRoutine(DeliverLater());
}

Routine CrossMarketingController::DeliverLater() {
    co_await Wait(kDeliveryDelaySeconds);
    std::string json = std::move(*_pending);
    // Moving the text out leaves the optional filled, so it must be reset. That happens before the
    // callback runs, so a callback that hides and shows the strip does not deliver the document
    // twice.
    _pending.reset();
    JsonToInvoke(json);
}

// An unreadable document returns before the callback and the store, so both keep what the last
// readable one gave them.
void CrossMarketingController::JsonToInvoke(const std::string& json) {
    const CrossMarketingParse parsed = ParseCrossMarketingAds(json);
    if (!parsed.ok) {
        Log::Error("cross-promotion: the document of " + ConfigName + " cannot be read (" + parsed.error +
                   "): " + CrossMarketingLogText(json, 80));
        return;
    }
    if (!parsed.warning.empty()) Log::Warning("cross-promotion: " + parsed.warning);
    // Null when the document was a JSON null. Otherwise it points into `parsed`, so a listener
    // must copy what it wants to keep after this call.
    const CrossMarketingAds* ads = parsed.ads ? &*parsed.ads : nullptr;
    if (onAdsFetchedCallback.size() > 0) onAdsFetchedCallback.Invoke(ads);
    // The raw text is stored, not the parsed list, so entries past the limit and members of the
    // wrong type are in it too.
    platform::StoreOf(&ContextOf(*this).services).SetString(kStoreKey, json);
    if (!ads) return;
    for (const CrossMarketingAd& ad : ads->Ads) {
        Log::Info("Name => " + CrossMarketingLogText(ad.Name));
        Log::Info("IOS => " + CrossMarketingLogText(ad.IOS));
        Log::Info("Android => " + CrossMarketingLogText(ad.Android));
        Log::Info("PicAndroid => " + CrossMarketingLogText(ad.PicAndroid));
        Log::Info("PicIOS => " + CrossMarketingLogText(ad.PicIOS));
        Log::Info("***********");
    }
}

// ---------------------------------------------------------------- a fetch of its own

void CrossMarketingController::AfterDependencies() {
    Log::Info("Fetching data...");
    platform::RemoteConfig* config = Config(*this);
    if (!config) {
        Log::Warning("cross-promotion: no remote configuration service");
        return;
    }
    platform::FetchTask task = config->FetchAsync(std::chrono::seconds(kCacheExpirationSeconds));
    Ref<CrossMarketingController> self(this);
    task.ContinueWith([self](const platform::FetchTask& t) {
        if (CrossMarketingController* c = self.get()) c->FetchComplete(t);
    });
}

void CrossMarketingController::FetchComplete(const platform::FetchTask& fetchTask) {
    if (!ReportFetchAndActivate(fetchTask, Config(*this))) return;
    // If the strip is hidden or the routine does not start, WriteValues runs at once. For a hidden
    // strip it only parks the document, and OnEnable delivers it later.
    if (!gameObject()->activeInHierarchy() || !StartRoutine(WriteValuesLater())) WriteValues();
}

Routine CrossMarketingController::WriteValuesLater() {
    co_await Wait(0);
    WriteValues();
}

} // namespace vx
