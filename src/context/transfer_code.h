#pragma once
// A transfer code: the player's progress as a short text that another device takes in. It is outside input
// (typed by hand, pasted, read from a file), so decoding is bounded and checked, and a code that does not
// pass every check gives nothing but the reason.
//
// The letters are Crockford's base 32 (0-9 and A-Z without I, L, O and U; I and L read as 1, O as 0, any
// case), 5 bits each, shown in groups of four. The frame holds for every version: the first letter is the
// version, the last three a CRC-15 of all the letters before them, which catches every wrong letter, every
// two neighbours swapped and every other slip but one in 32,768. Between them, version 1 holds its fields in
// order, each a number in letters of four bits and a "more follows" bit, lowest four bits first, with no
// needless last letter.
//
// The check is public: it tells a slip of the hand, not a forgery. The progress lives on the player's own
// device, in a store they could edit as well.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Skins and backgrounds a code can hold as owned, by id; id 0 is everyone's.
inline constexpr int kTransferItemSlots = 10;

struct TransferredProgress {
    int32_t level = 1;     // the level to play next, 1 and up
    int32_t gold = 0;      // 0 and up
    int32_t giftValue = 0; // the gift bar's points, 0 and up
    int32_t selectedPlanet = 0;
    int32_t selectedBackground = 0;
    // Bit i: the item with id i is owned (bit 0, the default, always).
    uint32_t ownedPlanets = 1;
    uint32_t ownedBackgrounds = 1;
    bool notification = true, vibration = true, sounds = true, music = true;
    bool relaxed = false;
    std::optional<bool> reducedMotion; // none: never chosen, the system's wish followed
    int32_t dailyStreak = 0;           // days in a row the deal of the day was won
    int32_t dailyDayWon = 0;           // the day (counted from 1970-01-01) it was last won; 0: never

    bool operator==(const TransferredProgress&) const = default;
};

enum class TransferCodeError {
    None,
    Empty,        // nothing but spaces and dashes
    TooLong,      // more than any code can be
    BadLetter,    // a character no code uses
    Incomplete,   // too short to be a whole code
    Typo,         // the check does not match: a letter wrong, missing, extra or swapped
    NewerVersion, // made by a newer game, whose fields this one cannot read
    NotProgress,  // the check matches, but what it holds is no progress of this game
};

struct TransferDecode {
    std::optional<TransferredProgress> progress;
    TransferCodeError error = TransferCodeError::None;
    std::string why; // a line for the log or the command line; empty when it decoded
};

inline constexpr int kTransferCodeVersion = 1;
// The most letters a code of any version may have, and the most text a decoder reads at all.
inline constexpr std::size_t kMaxTransferLetters = 96;
inline constexpr std::size_t kMaxTransferText = 512;

// The code of a progress, in groups of four letters joined by dashes. Values outside a code's ranges are
// brought into them (a negative gold is 0, a selection not owned is the default).
std::string EncodeTransferCode(const TransferredProgress& progress);
TransferDecode DecodeTransferCode(std::string_view text);
// Letters (values 0 to 31, the version first) framed as a code: the check appended, grouped. For tests and
// tools that need a code of any content.
std::string FrameTransferCode(std::vector<uint8_t> letters);
// A progress as a code can carry it: the same ranges EncodeTransferCode brings values into.
TransferredProgress Transferable(TransferredProgress progress);

} // namespace vx
