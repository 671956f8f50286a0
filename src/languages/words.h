#pragma once
// Every word of the interface, by name, in English, Turkish and Russian: one row a word. The numbered word
// table keeps its numbers (word 22 is the level label's word, 3 to 5 the praise words, 23 and 24 the
// reminders); a number it has no word for, 32 to 99, reads as an empty text. The game's own texts, which the
// numbered table does not hold, are numbered from 100 up, outside it.
//
// A new word is one enumerator and one row with all three texts; a row left short, out of order or missing
// stops the build (the checks at the end).

#include <array>
#include <cstddef>
#include <string_view>

namespace vx {

enum class Word : int {
    LanguageName = 0, // the current language's own name, on the settings page
    Levels = 1,
    Settings = 2,
    GoodJob = 3, // the praise after a launch: 3 to 5
    Excellent = 4,
    Nice = 5,
    Super = 6,
    Awesome = 7,
    Open = 8,
    NoThanks = 9,
    RateUs = 10,
    ContactUs = 11,
    Privacy = 12,
    TermsOfUse = 13,
    Notification = 14,
    Vibration = 15,
    Sound = 16,
    Music = 17,
    YouLose = 18,
    Play = 19,
    Home = 20,
    Language = 21,
    Level = 22, // followed by the level's number
    FirstReminder = 23,
    SecondReminder = 24,
    NewRocketsAndPlanets = 25,
    Ball = 26,
    Background = 27,
    Continue = 28,
    Themes = 29,
    Completed = 30,
    TryOurGames = 31,
    // The game's own texts, outside the numbered table.
    DeadEndNotice = 100,
    Rewind = 101,
    Relaxed = 102,         // the settings' switch for levels without a clock
    ReducedMotion = 103,   // the settings' switch for calm motion
    Next = 104,            // the stage-completed panel's way on
    DailyDeal = 105,       // the deal of the day, on its button and its panel
    Streak = 106,          // followed by the days won in a row
    DailyPaidBefore = 107, // a won deal of the day whose gold was paid before
    MoveMyProgress = 108,  // the settings page: show this device's transfer code
    IHaveACode = 109,      // the settings page: take another device's code
    YourCode = 110,
    YourCodeHelp = 111,
    CodeSavedIn = 112, // followed by the file the desktop wrote it to
    TypeYourCode = 113,
    CodeBrings = 114, // the confirmation: what the code brings, then what is here now
    HereNow = 115,
    TakeTheCode = 116,
    KeepMine = 117,
    CodeIncomplete = 118, // why a code is not taken
    CodeTypo = 119,
    CodeNewer = 120,
    CodeNotOurs = 121,
    ProgressTaken = 122,
    EndOfOwnWords // not a word: where the own words end
};

// The numbered table's words are 0 up to this; our own words start at kFirstOwnWord.
inline constexpr int kNumberedWords = 32;
inline constexpr int kFirstOwnWord = 100;
inline constexpr int kOwnWords = static_cast<int>(Word::EndOfOwnWords) - kFirstOwnWord;

// The languages that have words, in the order of their rows (the language numbers 0 to 2).
inline constexpr int kLanguagesWithWords = 3;

struct WordRow {
    Word word;
    std::array<const char*, kLanguagesWithWords> text; // English, Turkish, Russian
};

// The texts are exact, case and punctuation included (the Russian row of word 25 is in English).
inline constexpr WordRow kWords[] = {
    {Word::LanguageName, {"ENGLISH", "TÜRKÇE", "РУССКИЙ"}},
    {Word::Levels, {"LEVELS", "SEVİYELER", "УРОВНИ"}},
    {Word::Settings, {"SETTINGS", "AYARLAR", "НАСТРОЙКИ"}},
    {Word::GoodJob, {"GOOD JOB", "İYİ İŞ", "ХОРОШАЯ РАБОТА"}},
    {Word::Excellent, {"EXCELLENT", "MÜKEMMEL", "ВЕЛИКОЛЕПНО"}},
    {Word::Nice, {"NICE", "İYİ", "КЛАСС"}},
    {Word::Super, {"SUPER", "SÜPER", "СУПЕР"}},
    {Word::Awesome, {"AWESOME", "HARİKA", "ПРЕКРАСНО"}},
    {Word::Open, {"OPEN", "AÇ", "ОТКРЫТЬ"}},
    {Word::NoThanks, {"No, Thanks", "Hayır Teşekkürler", "Нет,спасибо"}},
    {Word::RateUs, {"RATE US", "BİZE OY VERİN", "ОЦЕНИТЕ НАС"}},
    {Word::ContactUs, {"CONTACT US", "BİZE ULAŞIN", "СВЯЖИТЕСЬ С НАМИ"}},
    {Word::Privacy, {"PRIVACY", "GİZLİLİK", "ПОЛИТИКА КОНФИДЕНЦИАЛЬНОСТИ"}},
    {Word::TermsOfUse, {"TERMS OF USE", "KULLANIM ŞARTLARI", "УСЛОВИЯ ИСПОЛЬЗОВАНИЯ"}},
    {Word::Notification, {"NOTIFICATION", "BİLDİRİM", "УВЕДОМЛЕНИЯ"}},
    {Word::Vibration, {"VIBRATION", "TİTREŞİM", "ВИБРАЦИЯ"}},
    {Word::Sound, {"SOUND", "SES", "ЗВУК"}},
    {Word::Music, {"MUSIC", "MÜZİK", "МУЗЫКА"}},
    {Word::YouLose, {"YOU LOSE", "KAYBETTİN", "ТЫ ПРОИГРАЛ"}},
    {Word::Play, {"PLAY", "OYNA", "ИГРАТЬ"}},
    {Word::Home, {"HOME", "Anasayfa", "ГЛАВНОЕ МЕНЮ"}},
    {Word::Language, {"Language", "Dil", "Язык"}},
    {Word::Level, {"LEVEL", "SEVİYE", "УРОВЕНЬ"}},
    {Word::FirstReminder,
     {"Launch more rockets with us and get the prize!!", "Bizimle daha fazla roket fırlatın ve ödül kazanın!",
      "Запусти ещё больше ракет с нами и получи подарок!"}},
    {Word::SecondReminder,
     {"Keep playing in Vexilor and winning prizes", "Vexilor oynamaya ve ödüller kazanmaya devam edin",
      "Продолжи играть в Vexilor и получать призы!"}},
    {Word::NewRocketsAndPlanets,
     {"NEW ROCKETS AND PLANETS ARE WAITING FOR YOU!", "YENİ ROKET VE GEZEGENLER SENİ BEKLİYOR!",
      "NEW ROCKETS AND PLANETS ARE WAITING FOR YOU!"}},
    {Word::Ball, {"BALL", "TOP", "МЯЧИ"}},
    {Word::Background, {"BACKGROUND", "ARKAPLAN", "ФОНЫ"}},
    {Word::Continue, {"Continue", "Devam Et", "Продолжать"}},
    {Word::Themes, {"THEMES", "TEMALAR", "ТЕМЫ"}},
    {Word::Completed, {"COMPLETED", "TAMAMLANDI!", "ЗАВЕРШЕННЫЙ"}},
    {Word::TryOurGames, {"Try Our Games", "Oyunlarımızı Deneyin", "Попробуйте Наши Игры"}},
    // Our own.
    {Word::DeadEndNotice,
     {"No way out: undo or add a rocket", "Çıkış yok: geri al ya da roket ekle",
      "Выхода нет: отмени ход или добавь ракету"}},
    {Word::Rewind, {"REWIND", "GERİ SAR", "ОТМОТАТЬ"}},
    {Word::Relaxed, {"RELAXED", "RAHAT", "БЕЗ СПЕШКИ"}},
    {Word::ReducedMotion, {"REDUCED MOTION", "AZ HAREKET", "МЕНЬШЕ ДВИЖЕНИЯ"}},
    {Word::Next, {"NEXT", "SONRAKİ", "ДАЛЕЕ"}},
    {Word::DailyDeal, {"DEAL OF THE DAY", "GÜNÜN OYUNU", "ЗАДАЧА ДНЯ"}},
    {Word::Streak, {"STREAK", "SERİ", "СЕРИЯ"}},
    {Word::DailyPaidBefore,
     {"Today's gold is already yours", "Bugünün altını zaten senin", "Золото за сегодня уже твоё"}},
    {Word::MoveMyProgress, {"Move my progress", "İlerlememi taşı", "Перенести прогресс"}},
    {Word::IHaveACode, {"I have a code", "Kodum var", "У меня есть код"}},
    {Word::YourCode, {"YOUR CODE", "KODUN", "ТВОЙ КОД"}},
    {Word::YourCodeHelp,
     {"On the other device: Settings, I have a code", "Diğer cihazda: Ayarlar, Kodum var",
      "На другом устройстве: Настройки, У меня есть код"}},
    {Word::CodeSavedIn, {"Also saved in", "Ayrıca kaydedildi:", "Также сохранён в"}},
    {Word::TypeYourCode, {"TYPE YOUR CODE", "KODUNU YAZ", "ВВЕДИ КОД"}},
    {Word::CodeBrings, {"This code brings", "Bu kod getiriyor", "Этот код принесёт"}},
    {Word::HereNow, {"Here now", "Şu an burada", "Сейчас здесь"}},
    {Word::TakeTheCode, {"TAKE THE CODE'S", "KODDAKİNİ AL", "ВЗЯТЬ ИЗ КОДА"}},
    {Word::KeepMine, {"KEEP MINE", "BENİMKİ KALSIN", "ОСТАВИТЬ МОЙ"}},
    {Word::CodeIncomplete, {"The code is not complete", "Kod eksik", "Код неполный"}},
    {Word::CodeTypo,
     {"A letter is wrong: check the code", "Bir harf yanlış: kodu kontrol et",
      "Ошибка в букве: проверь код"}},
    {Word::CodeNewer,
     {"A newer game made this code: update this one", "Bu kodu daha yeni bir sürüm yaptı: oyunu güncelle",
      "Код из новой версии: обнови игру"}},
    {Word::CodeNotOurs,
     {"This is not a progress code", "Bu bir ilerleme kodu değil", "Это не код прогресса"}},
    {Word::ProgressTaken, {"Progress taken", "İlerleme alındı", "Прогресс перенесён"}},
};

// The row of every word: the numbered words in their order, then our own in theirs; past the end for a number
// that is no word.
constexpr std::size_t RowOf(Word word) {
    const int n = static_cast<int>(word);
    if (n >= 0 && n < kNumberedWords) return static_cast<std::size_t>(n);
    if (n >= kFirstOwnWord && n < kFirstOwnWord + kOwnWords)
        return static_cast<std::size_t>(kNumberedWords + n - kFirstOwnWord);
    return std::size(kWords);
}

namespace words_check {

constexpr bool EveryWordHasItsRow() {
    if (std::size(kWords) != static_cast<std::size_t>(kNumberedWords + kOwnWords)) return false;
    for (std::size_t i = 0; i < std::size(kWords); ++i)
        if (RowOf(kWords[i].word) != i) return false;
    return true;
}

constexpr bool EveryLanguageHasEveryWord() {
    for (const WordRow& row : kWords)
        for (const char* text : row.text)
            if (!text || !*text) return false;
    return true;
}

} // namespace words_check

static_assert(
    words_check::EveryWordHasItsRow(),
    "kWords holds one row per Word, in the enumeration's order: add the new word's row in its place");
static_assert(words_check::EveryLanguageHasEveryWord(),
              "every row of kWords needs its English, Turkish and Russian text");

// A word's text in a language (a language number); empty in a language with no words.
constexpr std::string_view WordText(Word word, int language) {
    if (language < 0 || language >= kLanguagesWithWords) return {};
    const std::size_t row = RowOf(word);
    return row < std::size(kWords) ? std::string_view(kWords[row].text[static_cast<std::size_t>(language)])
                                   : std::string_view();
}

// The numbered table's cell: word `number` of a language, or an empty text where the table has none (any
// number outside 0 to 31, our own words' included).
constexpr std::string_view NumberedWord(int language, int number) {
    return number >= 0 && number < kNumberedWords ? WordText(static_cast<Word>(number), language)
                                                  : std::string_view();
}

} // namespace vx
