/*
 * Plays a store's rating prompt inside the game. A request waits out a delay and yields a one-use
 * flow id; launching that id puts a dialog on the overlay stack. Presses reach the dialog, which
 * calls back into its owner to rate or close. The game's callbacks run from Pump alone, which also
 * sets the clock the other methods read, so nothing completes unless Pump keeps being called.
 * Closing has two steps: the dialog leaves the stack at once, but its memory lives until a later
 * pump.
 */
#include "platform/local/local_review.h"

#include <algorithm>
#include <cmath>

#include "platform/build_settings.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/service_log.h"

namespace vx::platform {
namespace {

// The dialog speaks the device's language, as a store's own dialog does.
struct Words {
    const char* title; // "%s" is the game's name
    const char* prompt;
    const char* notNow;
    const char* thanks;
    const char* thanksText;
    const char* close;
};

constexpr Words kEnglish{"Enjoying %s?", "Tap a star to rate it on the store.",        "Not now",
                         "Thank you!",   "Your rating helps us make the game better.", "Close"};
constexpr Words kTurkish{
    "%s hoşunuza gitti mi?", "Mağazada puan vermek için bir yıldıza dokunun.",   "Şimdi değil",
    "Teşekkürler!",          "Puanınız oyunu daha iyi yapmamıza yardım ediyor.", "Kapat"};
constexpr Words kRussian{"Нравится %s?", "Коснитесь звезды, чтобы оценить игру в магазине.", "Не сейчас",
                         "Спасибо!",     "Ваша оценка помогает нам сделать игру лучше.",     "Закрыть"};

// Languages other than Turkish and Russian get English. The result refers to a constant that lives
// as long as the program, so the dialog may keep the reference.
const Words& WordsFor(SystemLanguage language) {
    if (language == SystemLanguage::Turkish) return kTurkish;
    if (language == SystemLanguage::Russian) return kRussian;
    return kEnglish;
}

std::string WithName(const char* pattern, const std::string& name) {
    std::string s = pattern;
    // Each language puts the name where its grammar wants it, so the mark is searched for; a
    // pattern without one comes back unchanged.
    std::size_t at = s.find("%s");
    if (at != std::string::npos) s.replace(at, 2, name);
    return s;
}

constexpr OverlayColor kShade = OverlayColor::Hex(0x0b0e24, 0.8f);
constexpr OverlayColor kUnderlay = OverlayColor::Hex(0x161b45, 0.9f); // the store's card is not see-through
constexpr OverlayColor kAmber = OverlayColor::Hex(0xf3c151);
constexpr OverlayColor kStarOff = OverlayColor::Hex(0x8d93d6);
constexpr OverlayColor kMuted = OverlayColor::Hex(0xc9cdf5);
constexpr OverlayColor kWhite = OverlayColor::Hex(0xffffff);

constexpr float kCardWidth = 880, kCardHeight = 780;
constexpr float kStarPitch = 150, kStarSize = 132; // touch targets of at least 132 canvas pixels
constexpr double kFadeSeconds = 0.18;

} // namespace

// One number holds the state: _rating is 0 while the prompt asks and 1 to 3 during the thank-you,
// since Rated closes on higher values without storing them.
class LocalReview::Dialog final : public Overlay {
public:
    Dialog(LocalReview& owner, const Words& words, double shownAt)
        : _owner(owner), _words(words), _shownAt(shownAt) {}

    void Describe(OverlayFrame& frame, const OverlayView& view) const override {
        // Runs from 0 to 1 over the fade: 0.09 s after _shownAt it is 0.5, which puts the card 12
        // pixels below its resting place. The clamp holds the end values outside that span.
        const float appear =
            static_cast<float>(std::clamp((view.realtime - _shownAt) / kFadeSeconds, 0.0, 1.0));
        const float cx = view.width / 2, cy = view.height / 2;
        frame.RoundedRect({0, 0, view.width, view.height}, 0, kShade.WithAlpha(kShade.a * appear));
        frame.Region("Outside", {0, 0, view.width, view.height});

        // The card rises a little as it fades in.
        const float top = cy - kCardHeight / 2 + 24 * (1 - appear);
        const OverlayRect card{cx - kCardWidth / 2, top, kCardWidth, kCardHeight};
        frame.RoundedRect(card, 48, kUnderlay.WithAlpha(kUnderlay.a * appear));
        frame.Sprite("panel/880x780", card, kWhite.WithAlpha(appear));
        frame.Region("Card", card);
        frame.Sprite("button/circle_amber/176x176", OverlayRect::Centered(cx, top, 176, 176),
                     kWhite.WithAlpha(appear));
        frame.Sprite("icon/star_filled", OverlayRect::Centered(cx, top - 2, 104, 104),
                     kWhite.WithAlpha(appear));

        const bool thanked = _rating > 0;
        frame.Text(thanked ? _words.thanks : WithName(_words.title, _owner._options.appName),
                   OverlayRect::Centered(cx, top + 175, kCardWidth - 100, 96), 66, kWhite.WithAlpha(appear));
        frame.Text(thanked ? _words.thanksText : _words.prompt,
                   OverlayRect::Centered(cx, top + 262, kCardWidth - 90, 60), 36, kMuted.WithAlpha(appear));

        const float starsY = top + 420;
        for (int i = 1; i <= 5; ++i) {
            // Star 3 sits on the centre line, star 1 at cx - 300 and star 5 at cx + 300. Targets
            // 132 wide at this pitch leave 18 between neighbours, so they do not overlap.
            const float x = cx + (i - 3) * kStarPitch;
            const bool lit = i <= _rating;
            frame.Sprite(lit ? "icon/star_filled" : "icon/star_empty",
                         OverlayRect::Centered(x, starsY, 118, 118),
                         (lit ? kAmber : kStarOff).WithAlpha(appear));
            // During the thank-you the stars are drawn without regions, so the rating can no
            // longer be changed.
            if (!thanked)
                frame.Region("Star" + std::to_string(i),
                             OverlayRect::Centered(x, starsY, kStarSize, kStarSize));
        }

        const OverlayRect button = OverlayRect::Centered(cx, top + 640, 440, 124);
        frame.Sprite("button/glass/440x124", button, kWhite.WithAlpha(appear));
        frame.Text(thanked ? _words.close : _words.notNow, OverlayRect::Centered(cx, top + 640, 400, 90), 50,
                   kWhite.WithAlpha(appear));
        frame.Region(thanked ? "Close" : "NotNow", button);
    }

    void OnPress(const std::string& region) override {
        if (_rating > 0) { // the thank-you: any press closes it
            // The card's own region is the exception: a press on it leaves the thank-you up.
            if (region != "Card") _owner.Close();
            return;
        }
        if (region == "NotNow" || region == "Outside") {
            _owner.Close();
            return;
        }
        // The length and digit checks keep the subtraction within 1 to 5: "Star4" gives 4, while
        // "Card" matches nothing and leaves the prompt open.
        if (region.size() == 5 && region.rfind("Star", 0) == 0 && region[4] >= '1' && region[4] <= '5')
            _owner.Rated(region[4] - '0');
    }

    void OnBack() override { _owner.Close(); }

    int _rating = 0;
    double _thanksUntil = 0;

private:
    LocalReview& _owner;
    const Words& _words;
    double _shownAt;
};

LocalReview::LocalReview(OverlayStack& overlays) : LocalReview(overlays, Options()) {}

LocalReview::LocalReview(OverlayStack& overlays, Options options)
    : _overlays(overlays), _options(std::move(options)) {}

LocalReview::~LocalReview() {
    // The stack was given a raw pointer, so it must let go before the dialog is freed. Completions
    // still waiting are dropped uncalled.
    if (_dialog) _overlays.Remove(_dialog.get());
}

bool LocalReview::showing() const {
    return _dialog && _overlays.Contains(_dialog.get());
}

std::string LocalReview::StorePageUrl() const {
    Device* device = _run ? _run->device : nullptr;
    std::string id = device ? device->ApplicationId() : std::string("com.vexilor.game");
    return _options.webHost + "/store/" + id;
}

void LocalReview::RequestReviewFlow(std::function<void(ReviewRequestResult)> done) {
    // The delay counts from the last pump: asked at 10.0 with the default 0.35, the request is
    // answered by the first pump at 10.35 or later.
    _requests.push_back({_now + _options.latencySeconds, std::move(done)});
}

void LocalReview::LaunchReviewFlow(ReviewInfo info, std::function<void(ReviewErrorCode)> done) {
    auto issued = std::find(_issued.begin(), _issued.end(), info.id);
    if (issued == _issued.end()) {
        _finished.push_back({ReviewErrorCode::InvalidRequest, std::move(done)});
        return;
    }
    // The id is used up even when a dialog is already showing, so launching it again gives
    // InvalidRequest.
    _issued.erase(issued);
    if (_dialog) {
        // One prompt at a time: a store quietly skips the second, and says it went well.
        _finished.push_back({ReviewErrorCode::NoError, std::move(done)});
        return;
    }
    Device* device = _run ? _run->device : nullptr;
    _dialog = std::make_unique<Dialog>(*this, WordsFor(device ? device->Language() : SystemLanguage::English),
                                       _now);
    // Held until Close queues it; ratings, dismissals and the timeout all end there.
    _launchDone = std::move(done);
    _overlays.Push(_dialog.get());
}

void LocalReview::Rated(int stars) {
    if (!_dialog) return;
    ServiceLog::Record("review", "Rated", {std::to_string(stars)});
    if (stars >= 4) {
        std::string url = StorePageUrl();
        Device* device = _run ? _run->device : nullptr;
        // With no device, or when the page does not open, the dialog still closes and the launch
        // still reports NoError.
        if (!device || !device->OpenUrl(url)) Log::Warning("review: could not open the store page " + url);
        Close();
        return;
    }
    // Turns the prompt into the thank-you. Rated at 20.0 with the default 1.6, it closes at the
    // first pump at 21.6 or later, unless the player ends it sooner.
    _dialog->_rating = stars;
    _dialog->_thanksUntil = _now + _options.thanksSeconds;
}

void LocalReview::Close() {
    if (!_dialog) return;
    _overlays.Remove(_dialog.get());
    // The dialog may be the caller: it goes at the next pump, with the launch's completion.
    _finished.push_back({ReviewErrorCode::NoError, std::move(_launchDone)});
    // A moved-from std::function holds an unspecified value, so it is emptied explicitly.
    _launchDone = nullptr;
    _retired.push_back(std::move(_dialog));
}

void LocalReview::Pump(double realSeconds) {
    _now = realSeconds;
    // Freed before the timeout check, so a dialog that Close retires in this pump lives until the
    // next.
    _retired.clear();
    // Comes before _finished is taken, so a launch that times out is told in this same pump.
    if (_dialog && _dialog->_rating > 0 && _now >= _dialog->_thanksUntil) Close();

    // Due requests are moved out first, because a callback that asks again grows _requests and
    // would invalidate the iterator.
    std::vector<Request> due;
    for (auto it = _requests.begin(); it != _requests.end();) {
        if (it->due <= _now) {
            due.push_back(std::move(*it));
            it = _requests.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<Finished> finished;
    finished.swap(_finished);
    // Completions may ask again: what they ask for lands in the lists for the next pump.
    for (Request& r : due) {
        ReviewRequestResult result;
        result.info.id = _nextFlow++;
        // Recorded before the callback runs, so the callback may launch the flow at once.
        _issued.push_back(result.info.id);
        if (r.done) r.done(result);
    }
    for (Finished& f : finished)
        if (f.done) f.done(f.error);
}

} // namespace vx::platform
