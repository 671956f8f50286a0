#include "widgets/fill_image_script.h"

#include "context/game_context.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "context/player_data.h"
#include "platform/log.h"
#include "platform/service_log.h"

namespace vx {

namespace {

// Past 2^24 a float no longer counts in whole steps, so the climb would never end.
constexpr float kLargestValue = 16777216.0f;

// "%" then the number: whole numbers without decimals, others in their shortest form.
std::string PercentText(float v) {
    if (v == std::floor(v)) return "%" + std::to_string(static_cast<long long>(v));
    char buffer[32];
#if defined(__cpp_lib_to_chars)
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return "%" + std::string(buffer, result.ptr);
#else
    // A library without floating-point to_chars (libc++ 13): the fewest digits that read back the same.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buffer, nullptr) == v) break;
    }
    return "%" + std::string(buffer);
#endif
}

} // namespace

void FillImageScript::FillImage(float value) {
    if (!std::isfinite(value) || value < 0 || value > kLargestValue) {
        float safe = std::isfinite(value) ? std::clamp(value, 0.0f, kLargestValue) : 0.0f;
        Log::Warning("gift bar: value " + std::to_string(value) + " is out of range; filling to " +
                     std::to_string(static_cast<long long>(safe)));
        value = safe;
    }
    ServiceLog::Record("animation", "FillImage", {std::to_string(static_cast<long long>(value))});
    // The label first: a value at the top ends the climb inside this call, and that end hides the label.
    if (Text* t = fillText.get()) t->SetEnabled(true);
    StartRoutine(Fill(value));
}

void FillImageScript::SetFill(float v) {
    // A fill amount is a fraction of the bar.
    if (Image* i = image.get()) i->fillAmount = std::clamp(v / 100.0f, 0.0f, 1.0f);
}

Routine FillImageScript::Fill(float end) {
    float v = end - 20;
    SetFill(v);
    while (v < 100 && v < end) {
        v += 1;
        if (Text* t = fillText.get()) t->text = PercentText(v);
        SetFill(v);
        co_await Wait(0.02);
    }
    if (v >= 100) {
        if (Text* t = fillText.get()) t->SetEnabled(false);
        giftReset = true;
    }
    ContextOf(*this).progress.SetGiftValue(static_cast<int32_t>(v)); // drops any fraction
}

void FillImageScript::OnDisable() {
    if (!giftReset) return;
    if (Image* i = image.get()) i->fillAmount = 0;
    ContextOf(*this).progress.SetGiftValue(0);
    giftReset = false;
}

} // namespace vx
