/*
 * Turns HTML bytes into a title and a flat list of typed text blocks in one forward pass.
 * ExtractPageText runs a Scanner, whose position `_i` moves on through tags, character references
 * and plain bytes; text gathers in `_text` or `_title`, and tags that bound a block call Flush,
 * which cleans the gathered text and stores it with the kind, number and depth set by earlier
 * tags. A tag handler therefore has to flush before it changes that state, or the old text takes
 * on the new kind. Invalid UTF-8 is kept while scanning and repaired by SanitizeUtf8 when a block
 * or the title is finished.
 */
#include "platform/local/html_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace vx::platform {
namespace {

// Changes ASCII letters alone, without the locale, so the bytes of a multi-byte UTF-8 character
// pass through as they are.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Case-insensitive search for `needle` (lower case) from `from`.
std::size_t FindNoCase(std::string_view hay, std::string_view needle, std::size_t from) {
    // Only the page's side is lowered below: `</SCRIPT` is found by `</script`, but a needle with
    // a capital would match nothing. The loop bound adds rather than subtracts, so it cannot wrap
    // below zero.
    if (needle.empty() || hay.size() < needle.size()) return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && Lower(hay[i + k]) == needle[k])
            ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

struct NamedReference {
    std::string_view name;
    uint32_t codePoint;
};

// Names are compared with exact case, without the '&' and ';'. A name that is not listed is no
// error: Reference leaves it as written, so `&AMP;` reads `&AMP;`.
constexpr std::array<NamedReference, 24> kNamed = {{
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122}, {"hellip", 0x2026},
    {"mdash", 0x2014}, {"ndash", 0x2013}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},
    {"rdquo", 0x201D}, {"laquo", 0xAB},   {"raquo", 0xBB},   {"bull", 0x2022},  {"middot", 0xB7},
    {"euro", 0x20AC},  {"deg", 0xB0},     {"times", 0xD7},   {"shy", 0xAD},
}};

// Elements whose content is never read.
constexpr std::array<std::string_view, 9> kSkipped = {"script", "style",  "noscript", "template", "svg",
                                                      "iframe", "object", "textarea", "select"};

// Elements that start and end a block of text.
constexpr std::array<std::string_view, 25> kBlocks = {
    "p",       "div",    "blockquote", "section", "article", "header", "footer", "main", "nav",
    "aside",   "table",  "tr",         "td",      "th",      "dl",     "dt",     "dd",   "pre",
    "address", "figure", "figcaption", "body",    "html",    "form",   "hr"};

template <std::size_t N> bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Gives 1 to 6 for h1 to h6 and 0 for anything else, so callers can use the result as a condition.
// `hr` gives 0 and is found in kBlocks instead.
int HeadingLevel(std::string_view name) {
    if (name.size() != 2 || name[0] != 'h' || name[1] < '1' || name[1] > '6') return 0;
    return name[1] - '0';
}

// Serves one document: Run moves the result out, so a Scanner is not to be run twice.
class Scanner {
public:
    Scanner(std::string_view html, const HtmlTextLimits& limits) : _in(html), _limits(limits) {
        // The cut may fall inside a tag or a character. An unfinished tag then swallows what is
        // left, and a split character is handled by SanitizeUtf8.
        if (_in.size() > _limits.maxInput) {
            _in = _in.substr(0, _limits.maxInput);
            _out.truncated = true;
        }
    }

    PageText Run() {
        while (_i < _in.size()) {
            char c = _in[_i];
            // When Tag returns false it has not moved `_i`, and the '<' falls through to Text, as
            // in `a < b`. When it returns true it has already moved past the markup.
            if (c == '<' && Tag()) continue;
            if (c == '&') {
                Reference();
                continue;
            }
            Text(c);
            ++_i;
        }
        // Text after the last block tag has nothing else to store it. Inside an unclosed title
        // this adds no block; Open stored the earlier text before the title began.
        Flush();
        _out.title = Trimmed(SanitizeUtf8(_title));
        return std::move(_out);
    }

private:
    struct List {
        bool ordered = false;
        int count = 0;
    };

    static std::string Trimmed(std::string s) {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\n'))
            s.pop_back();
        return s;
    }

    // A block cut at its size limit may end inside a character: that character goes.
    static void DropPartialTail(std::string& s) {
        // Looks back over at most four bytes for the one that starts the last character, then
        // checks that the length it announces fits. A tail of E2 82 announces three bytes and has
        // two, so both go; E2 82 AC is complete and stays.
        std::size_t n = s.size(), lead = n;
        for (std::size_t back = 0; back < 4 && back < n; ++back) {
            const auto c = static_cast<unsigned char>(s[n - 1 - back]);
            if ((c & 0xC0) != 0x80) {
                lead = n - 1 - back;
                break;
            }
        }
        if (lead == n) return;
        const auto b = static_cast<unsigned char>(s[lead]);
        std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (lead + length > n) s.resize(lead);
    }

    std::string& Sink() { return _inTitle ? _title : _text; }
    std::size_t SinkLimit() const { return _inTitle ? _limits.maxTitleBytes : _limits.maxBlockBytes; }

    // One byte of text: white space collapses into one space between words.
    void Text(char c) {
        std::string& sink = Sink();
        if (IsSpace(c)) {
            // The space is only noted here and written when a visible character follows, so a run
            // of white space gives one space and none is left at the end. At the start of a text
            // or after a line break there is nothing to separate.
            _pendingSpace = !sink.empty() && sink.back() != '\n';
            return;
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return;
        // Text past the limit is dropped, not carried into another block. A title that is cut does
        // not mark the page as truncated.
        if (sink.size() >= SinkLimit()) {
            if (!_inTitle) _out.truncated = true;
            return;
        }
        if (_pendingSpace) sink.push_back(' ');
        _pendingSpace = false;
        sink.push_back(c);
    }

    // The encoded bytes pass through Text, so limits and collapsing apply here too: `&#32;` counts
    // as white space, while `&nbsp;` becomes C2 A0 and is kept. A '<' decoded from `&lt;` is not
    // taken for a tag, because the scan does not go back over it.
    void TextUtf8(uint32_t codePoint) {
        std::string bytes;
        AppendUtf8(bytes, codePoint);
        if (codePoint == 0xAD) return; // a soft hyphen only says where a word may break
        for (char b : bytes)
            Text(b);
    }

    // A character reference at `_i`: decoded when well formed, otherwise the '&' is text.
    void Reference() {
        // Only a short window is searched, so that a page of '&' stays linear.
        constexpr std::size_t kLongest = 12;
        // The window holds a body of up to 12 bytes and its ';'. The position found counts from
        // the window's start, so `_i + 1` is added to make it an index into `_in`.
        std::size_t end = _in.substr(_i + 1, kLongest + 1).find(';');
        if (end != std::string_view::npos) end += _i + 1;
        // Refusing `&;` here also guarantees that `body[0]` exists below.
        if (end == std::string_view::npos || end == _i + 1) {
            Text('&');
            ++_i;
            return;
        }
        std::string_view body = _in.substr(_i + 1, end - _i - 1);
        uint32_t cp = 0;
        bool ok = false;
        if (body[0] == '#') {
            bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
            std::string_view digits = body.substr(hex ? 2 : 1);
            ok = !digits.empty();
            for (char d : digits) {
                uint32_t v = 0;
                if (IsDigit(d))
                    v = static_cast<uint32_t>(d - '0');
                else if (hex && Lower(d) >= 'a' && Lower(d) <= 'f')
                    v = static_cast<uint32_t>(Lower(d) - 'a' + 10);
                else {
                    ok = false;
                    break;
                }
                // `&#x20AC;` grows as 0x2, 0x20, 0x20A, 0x20AC. A value held at 0x110000 reaches
                // at most 0x110000 * 16 + 15 in the next step, which fits in 32 bits, and
                // AppendUtf8 later turns it into U+FFFD.
                cp = std::min<uint32_t>(cp * (hex ? 16 : 10) + v,
                                        0x110000); // no overflow: past the range is invalid
            }
        } else {
            for (const NamedReference& n : kNamed)
                if (n.name == body) {
                    cp = n.codePoint;
                    ok = true;
                }
        }
        // Only the '&' is consumed, so the bytes after it are scanned as ordinary input and a tag
        // among them still counts.
        if (!ok) {
            Text('&');
            ++_i;
            return;
        }
        // Encoded as it is, zero would be a control byte that Text drops without a trace.
        if (cp == 0) cp = 0xFFFD;
        TextUtf8(cp);
        _i = end + 1;
    }

    // A tag, comment or declaration at `_i`. False when the '<' is only text.
    bool Tag() {
        std::string_view rest = _in.substr(_i);
        if (rest.substr(0, 4) == "<!--") {
            // A comment that is never closed takes the rest of the document with it.
            std::size_t end = _in.find("-->", _i + 4);
            _i = end == std::string_view::npos ? _in.size() : end + 3;
            return true;
        }
        if (rest.size() >= 2 && (rest[1] == '!' || rest[1] == '?')) {
            std::size_t end = _in.find('>', _i + 2);
            _i = end == std::string_view::npos ? _in.size() : end + 1;
            return true;
        }
        bool closing = rest.size() >= 2 && rest[1] == '/';
        std::size_t n = _i + (closing ? 2 : 1);
        // A letter must follow directly, so `1 < 2` and `<3` stay text.
        if (n >= _in.size() || !IsAlpha(_in[n])) return false;
        std::string name;
        while (n < _in.size() && (IsAlpha(_in[n]) || IsDigit(_in[n]))) {
            // The cap bounds memory for endless names. The names this scanner knows are shorter
            // than 16 characters, so a cut name cannot match one by accident.
            if (name.size() < 16) name.push_back(Lower(_in[n]));
            ++n;
        }
        // Attributes, with quoted values that may hold '>'.
        char quote = 0;
        bool selfClosing = false;
        while (n < _in.size()) {
            char c = _in[n];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
            // Tells whether the last character before '>' was an unquoted '/', since the break
            // above leaves the value alone. `<br/>` sets it; in `<br / >` the space clears it
            // again.
            selfClosing = !quote && c == '/';
            ++n;
        }
        if (n >= _in.size()) { // a tag that never ends: the rest of the document is inside it
            _i = _in.size();
            return true;
        }
        // This must come before Open, which looks for a skipped element's end tag from `_i` and
        // moves it further.
        _i = n + 1;
        if (closing)
            Close(name);
        else
            Open(name, selfClosing);
        return true;
    }

    void Open(const std::string& name, bool selfClosing) {
        if (OneOf(kSkipped, name)) {
            // A self-closed element has no content; searching for its end tag would swallow the
            // text that follows.
            if (selfClosing) return;
            // Raw text: nothing inside counts until the matching end tag.
            std::size_t end = FindNoCase(_in, "</" + name, _i);
            if (end == std::string_view::npos) {
                _i = _in.size();
                return;
            }
            std::size_t gt = _in.find('>', end);
            _i = gt == std::string_view::npos ? _in.size() : gt + 1;
            return;
        }
        if (name == "title") {
            // Body text gathered so far is stored first, because Flush stores nothing while
            // `_inTitle` is set.
            Flush();
            _inTitle = !selfClosing;
            _pendingSpace = false;
            return;
        }
        if (name == "br") {
            std::string& sink = Sink();
            // Repeated breaks give one '\n', and a break at the start of a text gives none.
            // Clearing the pending space makes `a <br> b` read as "a\nb".
            if (!sink.empty() && sink.back() != '\n' && sink.size() < SinkLimit()) sink.push_back('\n');
            _pendingSpace = false;
            return;
        }
        if (int level = HeadingLevel(name)) {
            Flush();
            _kind = level == 1   ? PageBlock::Kind::Heading1
                    : level == 2 ? PageBlock::Kind::Heading2
                                 : PageBlock::Kind::Heading3;
            return;
        }
        if (name == "ul" || name == "ol") {
            Flush();
            // Lists nested deeper than the cap are only counted, so that their end tags do not pop
            // an outer list. With ten nested lists, eight are stored and two counted, and the
            // first two end tags lower the count.
            if (_lists.size() < kMaxListDepth)
                _lists.push_back({name == "ol", 0});
            else
                ++_listOverflow;
            _kind = PageBlock::Kind::Paragraph;
            return;
        }
        if (name == "li") {
            Flush();
            _kind = PageBlock::Kind::ListItem;
            // An item outside any list still gets depth 1. Number 0 marks an item without a
            // number; in an ordered list the count goes up first, so the first item is 1.
            _depth = std::max<int>(1, static_cast<int>(_lists.size()));
            _number = 0;
            if (!_lists.empty() && _lists.back().ordered) _number = ++_lists.back().count;
            return;
        }
        if (OneOf(kBlocks, name)) {
            // A paragraph inside a list item is still the item's text.
            if (_kind == PageBlock::Kind::ListItem && _text.empty()) return;
            Flush();
            // A block opened after text in an item that is still open stays a list item with the
            // same number. An unclosed heading ends here and becomes a paragraph.
            if (_kind != PageBlock::Kind::ListItem) _kind = PageBlock::Kind::Paragraph;
        }
    }

    void Close(const std::string& name) {
        if (name == "title") {
            _inTitle = false;
            _pendingSpace = false;
            return;
        }
        if (name == "ul" || name == "ol") {
            Flush();
            // The innermost lists are the counted ones, so they are closed first. A stray end tag
            // with no open list changes nothing but the kind.
            if (_listOverflow > 0)
                --_listOverflow;
            else if (!_lists.empty())
                _lists.pop_back();
            _kind = PageBlock::Kind::Paragraph;
            return;
        }
        if (HeadingLevel(name) || name == "li" || OneOf(kBlocks, name)) {
            Flush();
            _kind = PageBlock::Kind::Paragraph;
        }
    }

    // Ends the current block. Empty text adds none, which lets tag handlers call this freely.
    void Flush() {
        _pendingSpace = false;
        if (_inTitle) return;
        if (_text.size() >= _limits.maxBlockBytes) DropPartialTail(_text);
        std::string text = Trimmed(SanitizeUtf8(_text));
        _text.clear();
        // A break is not added to an empty text, but sanitizing can remove what stood before it:
        // `&#133;<br>a` leaves "\na", since U+0085 is dropped.
        while (!text.empty() && text.front() == '\n')
            text.erase(text.begin());
        if (text.empty()) return;
        if (_out.blocks.size() >= _limits.maxBlocks) {
            _out.truncated = true;
            return;
        }
        PageBlock block;
        block.kind = _kind;
        block.text = std::move(text);
        if (_kind == PageBlock::Kind::ListItem) {
            block.number = _number;
            block.depth = _depth;
        }
        _out.blocks.push_back(std::move(block));
    }

    static constexpr std::size_t kMaxListDepth = 8;

    std::string_view _in;
    // Held by reference, so the caller's limits must outlive the Scanner.
    const HtmlTextLimits& _limits;
    std::size_t _i = 0;
    PageText _out;
    std::string _text;
    std::string _title;
    bool _inTitle = false;
    bool _pendingSpace = false;
    PageBlock::Kind _kind = PageBlock::Kind::Paragraph;
    int _number = 0;
    int _depth = 0;
    std::vector<List> _lists;
    int _listOverflow = 0;
};

} // namespace

// U+20AC takes the three-byte form: 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
// Surrogates are replaced first, because the same form would encode them as invalid UTF-8.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string SanitizeUtf8(std::string_view text) {
    std::string out;
    // This is a first estimate: one invalid byte becomes the three bytes of U+FFFD, so the result
    // can be longer than the input.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b >= 0x20 || b == '\n') out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // The sequence's length and the smallest value it may encode (longer forms are invalid).
        int length = 0;
        uint32_t cp = 0, least = 0;
        // C0 and C1 could only start overlong forms, and bytes above F4 only values past U+10FFFF.
        // They leave `length` at 0 and fail, as does a continuation byte without a lead.
        if (b >= 0xC2 && b <= 0xDF)
            length = 2, cp = b & 0x1F, least = 0x80;
        else if (b >= 0xE0 && b <= 0xEF)
            length = 3, cp = b & 0x0F, least = 0x800;
        else if (b >= 0xF0 && b <= 0xF4)
            length = 4, cp = b & 0x07, least = 0x10000;
        bool ok = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        // E0 80 80 has the right shape but decodes to 0, below its least value of 0x800, so it is
        // refused.
        if (ok && (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            AppendUtf8(out, 0xFFFD);
            // One byte is passed, not the announced length, so that a valid character after a
            // broken lead survives: E2 82 'a' gives two U+FFFD and then 'a'.
            ++i;
            continue;
        }
        if (cp >= 0x80 && cp < 0xA0) { // C1 controls
            i += static_cast<std::size_t>(length);
            continue;
        }
        out.append(text.substr(i, static_cast<std::size_t>(length)));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

PageText ExtractPageText(std::string_view html, const HtmlTextLimits& limits) {
    // The Scanner lives until the end of this statement, within the lifetime of `limits`, even
    // when that is the default argument.
    return Scanner(html, limits).Run();
}

} // namespace vx::platform
