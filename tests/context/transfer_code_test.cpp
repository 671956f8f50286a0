// Transfer codes: what one device writes another reads back exactly, and a code that is mistyped, edited,
// of another version or too big gives nothing but the reason.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/progress_transfer.h"
#include "context/transfer_code.h"
#include "platform/testing/memory_key_value_store.h"

namespace vx {
namespace {

// A progress with most fields away from their defaults and already within the ranges a code holds,
// so it must come back from a code or a store unchanged. Each selected id has its bit set in the
// owned set, or it would be replaced by 0.
TransferredProgress Rich() {
    TransferredProgress p;
    p.level = 87;
    p.gold = 12345;
    p.giftValue = 60;
    // Bits 0, 2 and 5: the default and two more, with the highest one selected.
    p.ownedPlanets = 0b100101;
    p.selectedPlanet = 5;
    p.ownedBackgrounds = 0b1001;
    p.selectedBackground = 3;
    p.vibration = false;
    p.music = false;
    p.relaxed = true;
    p.reducedMotion = false;
    p.dailyStreak = 4;
    p.dailyDayWon = 20500;
    return p;
}

// Removes the dashes, so that each index in the typo test is a letter that carries data.
std::string Letters(const std::string& code) {
    std::string out;
    for (char c : code)
        if (c != '-') out.push_back(c);
    return out;
}

TEST(TransferCode, RoundTripsEveryField) {
    TransferredProgress top;
    top.level = top.gold = top.giftValue = top.dailyStreak = top.dailyDayWon = INT32_MAX;
    // Ten bits, ids 0 to 9, which is every slot a code can hold. The selections below take the
    // last one.
    top.ownedPlanets = top.ownedBackgrounds = 0x3ff;
    top.selectedPlanet = top.selectedBackground = 9;
    top.notification = top.vibration = top.sounds = top.music = false;
    top.relaxed = true;
    top.reducedMotion = true;
    TransferredProgress out_of_range; // brought into the ranges a code holds
    out_of_range.level = -4;
    out_of_range.gold = -20;
    out_of_range.selectedPlanet = 3; // not owned: the default
    out_of_range.ownedBackgrounds = 0xfff0;
    for (const TransferredProgress& p : {TransferredProgress{}, Rich(), top, out_of_range}) {
        const std::string code = EncodeTransferCode(p);
        const TransferDecode d = DecodeTransferCode(code);
        ASSERT_TRUE(d.progress) << code << ": " << d.why;
        // Compared with Transferable(p) and not with p, since the out-of-range progress is changed
        // on its way into the code.
        EXPECT_EQ(*d.progress, Transferable(p)) << code;
    }
    EXPECT_EQ(Transferable(out_of_range).level, 1);
    EXPECT_EQ(Transferable(out_of_range).gold, 0);
    EXPECT_EQ(Transferable(out_of_range).selectedPlanet, 0);
    // 0xfff0 cut to ten bits is 0x3f0, and the default skin, bit 0, is always added: 0x3f1.
    EXPECT_EQ(Transferable(out_of_range).ownedBackgrounds, 0x3f1u);

    // Short enough to copy by hand, and read however it is written down.
    const std::string code = EncodeTransferCode(Rich());
    // The limit counts the dashes as well as the letters.
    EXPECT_LE(code.size(), 29u) << code;
    std::string handwritten;
    for (char c : code) {
        if (c == '-') {
            handwritten += "  ";
            continue;
        }
        // Writes the digits 0 and 1 as the letters o and l and puts the rest in lower case. The
        // decoder has to read all of these back as the original letters.
        handwritten.push_back(c == '0' ? 'o' : c == '1' ? 'l' : static_cast<char>(std::tolower(c)));
    }
    const TransferDecode d = DecodeTransferCode(" " + handwritten + "\n");
    ASSERT_TRUE(d.progress) << handwritten << ": " << d.why;
    EXPECT_EQ(*d.progress, Rich());
}

TEST(TransferCode, EveryWrongLetterAndEverySwapIsATypo) {
    const std::string letters = Letters(EncodeTransferCode(Rich()));
    // The 32 letters a code is written with. I, L, O and U are left out.
    const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    int checked = 0;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        for (char c : alphabet) {
            if (c == letters[i]) continue;
            std::string typo = letters;
            typo[i] = c;
            EXPECT_EQ(DecodeTransferCode(typo).error, TransferCodeError::Typo) << typo;
            ++checked;
        }
        // Swapping two equal letters gives the same valid code, so such pairs are skipped. The
        // last letter has no right neighbour.
        if (i + 1 < letters.size() && letters[i] != letters[i + 1]) {
            std::string swapped = letters;
            std::swap(swapped[i], swapped[i + 1]);
            EXPECT_EQ(DecodeTransferCode(swapped).error, TransferCodeError::Typo) << swapped;
        }
        std::string dropped = letters;
        dropped.erase(i, 1);
        // Only the refusal is checked here, not its reason, unlike for the wrong letters and swaps
        // above.
        EXPECT_FALSE(DecodeTransferCode(dropped).progress) << dropped;
        std::string doubled = letters;
        doubled.insert(i, 1, letters[i]);
        EXPECT_FALSE(DecodeTransferCode(doubled).progress) << doubled;
    }
    // Guards against loops that check almost nothing. Each position gives 31 wrong letters, so
    // more than 600 needs at least 20 positions.
    EXPECT_GT(checked, 600);
}

// A code whose check was made again after an edit: what it holds must still be a progress.
TEST(TransferCode, RefusesEveryCodeThatIsNoProgressOfThisVersion) {
    // The version, level, gold, gift, two selections, two owned sets, switches, streak, day won.
    const std::vector<uint8_t> whole{1, 5, 0, 0, 0, 0, 0, 0, 15, 0, 0};
    // The unedited list must decode. Otherwise the cases below could be refused for a reason other
    // than their own edit.
    ASSERT_TRUE(DecodeTransferCode(FrameTransferCode(whole)).progress);
    struct Case {
        const char* what;
        // Values of 0 to 31, one for each letter. In a number the low four bits are data, lowest
        // group first, and 0x10 says that another letter follows: 0x15, 0 is 5 + 0 * 16, the same
        // as a plain 5.
        std::vector<uint8_t> letters;
        TransferCodeError error;
    };
    // The big numbers sit just past their limits. The level 0x11, seven times 0x10, then 1 is 2^32
    // + 1. The gold of seven times 0x10, then 8 is 8 * 2^28 = 2^31. The switches 0x1f, 4 make 15 +
    // 4 * 16 = 79. Versions above 1 are reported as newer, but version 0 is no progress.
    const Case cases[] = {
        {"level 0", {1, 0, 0, 0, 0, 0, 0, 0, 15, 0, 0}, TransferCodeError::NotProgress},
        {"a skin chosen, not owned", {1, 5, 0, 0, 3, 0, 0, 0, 15, 0, 0}, TransferCodeError::NotProgress},
        {"a skin past the ten slots", {1, 5, 0, 0, 10, 0, 0, 0, 15, 0, 0}, TransferCodeError::NotProgress},
        {"a field too many", {1, 5, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0}, TransferCodeError::NotProgress},
        {"a number with a needless last letter",
         {1, 0x15, 0, 0, 0, 0, 0, 0, 0, 15, 0, 0},
         TransferCodeError::NotProgress},
        {"a number past 32 bits",
         {1, 0x11, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 1, 0, 0, 0, 0, 0, 0, 15, 0, 0},
         TransferCodeError::NotProgress},
        {"gold past 2^31 - 1",
         {1, 5, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 8, 0, 0, 0, 0, 0, 15, 0, 0},
         TransferCodeError::NotProgress},
        {"cut short", {1, 5, 0, 0, 0, 0, 0, 0, 15, 0x10, 0x10, 0x10}, TransferCodeError::NotProgress},
        {"calm motion on, never chosen",
         {1, 5, 0, 0, 0, 0, 0, 0, 0x1f, 4, 0, 0},
         TransferCodeError::NotProgress},
        {"version 2", {2, 5, 0, 0, 0, 0, 0, 0, 15, 0, 0}, TransferCodeError::NewerVersion},
        {"version 31", {31, 5, 0, 0, 0, 0, 0, 0, 15, 0, 0}, TransferCodeError::NewerVersion},
        {"version 0", {0, 5, 0, 0, 0, 0, 0, 0, 15, 0, 0}, TransferCodeError::NotProgress},
    };
    for (const Case& c : cases) {
        const TransferDecode d = DecodeTransferCode(FrameTransferCode(c.letters));
        EXPECT_FALSE(d.progress) << c.what;
        EXPECT_EQ(d.error, c.error) << c.what << ": " << d.why;
        EXPECT_FALSE(d.why.empty()) << c.what;
    }
}

TEST(TransferCode, RefusesWhatIsNoCodeAtAll) {
    const std::string code = EncodeTransferCode(Rich());
    struct Case {
        // A std::string and not a C string, because one case has a zero byte inside it.
        std::string text;
        TransferCodeError error;
    };
    // The length counts before the content: a few blanks are Empty, but 513 of them are TooLong.
    // The literal with the zero byte is split in two because "\04" would be read as a single octal
    // escape, and its length is given because a C string would end at the zero.
    const Case cases[] = {
        {"", TransferCodeError::Empty},
        {" - -\n", TransferCodeError::Empty},
        {code.substr(0, 10), TransferCodeError::Incomplete},
        {code + "U", TransferCodeError::BadLetter},
        {"1234-5678-*", TransferCodeError::BadLetter},
        {std::string("12\0"
                     "4",
                     4),
         TransferCodeError::BadLetter},
        {std::string(97, '1'), TransferCodeError::TooLong},
        {std::string(513, ' '), TransferCodeError::TooLong},
        {std::string(1 << 20, 'Z'), TransferCodeError::TooLong},
    };
    for (const Case& c : cases) {
        const TransferDecode d = DecodeTransferCode(c.text);
        // Only the first 40 characters are printed, since one of the cases is a million letters
        // long.
        EXPECT_FALSE(d.progress) << c.text.substr(0, 40);
        EXPECT_EQ(d.error, c.error) << c.text.substr(0, 40) << ": " << d.why;
        // The reason stays short even for the longest input, so it cannot quote the whole text.
        EXPECT_LT(d.why.size(), 200u);
    }
}

TEST(ProgressTransfer, AStoreTakesACodesProgressWholeAndGivesItBack) {
    platform::MemoryKeyValueStore here;
    here.SetInt("Level", 3);
    here.SetInt("Gold", 150);
    here.SetInt("PurchasedPlanetID4", 1); // owned here, not in the code: not owned after
    here.SetInt("SelectedPlanetID", 4);
    // The switches are stored as 1 for on and 2 for off, and a missing key is not the same as off.
    here.SetInt("Sounds", 2);
    here.SetString("Language", "TURKISH"); // not progress: left alone
    const TransferredProgress before = ProgressTransfer::Read(here);
    EXPECT_EQ(before.level, 3);
    // Bit 4 comes from the key set above. Bit 0 has no key: the default skin counts as owned
    // anyway.
    EXPECT_EQ(before.ownedPlanets, 0b10001u);
    EXPECT_FALSE(before.sounds);
    EXPECT_TRUE(before.music); // never written: on

    ProgressTransfer::Write(here, Rich());
    EXPECT_EQ(ProgressTransfer::Read(here), Rich());
    // The key is removed, not set to 0.
    EXPECT_FALSE(here.HasKey("PurchasedPlanetID4"));
    EXPECT_EQ(here.GetInt("PurchasedPlanetID5"), 1);
    EXPECT_EQ(here.GetInt("Vibration"), 2);
    EXPECT_EQ(here.GetInt("Relaxed"), 1);
    EXPECT_EQ(here.GetInt("ReducedMotion"), 2); // chosen off: no longer the system's to say
    EXPECT_FALSE(before.reducedMotion);
    EXPECT_EQ(here.GetString("Language"), "TURKISH");
    // The pending code is gone once Write is done, so the next start has nothing to finish, as the
    // call below confirms.
    EXPECT_FALSE(here.HasKey(ProgressTransfer::kPendingKey));
    EXPECT_FALSE(ProgressTransfer::FinishPending(here));
}

TEST(ProgressTransfer, AnImportCutShortIsFinishedAtTheNextStartAndABrokenOneDropped) {
    platform::MemoryKeyValueStore store;
    store.SetInt("Level", 3);
    // Stopped after the code went in and the level was written, before the rest.
    store.SetString(ProgressTransfer::kPendingKey, EncodeTransferCode(Rich()));
    store.SetInt("Level", Rich().level);
    // Everything is written again from the pending code, so it does not matter how far the first
    // attempt got.
    EXPECT_TRUE(ProgressTransfer::FinishPending(store));
    EXPECT_EQ(ProgressTransfer::Read(store), Rich());
    EXPECT_FALSE(store.HasKey(ProgressTransfer::kPendingKey));

    store.SetString(ProgressTransfer::kPendingKey, "not a code");
    EXPECT_FALSE(ProgressTransfer::FinishPending(store));
    // Dropped even though it could not be read, or every later start would meet the same broken
    // code. The progress already in the store stays untouched.
    EXPECT_FALSE(store.HasKey(ProgressTransfer::kPendingKey));
    EXPECT_EQ(ProgressTransfer::Read(store), Rich());
}

} // namespace
} // namespace vx
