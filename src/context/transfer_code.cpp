#include "context/transfer_code.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace vx {
namespace {

constexpr char kLetters[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kCheckLetters = 3;
constexpr uint32_t kCrcPolynomial = 0x4599; // CRC-15 (CAN): every burst of up to 15 bits shows
constexpr uint32_t kAllItems = (1u << kTransferItemSlots) - 1;
// A number takes at most this many letters: 4 bits each, 32 bits in all.
constexpr int kMaxNumberLetters = 8;

// A letter's value, or -1.
int ValueOf(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') return 0;
    if (c == 'I' || c == 'L') return 1;
    for (int v = 0; v < 32; ++v)
        if (kLetters[v] == c) return v;
    return -1;
}

uint32_t Crc15(const std::vector<uint8_t>& letters, std::size_t count) {
    uint32_t crc = 0;
    for (std::size_t i = 0; i < count; ++i)
        for (int bit = 4; bit >= 0; --bit) {
            const uint32_t in = ((letters[i] >> bit) & 1u) ^ ((crc >> 14) & 1u);
            crc = (crc << 1) & 0x7fffu;
            if (in) crc ^= kCrcPolynomial;
        }
    return crc;
}

void PutNumber(std::vector<uint8_t>& letters, uint32_t value) {
    do {
        uint8_t letter = value & 0xfu;
        value >>= 4;
        if (value) letter |= 0x10u;
        letters.push_back(letter);
    } while (value);
}

// Reads the letters of a version 1 code between its version and its check.
class Reader {
public:
    Reader(const std::vector<uint8_t>& letters, std::size_t begin, std::size_t end)
        : _letters(letters), _at(begin), _end(end) {}

    // A number no greater than `max`; nothing for one cut short, too long, written with a needless last
    // letter or out of range.
    std::optional<uint32_t> Number(uint32_t max) {
        uint32_t value = 0;
        for (int n = 0; n < kMaxNumberLetters; ++n) {
            if (_at >= _end) return std::nullopt;
            const uint8_t letter = _letters[_at++];
            value |= static_cast<uint32_t>(letter & 0xfu) << (4 * n);
            if (!(letter & 0x10u)) {
                if (n > 0 && (letter & 0xfu) == 0) return std::nullopt;
                return value <= max ? std::optional<uint32_t>(value) : std::nullopt;
            }
        }
        return std::nullopt;
    }
    bool AtEnd() const { return _at == _end; }

private:
    const std::vector<uint8_t>& _letters;
    std::size_t _at, _end;
};

TransferDecode Refused(TransferCodeError error, std::string why) {
    TransferDecode d;
    d.error = error;
    d.why = std::move(why);
    return d;
}

bool Owns(uint32_t owned, int32_t id) {
    return id >= 0 && id < kTransferItemSlots && (owned >> id) & 1u;
}

} // namespace

TransferredProgress Transferable(TransferredProgress p) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    p.level = std::clamp(p.level, 1, kMax);
    p.gold = std::max(p.gold, 0);
    p.giftValue = std::max(p.giftValue, 0);
    p.ownedPlanets = (p.ownedPlanets & kAllItems) | 1u;
    p.ownedBackgrounds = (p.ownedBackgrounds & kAllItems) | 1u;
    if (!Owns(p.ownedPlanets, p.selectedPlanet)) p.selectedPlanet = 0;
    if (!Owns(p.ownedBackgrounds, p.selectedBackground)) p.selectedBackground = 0;
    p.dailyStreak = std::max(p.dailyStreak, 0);
    p.dailyDayWon = std::max(p.dailyDayWon, 0);
    return p;
}

std::string EncodeTransferCode(const TransferredProgress& progress) {
    const TransferredProgress p = Transferable(progress);
    std::vector<uint8_t> letters;
    letters.push_back(kTransferCodeVersion);
    PutNumber(letters, static_cast<uint32_t>(p.level));
    PutNumber(letters, static_cast<uint32_t>(p.gold));
    PutNumber(letters, static_cast<uint32_t>(p.giftValue));
    PutNumber(letters, static_cast<uint32_t>(p.selectedPlanet));
    PutNumber(letters, static_cast<uint32_t>(p.selectedBackground));
    PutNumber(letters, p.ownedPlanets >> 1); // id 0 goes without saying
    PutNumber(letters, p.ownedBackgrounds >> 1);
    PutNumber(letters, (p.notification ? 1u : 0u) | (p.vibration ? 2u : 0u) | (p.sounds ? 4u : 0u) |
                           (p.music ? 8u : 0u) | (p.relaxed ? 16u : 0u) | (p.reducedMotion ? 32u : 0u) |
                           (p.reducedMotion.value_or(false) ? 64u : 0u));
    PutNumber(letters, static_cast<uint32_t>(p.dailyStreak));
    PutNumber(letters, static_cast<uint32_t>(p.dailyDayWon));
    return FrameTransferCode(std::move(letters));
}

std::string FrameTransferCode(std::vector<uint8_t> letters) {
    for (uint8_t& l : letters)
        l &= 31u;
    const uint32_t crc = Crc15(letters, letters.size());
    letters.push_back(static_cast<uint8_t>(crc >> 10));
    letters.push_back(static_cast<uint8_t>((crc >> 5) & 31u));
    letters.push_back(static_cast<uint8_t>(crc & 31u));
    std::string text;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (i > 0 && i % 4 == 0) text.push_back('-');
        text.push_back(kLetters[letters[i]]);
    }
    return text;
}

TransferDecode DecodeTransferCode(std::string_view text) {
    if (text.size() > kMaxTransferText)
        return Refused(TransferCodeError::TooLong,
                       "the code is longer than any code (" + std::to_string(text.size()) + " characters)");
    std::vector<uint8_t> letters;
    letters.reserve(std::min(text.size(), kMaxTransferLetters + 1));
    for (char c : text) {
        if (c == ' ' || c == '-' || c == '\t' || c == '\r' || c == '\n') continue;
        const int v = ValueOf(c);
        if (v < 0) {
            const unsigned char u = static_cast<unsigned char>(c);
            std::string shown =
                u >= 0x21 && u < 0x7f ? std::string("'") + c + "'" : "a byte " + std::to_string(u);
            return Refused(TransferCodeError::BadLetter, "the code holds " + shown + ", which no code uses");
        }
        if (letters.size() == kMaxTransferLetters)
            return Refused(TransferCodeError::TooLong,
                           "the code has more than " + std::to_string(kMaxTransferLetters) + " letters");
        letters.push_back(static_cast<uint8_t>(v));
    }
    if (letters.empty()) return Refused(TransferCodeError::Empty, "there is no code");
    // The version, one letter for each of the ten fields, the check.
    constexpr std::size_t kLeast = 1 + 10 + kCheckLetters;
    if (letters.size() < kLeast)
        return Refused(TransferCodeError::Incomplete, "the code has " + std::to_string(letters.size()) +
                                                          " letters; a whole code has at least " +
                                                          std::to_string(kLeast));
    const std::size_t body = letters.size() - kCheckLetters;
    const uint32_t crc = Crc15(letters, body);
    const uint32_t written =
        (uint32_t{letters[body]} << 10) | (uint32_t{letters[body + 1]} << 5) | letters[body + 2];
    if (crc != written)
        return Refused(TransferCodeError::Typo,
                       "the code's check does not match: a letter is wrong, missing, extra or swapped");
    if (letters[0] > kTransferCodeVersion)
        return Refused(TransferCodeError::NewerVersion,
                       "the code is of version " + std::to_string(letters[0]) + ", made by a newer game; " +
                           "this one reads version " + std::to_string(kTransferCodeVersion));
    if (letters[0] != kTransferCodeVersion)
        return Refused(TransferCodeError::NotProgress, "the code is of no version this game knows");

    constexpr uint32_t kMax = std::numeric_limits<int32_t>::max();
    Reader in(letters, 1, body);
    const auto level = in.Number(kMax), gold = in.Number(kMax), gift = in.Number(kMax);
    const auto planet = in.Number(kTransferItemSlots - 1), background = in.Number(kTransferItemSlots - 1);
    const auto planets = in.Number(kAllItems >> 1), backgrounds = in.Number(kAllItems >> 1);
    const auto switches = in.Number(127), streak = in.Number(kMax), dayWon = in.Number(kMax);
    if (!level || !gold || !gift || !planet || !background || !planets || !backgrounds || !switches ||
        !streak || !dayWon || !in.AtEnd() || *level < 1)
        return Refused(TransferCodeError::NotProgress, "the code's check matches but it holds no progress");
    TransferredProgress p;
    p.level = static_cast<int32_t>(*level);
    p.gold = static_cast<int32_t>(*gold);
    p.giftValue = static_cast<int32_t>(*gift);
    p.selectedPlanet = static_cast<int32_t>(*planet);
    p.selectedBackground = static_cast<int32_t>(*background);
    p.ownedPlanets = (*planets << 1) | 1u;
    p.ownedBackgrounds = (*backgrounds << 1) | 1u;
    p.notification = *switches & 1u;
    p.vibration = *switches & 2u;
    p.sounds = *switches & 4u;
    p.music = *switches & 8u;
    p.relaxed = *switches & 16u;
    if (*switches & 32u) p.reducedMotion = (*switches & 64u) != 0;
    p.dailyStreak = static_cast<int32_t>(*streak);
    p.dailyDayWon = static_cast<int32_t>(*dayWon);
    if ((*switches & 64u) && !(*switches & 32u))
        return Refused(TransferCodeError::NotProgress, "the code's switches are no switches of this game");
    if (!Owns(p.ownedPlanets, p.selectedPlanet) || !Owns(p.ownedBackgrounds, p.selectedBackground))
        return Refused(TransferCodeError::NotProgress,
                       "the code chooses a skin or background it does not own");
    TransferDecode d;
    d.progress = p;
    return d;
}

} // namespace vx
