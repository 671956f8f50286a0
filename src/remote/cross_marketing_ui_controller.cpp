/*
 * Turns a delivered cross-promotion document into a sorted row of buttons. Start subscribes to the
 * controller; a delivered document first clears the cache of names it no longer lists, then, if
 * enabled, begins one load per entry. A load is two coroutines: LoadSteps does the work, while
 * DLImage drives it, logs its failure and marks its end. The loads share one pixel budget a frame
 * through TakeWork, and one that succeeds adds its button and has ArrangeHorizontalLayout size and
 * sort the row. Loads cut short by hiding the strip stay in _loads, where OnEnable finds them and
 * begins them anew.
 */
#include "remote/cross_marketing_ui_controller.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "context/game_context.h"
#include "engine/sprite.h"
#include "platform/build_settings.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/http.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/picture_codec.h"
#include "platform/services.h"
#include "remote/cross_marketing_button_controller.h"

namespace vx {

namespace fs = std::filesystem;

namespace {

// Empty text counts as blank, so LoadSteps passes over a missing picture address or link by the
// same test as one made of spaces.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

std::string_view Trimmed(std::string_view text) {
    // The empty test comes first because IsBlank holds for empty text too: without it, a text of
    // blanks alone would end in removing a character from nothing.
    while (!text.empty() && IsBlank(text.substr(0, 1)))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.substr(text.size() - 1)))
        text.remove_suffix(1);
    return text;
}

// An RFC 3986 scheme before the first ':'.
bool HasScheme(std::string_view address) {
    // "market:x" has the scheme "market", while "promo/a:b" has none, since the '/' before its
    // colon is not a scheme character.
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!alpha(address[0])) return false;
    return std::all_of(
        address.begin() + 1, address.begin() + static_cast<std::ptrdiff_t>(colon),
        [&](char c) { return alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; });
}

std::string Describe(const platform::HttpResponse& r) {
    // The status is quoted only when the request itself met no error, as with an answer of 404.
    if (r.error != platform::HttpError::None)
        return std::string(platform::HttpErrorName(r.error)) + ": " + r.message;
    return "the server answered " + std::to_string(r.status);
}

std::shared_ptr<PixelImage> ToImage(platform::Picture&& picture) {
    auto image = std::make_shared<PixelImage>();
    image->width = picture.width;
    image->height = picture.height;
    image->rgba = std::move(picture.rgba);
    image->version = NewPictureVersion(); // a new image to the host
    return image;
}

// Waits for whatever the routine it drives waits for: the driver's wait is the driven one's.
class StepOf {
public:
    explicit StepOf(Routine::Handle inner) : _inner(inner) {}
    bool await_ready() const noexcept { return false; }
    // Copies the wait the inner routine has just set into the driver's own promise, so the driver
    // is resumed when the inner one is due. The inner routine must be suspended and not done,
    // which DLImage checks before it awaits.
    void await_suspend(Routine::Handle h) const { h.promise().wait = _inner.promise().wait; }
    void await_resume() const noexcept {}

private:
    Routine::Handle _inner;
};

// Owns a driven routine's frame: ending the driver ends it too.
class DrivenRoutine {
public:
    explicit DrivenRoutine(Routine::Handle h) : _h(h) {}
    ~DrivenRoutine() {
        if (_h) _h.destroy();
    }
    // Not copyable: two owners would destroy the same frame twice.
    DrivenRoutine(const DrivenRoutine&) = delete;
    DrivenRoutine& operator=(const DrivenRoutine&) = delete;
    Routine::Handle get() const { return _h; }

private:
    Routine::Handle _h;
};

} // namespace

// ---------------------------------------------------------------- helpers

std::string CrossMarketingUIController::ResolveAddress(std::string_view address, std::string base) {
    address = Trimmed(address);
    if (HasScheme(address)) return std::string(address);
    // Slashes are dropped on both sides so that exactly one joins the parts: base "S//" and
    // address "/promo/a" give "S/promo/a".
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    while (!address.empty() && address.front() == '/')
        address.remove_prefix(1);
    return base + "/" + std::string(address);
}

bool CrossMarketingUIController::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == "..") return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise be
    // negative, count as below 0x20 and get the name refused.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

bool CrossMarketingUIController::ParseJsonObject(std::string_view text, JsonObject& out, std::string& error) {
    const nlohmann::json doc = platform::ParseJson(text);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the version document is not a JSON object";
        return false;
    }
    auto it = doc.find("updated");
    // The type is tested before get, which throws on a member that is not text.
    if (it == doc.end() || !it->is_string()) {
        error = "the version document has no text member updated";
        return false;
    }
    out.updated = it->get<std::string>();
    return true;
}

// ---------------------------------------------------------------- start-up

void CrossMarketingUIController::Start() {
    // The callback goes through a Ref and does nothing once this component is gone.
    Ref<CrossMarketingUIController> self(this);
    if (auto* controller = gameObject()->GetComponent<CrossMarketingController>())
        controller->onAdsFetchedCallback.Add(this, [self](const CrossMarketingAds* ads) {
            if (CrossMarketingUIController* ui = self.get()) ui->onAdsFetchedCallback(ads);
        });
    else
        Log::Warning("cross-promotion: the strip has no CrossMarketingController; it stays as it is");
    RectTransform* content = ContentTransform.get();
    if (content) horizontalLayout = content->gameObject()->GetComponent<HorizontalLayoutGroup>();
    if (content && gameObject()->rect()) content->sizeDelta = gameObject()->rect()->sizeDelta;
}

// Ended loads are dropped first, so a record that is left and has no running routine is one that
// hiding the strip stopped or kept from starting.
void CrossMarketingUIController::OnEnable() {
    std::erase_if(_loads, [](const Started& s) { return s.state->ended; });
    // Copied out because Begin changes _loads, which must not happen while it is walked. The old
    // records go before Begin adds new ones, so no entry is listed twice by a restart.
    std::vector<Started> cut;
    for (const Started& s : _loads)
        if (!scene().routines().IsRunning(s.routine)) cut.push_back(s);
    if (cut.empty()) return;
    std::erase_if(_loads, [this](const Started& s) { return !scene().routines().IsRunning(s.routine); });
    for (const Started& s : cut)
        Begin(s.ad);
}

// ---------------------------------------------------------------- the document

void CrossMarketingUIController::onAdsFetchedCallback(const CrossMarketingAds* ads) {
    // Done before the Enable test, so a switched-off document still clears the cache of names it
    // has dropped. A null document tells nothing about withdrawn names, and the cache stays.
    if (ads) ForgetUnlisted(*ads);
    if (!ads || !ads->Enable) {
        ArrangeHorizontalLayout(0);
        return;
    }
    for (const CrossMarketingAd& ad : ads->Ads)
        Begin(ad);
}

void CrossMarketingUIController::ForgetUnlisted(const CrossMarketingAds& ads) {
    // A renamed or withdrawn entry would leave its picture and stamp behind for good.
    platform::KeyValueStore& store = platform::StoreOf(&ContextOf(*this).services);
    const fs::path folder = ContextOf(*this).services.dataFolder;
    const std::string_view prefix = kStoreKeyPrefix;
    std::size_t forgotten = 0;
    for (const std::string& key : store.Keys(prefix)) {
        // The keys are the stamp keys LoadSteps writes, prefix plus name:
        // "CrossMarketingUIControllerChess" gives back "Chess".
        const std::string name = key.substr(prefix.size());
        // Only the name decides: an entry with Show false still counts as listed and keeps its
        // cached picture.
        if (std::any_of(ads.Ads.begin(), ads.Ads.end(),
                        [&](const CrossMarketingAd& ad) { return ad.Name == name; }))
            continue;
        store.DeleteKey(key);
        std::error_code ec;
        // The name comes from a stored key, so it is checked again before it becomes part of a
        // path to delete. With ec, a failed removal does not throw and the loop goes on.
        if (!folder.empty() && IsPlainFileName(name)) fs::remove(folder / (name + ".png"), ec);
        ++forgotten;
    }
    if (forgotten > 0)
        Log::Info("cross-promotion: removed the cached pictures of " + std::to_string(forgotten) +
                  " entries the document no longer lists");
}

void CrossMarketingUIController::Begin(const CrossMarketingAd& ad) {
    std::erase_if(_loads, [](const Started& s) { return s.state->ended; });
    PictureLoad load = LoadImage(ad);
    // The state is shared by this record and the routine, so an end marked by DLImage is seen
    // here. It has to be taken before load is moved into DLImage.
    Started started{ad, load.state, {}};
    if (gameObject()->activeInHierarchy()) started.routine = StartRoutine(DLImage(std::move(load)));
    // Not started (the strip is hidden): it starts when the strip is shown.
    if (!started.routine && !started.state->ended) ArrangeHorizontalLayout(0);
    // Kept even without a running routine, since this record is what OnEnable restarts from.
    if (!started.state->ended) _loads.push_back(std::move(started));
}

PictureLoad CrossMarketingUIController::LoadImage(const CrossMarketingAd& ad) {
    PictureLoad load;
    // LoadSteps gets its own share of the state, so the outcome can still be read when the steps'
    // frame is gone.
    load.routine = LoadSteps(ad, load.state);
    return load;
}

// Runs the steps by hand: resumes them up to their next wait, then waits for the same thing
// itself. If the routine is ended meanwhile, its frame goes, DrivenRoutine destroys the inner one,
// and the last lines do not run: ended stays false, and OnEnable takes the load up again.
Routine CrossMarketingUIController::DLImage(PictureLoad load) {
    const std::shared_ptr<PictureLoad::State> state = load.state;
    DrivenRoutine steps(load.routine.Release());
    if (steps.get()) {
        steps.get().promise().clock = &scene().clock();
        for (;;) {
            steps.get().resume();
            if (steps.get().done()) break;
            co_await StepOf(steps.get());
        }
    }
    // The messages start with ": ", so a line reads "Error: the picture of ...", with the cause on
    // the next line.
    if (state->failed) Log::Error("Error" + state->message + "\n" + state->inner);
    state->ended = true;
}

// Both parameters are taken by value because the coroutine outlives the call: they live in its
// frame across the waits, and fail refers to that copy of state. fail only records the error; the
// co_return after it ends the load. Skipped entries return without it, so DLImage logs no error
// for them.
Routine CrossMarketingUIController::LoadSteps(CrossMarketingAd ad,
                                              std::shared_ptr<PictureLoad::State> state) {
    auto fail = [&state](std::string message, std::string inner) {
        state->failed = true;
        state->message = std::move(message);
        state->inner = std::move(inner);
    };
    const std::string shown = CrossMarketingLogText(ad.Name, 60);

    // 1-2. This build's picture and store link; entries that cannot make a button ask for nothing.
    const std::string picture = ad.PicAndroid;
    const std::string storeLink = ad.Android;
    if (!ad.Show || IsBlank(picture) || IsBlank(storeLink)) co_return;
    if (!IsPlainFileName(ad.Name)) {
        Log::Warning("cross-promotion: skipping the entry \"" + shown +
                     "\": its name is not a plain file name");
        co_return;
    }
    if (!CrossMarketingButtonController::OpensAsStoreLink(storeLink)) {
        Log::Warning("cross-promotion: skipping the entry \"" + shown +
                     "\": its store link is not an https or market address");
        co_return;
    }
    platform::Http* http = ContextOf(*this).services.http;
    if (!http) {
        fail(": no HTTP client for the picture of " + shown, "");
        co_return;
    }
    const std::string address = ResolveAddress(picture, ContextOf(*this).settings.ServicesBase());

    // 3. The version stamp, at the address without its query.
    platform::HttpRequest versionRequest = platform::HttpRequest::Get(address.substr(0, address.find('?')));
    versionRequest.maxResponseBytes = kMaxVersionBytes;
    versionRequest.timeoutSeconds = kVersionTimeoutSeconds;
    platform::HttpResponse versionAnswer = co_await platform::Fetch<Async>(*http, std::move(versionRequest));
    if (!versionAnswer.ok()) {
        fail(": the version request for the picture of " + shown + " failed", Describe(versionAnswer));
        co_return;
    }
    JsonObject version;
    std::string why;
    if (!ParseJsonObject(versionAnswer.body, version, why)) {
        fail(": the version of the picture of " + shown + " cannot be read", why);
        co_return;
    }

    // 4. Current when the stamp is the one stored with the cached file.
    platform::KeyValueStore& store = platform::StoreOf(&ContextOf(*this).services);
    const std::string stampKey = kStoreKeyPrefix + ad.Name;
    // Compared for equality, not order: any other stamp, even an earlier one, makes the picture
    // count as changed. A matching stamp is not enough by itself; the file must also exist and
    // decode.
    const bool current = version.updated == store.GetString(stampKey, "");

    // 5. The cache file.
    const fs::path folder = ContextOf(*this).services.dataFolder;
    fs::path cachePath;
    if (!folder.empty()) {
        cachePath = folder / (ad.Name + ".png");
        Log::Info("cross-promotion: the picture of " + shown + " is cached at " + cachePath.string());
    } else {
        Log::Warning("cross-promotion: no data folder; the picture of " + shown + " is not cached");
    }

    // 6. From the file, when it is current and readable: decoded a share of a frame at a time, to the size
    // the strip draws it at.
    std::shared_ptr<PixelImage> texture;
    std::error_code ec;
    const platform::PictureLimits limits{kMaxPictureBytes, kMaxPictureSide};
    const int drawnSide = DrawnSide();
    if (current && !cachePath.empty() && fs::exists(cachePath, ec)) {
        std::string bytes;
        platform::PngDecoder decoder;
        // The order counts: the decoder is begun only on bytes that were read, and why keeps the
        // reason of whichever step failed.
        bool read = platform::ReadFileCapped(cachePath, kMaxPictureBytes, bytes, why) &&
                    decoder.Begin(std::move(bytes), why, limits, drawnSide);
        while (read) {
            // One call asks for the whole frame's share, so the load that asks first gets 300000,
            // and another asking in the same frame gets 0, does no step and waits. A file of 2048
            // x 2048 has 4194304 pixels and so needs at least 14 frames.
            if (const std::size_t work = TakeWork(kPicturePixelsPerFrame); work > 0 && decoder.Step(work))
                break;
            if (decoder.failed()) {
                why = decoder.error();
                read = false;
                break;
            }
            co_await NextFrame();
        }
        if (read) {
            texture = ToImage(decoder.Take());
            Log::Info("Loaded from file");
        } else {
            // A damaged cache must not hide the game for good: the picture is fetched again.
            Log::Warning("cross-promotion: the cached picture of " + shown + " is unusable (" + why +
                         "); downloading it again");
        }
    }

    // 7. From the network, cached for the next runs.
    if (!texture) {
        // Reached when the stamp differs, when there is no cached file, and when the file could
        // not be used.
        platform::HttpRequest pictureRequest = platform::HttpRequest::Get(address);
        pictureRequest.maxResponseBytes = kMaxPictureBytes;
        pictureRequest.timeoutSeconds = kPictureTimeoutSeconds;
        platform::HttpResponse pictureAnswer =
            co_await platform::Fetch<Async>(*http, std::move(pictureRequest));
        if (!pictureAnswer.ok()) {
            fail(": the picture of " + shown + " could not be downloaded", Describe(pictureAnswer));
            co_return;
        }
        // Decoded to the side it is cached at, then scaled to the side it is drawn at, and encoded for the
        // cache, each a share of a frame at a time: the full-size picture is never in memory.
        platform::PngDecoder decoder;
        if (!decoder.Begin(std::move(pictureAnswer.body), why, limits, kCachedSide)) {
            fail(": the picture of " + shown + " is not a usable PNG", why);
            co_return;
        }
        for (;;) {
            if (const std::size_t work = TakeWork(kPicturePixelsPerFrame); work > 0 && decoder.Step(work))
                break;
            if (decoder.failed()) {
                fail(": the picture of " + shown + " is not a usable PNG", decoder.error());
                co_return;
            }
            co_await NextFrame();
        }
        platform::Picture cached = decoder.Take();
        // The drawn copy is made before cached is moved into the encoder, after which there would
        // be nothing left to scale.
        texture = ToImage(platform::Shrink(cached, drawnSide));
        platform::PngEncoder encoder;
        if (!encoder.Begin(std::move(cached), why)) {
            fail(": the picture of " + shown + " cannot be encoded", why);
            co_return;
        }
        for (;;) {
            // A written pixel costs as much as four read ones, so a full share of 300000 encodes
            // 75000: a 512 x 512 picture, 262144 pixels, takes at least 4 frames. If decoding has
            // used up this frame's share, work is 0 and encoding begins in a later frame.
            const std::size_t work = TakeWork(kPicturePixelsPerFrame) / kEncodePixelCost;
            if (work > 0 && encoder.Step(work)) break;
            if (encoder.failed()) {
                fail(": the picture of " + shown + " cannot be encoded", encoder.error());
                co_return;
            }
            co_await NextFrame();
        }
        const std::string png = encoder.Take();
        // Stored only once the new picture is decoded and encoded: a load that is cut or fails
        // earlier leaves the old stamp, so the next one does not take the old file for the new
        // picture.
        store.SetString(stampKey, version.updated);
        if (!cachePath.empty() && !platform::WriteWholeFile(cachePath, png, why))
            Log::Warning("cross-promotion: the picture of " + shown + " is not cached: " + why);
        Log::Info("cross-promotion: the picture of " + shown + " came from the network");
    }

    // 8. The button, as the row's last child.
    GameObject* templ = GameTemplate.get();
    RectTransform* content = ContentTransform.get();
    if (!templ || !content) {
        fail(": the strip has no button template or row for " + shown, "");
        co_return;
    }
    GameObject* made = scene().Instantiate(templ, &content->transform());
    auto* button = made ? made->GetComponent<CrossMarketingButtonController>() : nullptr;
    if (!button) {
        fail(": the button template has no CrossMarketingButtonController", "");
        co_return;
    }
    made->SetName(templ->name() + " " + ad.Name);
    button->AppName = ad.Name;
    button->pic = texture;
    button->MarketUrl = storeLink;
    button->Value = ad.SortValue;

    // 9.
    ArrangeHorizontalLayout(static_cast<int>(content->transform().childCount()));
}

std::size_t CrossMarketingUIController::TakeWork(std::size_t want) {
    // The first request in a new frame refills the share; _workFrame starts at UINT64_MAX, so the
    // very first one does too.
    const uint64_t frame = scene().clock().frameCount;
    if (frame != _workFrame) {
        _workFrame = frame;
        _workLeft = kPicturePixelsPerFrame;
    }
    // With 120000 left, a request for 300000 gets 120000. What a load takes but does not use is
    // not given back.
    const std::size_t taken = std::min(want, _workLeft);
    _workLeft -= taken;
    return taken;
}

int CrossMarketingUIController::DrawnSide() {
    // Used when the template has no picture with a rectangle to measure.
    float side = DefaultChildHeight;
    if (GameObject* templ = GameTemplate.get())
        if (auto* button = templ->GetComponent<CrossMarketingButtonController>())
            if (Image* image = button->image.get())
                if (RectTransform* rect = image->gameObject()->rect())
                    side = std::max(rect->sizeDelta.x, rect->sizeDelta.y);
    const Canvas* canvas = scene().canvas();
    const float pixels = side * (canvas ? canvas->scale() : 1.0f);
    // Rounded up so that the picture is not smaller than its place: a side of 134 at a canvas
    // scale of 1.5 gives 201 pixels. More than kCachedSide would be of no use, since the cached
    // file holds no more.
    return std::clamp(static_cast<int>(std::ceil(pixels)), 16, kCachedSide);
}

// ---------------------------------------------------------------- layout

void CrossMarketingUIController::ArrangeHorizontalLayout(int childCount) {
    const float c = DefaultChildHeight, s = DefaultSpacing;
    const auto n = static_cast<float>(childCount);
    CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<CanvasGroup>();
    // No children give alpha 0, one or more give 1. The strip turns invisible rather than
    // inactive, because deactivating it would end the routines of loads still under way.
    group->alpha = std::clamp(n, 0.0f, 1.0f);
    RectTransform* content = ContentTransform.get();
    HorizontalLayoutGroup* layout = horizontalLayout.get();
    if (childCount <= 0) {
        if (layout) {
            layout->childForceExpandWidth = true;
            layout->childControlWidth = true;
            layout->childControlHeight = true;
            layout->childAlignment = ChildAlignment::MiddleCenter;
        }
        if (content) {
            // Stretched anchors with a zero delta make the content as large as its parent.
            content->SetAnchors({0, 0}, {1, 1});
            content->sizeDelta = {0, 0};
        }
    } else {
        if (layout) {
            layout->spacing = s;
            layout->childForceExpandWidth = false;
            layout->childControlWidth = false;
            layout->childAlignment = ChildAlignment::MiddleLeft;
        }
        if (content) {
            content->SetAnchors({0, 0.5f}, {0, 0.5f});
            // With both anchors at one point, sizeDelta is the size itself. Each button brings one
            // spacing, the last included: three of 132 with a spacing of 44 give 3 * 132 + 3 * 44
            // = 528 wide and 132 + 44 = 176 high.
            content->sizeDelta = {n * c + n * s, c + s};
            for (Transform* child : content->transform().children())
                if (RectTransform* r = child->gameObject()->rect()) r->sizeDelta = {c, c};
        }
    }
    SortChildren();
}

void CrossMarketingUIController::SortChildren() {
    RectTransform* content = ContentTransform.get();
    if (!content) return;
    // Gathered before any is moved, since moving one changes the child list being walked.
    std::vector<CrossMarketingButtonController*> buttons;
    for (Transform* child : content->transform().children())
        if (auto* b = child->gameObject()->GetComponent<CrossMarketingButtonController>())
            buttons.push_back(b);
    // Stable, so buttons of equal Value keep the order they stand in.
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const CrossMarketingButtonController* a, const CrossMarketingButtonController* b) {
                         return a->Value < b->Value;
                     });
    // Sending each to the end in ascending order leaves them sorted: values 30, 10, 20 are moved
    // as 10, 20, 30. Children without the controller end up in front.
    for (CrossMarketingButtonController* b : buttons)
        b->transform().SetAsLastSibling();
    if (HorizontalLayoutGroup* layout = horizontalLayout.get()) layout->Rebuild();
}

} // namespace vx
