#pragma once
// The cross-promotion strip: one button per usable entry of the document, each with its picture, which is
// downloaded once and kept as a PNG file in the data folder until its version stamp on the server changes.
// Buttons appear as their pictures arrive and stand in the order of their sort values.
//
// Picture addresses: an address without a scheme ("vexilor/promo/rocket_run?png") is relative to the
// services address, so that one document serves the installed services folder and any server. A picture's
// version document ({"updated": "..."}) is asked at its address without query, the picture at the full
// address.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui.h"
#include "remote/cross_marketing_controller.h"

namespace vx {

// A picture's version document.
struct JsonObject {
    std::string updated;
};

// The steps of one entry's picture load, and the error that ended them, if one did.
struct PictureLoad {
    struct State {
        bool failed = false;
        std::string message; // follows "Error" directly in the log line
        std::string inner;
        bool ended = false; // DLImage ran it to its end
    };
    Routine routine;
    std::shared_ptr<State> state = std::make_shared<State>();
};

class CrossMarketingUIController : public ComponentOf<CrossMarketingUIController> {
public:
    static constexpr const char* kStoreKeyPrefix = "CrossMarketingUIController";
    static constexpr std::size_t kMaxVersionBytes = 64u << 10;
    static constexpr std::size_t kMaxPictureBytes = 2u << 20;
    static constexpr int kMaxPictureSide = 2048;
    static constexpr std::size_t kMaxNameBytes = 100;
    static constexpr double kVersionTimeoutSeconds = 10;
    static constexpr double kPictureTimeoutSeconds = 30;
    // A picture is cached at up to this side (the 512 x 512 texture it is loaded into) and decoded to the
    // side the strip draws it at, so that a large one never needs its full size in memory.
    static constexpr int kCachedSide = 512;
    // The pictures' decoding and encoding share this much work a frame: pixels of a file read, or of a
    // picture written at kEncodePixelCost each. Twenty large pictures then take a few milliseconds of many
    // frames instead of seconds of a few.
    static constexpr std::size_t kPicturePixelsPerFrame = 300000;
    static constexpr std::size_t kEncodePixelCost = 4;

    Ref<GameObject> GameTemplate; // one button: a CrossMarketingButtonController, an image, a button, a label
    Ref<RectTransform> ContentTransform;         // the row; buttons are made as its children
    Ref<HorizontalLayoutGroup> horizontalLayout; // ContentTransform's, taken when the strip starts
    float DefaultChildHeight = 132;
    float DefaultSpacing = 44;

    void Start() override;
    void OnEnable() override;

    void onAdsFetchedCallback(const CrossMarketingAds* ads);
    PictureLoad LoadImage(const CrossMarketingAd& ad);
    Routine DLImage(PictureLoad load);
    void ArrangeHorizontalLayout(int childCount);
    void SortChildren();

    // The address to ask: one without a scheme is taken relative to the services address.
    static std::string ResolveAddress(std::string_view address, std::string servicesBase);
    // A name that can be a file of the data folder as it stands: no path separator, no parent-folder step, no
    // control character, not empty and not long.
    static bool IsPlainFileName(std::string_view name);
    static bool ParseJsonObject(std::string_view text, JsonObject& out, std::string& error);

private:
    Routine LoadSteps(CrossMarketingAd ad, std::shared_ptr<PictureLoad::State> state);
    void Begin(const CrossMarketingAd& ad);
    // Drops the stamps, and the cached files, of the names the document does not list.
    void ForgetUnlisted(const CrossMarketingAds& ads);
    // Up to `want` of this frame's share of picture work, which the loads take in turn; 0 once it is spent.
    std::size_t TakeWork(std::size_t want);
    // The side in pixels at which the buttons draw their pictures.
    int DrawnSide();
    uint64_t _workFrame = UINT64_MAX;
    std::size_t _workLeft = 0;

    // The loads of the last document. Hiding the strip ends their routines; those that had not ended start
    // again when it is shown, and find what they had already cached.
    struct Started {
        CrossMarketingAd ad;
        std::shared_ptr<PictureLoad::State> state;
        RoutineHandle routine;
    };
    std::vector<Started> _loads;
};

} // namespace vx
