#include "context/progress_transfer.h"

#include <string>

#include "context/daily_record.h"
#include "platform/file_write.h"
#include "platform/log.h"

namespace vx {
namespace {

const std::string kPlanetKey = "PurchasedPlanetID", kBackgroundKey = "PurchasedBackgroundID";

uint32_t Owned(platform::KeyValueStore& store, const std::string& prefix) {
    uint32_t owned = 1;
    for (int id = 1; id < kTransferItemSlots; ++id)
        if (store.GetInt(prefix + std::to_string(id)) == 1) owned |= 1u << id;
    return owned;
}

void WriteOwned(platform::KeyValueStore& store, const std::string& prefix, uint32_t owned) {
    for (int id = 1; id < kTransferItemSlots; ++id) {
        const std::string key = prefix + std::to_string(id);
        if (owned >> id & 1u)
            store.SetInt(key, 1);
        else if (store.HasKey(key))
            store.DeleteKey(key);
    }
}

// A switch's stored value: 2 is off; 1, and a switch never written, on.
bool SwitchOn(platform::KeyValueStore& store, const char* key) {
    return store.GetInt(key) != 2;
}

} // namespace

TransferredProgress ProgressTransfer::Read(platform::KeyValueStore& store) {
    TransferredProgress p;
    const int32_t level = store.GetInt("Level");
    p.level = level != 0 ? level : 1;
    p.gold = store.GetInt("Gold");
    p.giftValue = store.GetInt("GiftValue");
    p.selectedPlanet = store.GetInt("SelectedPlanetID");
    p.selectedBackground = store.GetInt("SelectedBackgroundID");
    p.ownedPlanets = Owned(store, kPlanetKey);
    p.ownedBackgrounds = Owned(store, kBackgroundKey);
    p.notification = SwitchOn(store, "Notification");
    p.vibration = SwitchOn(store, "Vibration");
    p.sounds = SwitchOn(store, "Sounds");
    p.music = SwitchOn(store, "Music");
    // The player's own ways to play: off unless chosen; calm motion chosen or left to the system.
    p.relaxed = store.GetInt("Relaxed") == 1;
    if (store.HasKey("ReducedMotion")) p.reducedMotion = store.GetInt("ReducedMotion") == 1;
    const DailyRecord daily = DailyRecord::Read(store);
    p.dailyStreak = daily.streak;
    p.dailyDayWon = daily.dayWon;
    return Transferable(p);
}

void ProgressTransfer::Write(platform::KeyValueStore& store, const TransferredProgress& progress) {
    const TransferredProgress p = Transferable(progress);
    store.SetString(kPendingKey, EncodeTransferCode(p));
    store.SetInt("Level", p.level);
    store.SetInt("Gold", p.gold);
    store.SetInt("GiftValue", p.giftValue);
    WriteOwned(store, kPlanetKey, p.ownedPlanets);
    WriteOwned(store, kBackgroundKey, p.ownedBackgrounds);
    store.SetInt("SelectedPlanetID", p.selectedPlanet);
    store.SetInt("SelectedBackgroundID", p.selectedBackground);
    store.SetInt("Notification", p.notification ? 1 : 2);
    store.SetInt("Vibration", p.vibration ? 1 : 2);
    store.SetInt("Sounds", p.sounds ? 1 : 2);
    store.SetInt("Music", p.music ? 1 : 2);
    store.SetInt("Relaxed", p.relaxed ? 1 : 2);
    if (p.reducedMotion)
        store.SetInt("ReducedMotion", *p.reducedMotion ? 1 : 2);
    else if (store.HasKey("ReducedMotion"))
        store.DeleteKey("ReducedMotion");
    DailyRecord daily;
    daily.dayWon = p.dailyDayWon;
    daily.streak = p.dailyStreak;
    daily.Write(store);
    store.DeleteKey(kPendingKey);
}

bool ProgressTransfer::FinishPending(platform::KeyValueStore& store) {
    if (!store.HasKey(kPendingKey)) return false;
    const TransferDecode d = DecodeTransferCode(store.GetString(kPendingKey));
    if (!d.progress) {
        Log::Warning("progress: an unfinished import's code does not read (" + d.why + "); it is dropped");
        store.DeleteKey(kPendingKey);
        return false;
    }
    Log::Info("progress: finishing an import that a stop cut short");
    Write(store, *d.progress);
    return true;
}

std::string ProgressTransfer::FileText(const TransferredProgress& progress) {
    const TransferredProgress p = Transferable(progress);
    return "# Vexilor progress: level " + std::to_string(p.level) + ", " + std::to_string(p.gold) +
           " gold. Take it in with \"I have a code\" on the settings page of\n"
           "# another device, or with vexilor --import-progress FILE.\n" +
           EncodeTransferCode(p) + "\n";
}

std::string ProgressTransfer::CodeInFile(std::string_view text) {
    std::string code;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        if (!code.empty()) code.push_back(' ');
        code.append(line);
    }
    return code;
}

bool ProgressTransfer::WriteFile(const std::filesystem::path& file, const TransferredProgress& progress,
                                 std::string& error) {
    return platform::WriteWholeFile(file, FileText(progress), error);
}

} // namespace vx
