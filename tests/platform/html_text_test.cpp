// The page viewer's HTML scanner: the text of headings, paragraphs and lists out of documents that are
// well formed, sloppy or plain garbage.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/local/html_text.h"

namespace vx::platform {
namespace {

using Kind = PageBlock::Kind;

std::string Describe(const PageText& page) {
    std::string out;
    for (const PageBlock& b : page.blocks) {
        const char* k = b.kind == Kind::Heading1   ? "h1"
                        : b.kind == Kind::Heading2 ? "h2"
                        : b.kind == Kind::Heading3 ? "h3"
                        : b.kind == Kind::ListItem ? "li"
                                                   : "p";
        out += std::string(k);
        if (b.kind == Kind::ListItem) out += std::to_string(b.depth) + "." + std::to_string(b.number);
        out += "[" + b.text + "]";
    }
    return out;
}

TEST(HtmlText, ReadsTheBlocksOfTrickyDocuments) {
    struct Row {
        const char* name;
        std::string html;
        std::string blocks;
    };
    const std::vector<Row> rows = {
        {"headings and paragraphs", "<h1>Title</h1><h2>Part</h2><h3>Sub</h3><h5>Deep</h5><p>Body text.</p>",
         "h1[Title]h2[Part]h3[Sub]h3[Deep]p[Body text.]"},
        {"white space collapses", "<p>  one \n\t two   <b>three</b>\r\n</p>", "p[one two three]"},
        {"inline tags join words", "<p>Hel<b>lo</b> <a href=\"x\">wor</a>ld</p>", "p[Hello world]"},
        {"line breaks", "<p>a<br>b<br/><br>c</p>", "p[a\nb\nc]"},
        {"bullets and numbers",
         "<ul><li>a</li><li>b<ol><li>x</li><li>y</li></ol></li></ul><ol><li>one</li></ol>",
         "li1.0[a]li1.0[b]li2.1[x]li2.2[y]li1.1[one]"},
        {"a paragraph inside an item", "<ul><li><p>item</p></li></ul>", "li1.0[item]"},
        {"unclosed blocks", "<p>one<p>two<h2>three<li>four", "p[one]p[two]h2[three]li1.0[four]"},
        {"text outside any tag", "plain words", "p[plain words]"},
        {"named references", "<p>&amp; &lt;b&gt; &quot;q&quot; &#39;s&#39; a&nbsp;b &copy;</p>",
         "p[& <b> \"q\" 's' a\xC2\xA0"
         "b \xC2\xA9]"},
        {"numeric references", "<p>&#65;&#x42;&#X43; &#1071; &#x1F680;</p>",
         "p[ABC \xD0\xAF \xF0\x9F\x9A\x80]"},
        {"references that are not", "<p>AT&T &unknown; &#; &#xZZ; &#99999999; &#0; & ;</p>",
         "p[AT&T &unknown; &#; &#xZZ; \xEF\xBF\xBD \xEF\xBF\xBD & ;]"},
        {"surrogates are not characters", "<p>&#xD800;</p>", "p[\xEF\xBF\xBD]"},
        {"scripts and styles skipped",
         "<style>p{color:red}</style><p>shown</p><script>var s='<p>hidden</p>';</script><SCRIPT>x</SCRIPT>"
         "<noscript>no</noscript>",
         "p[shown]"},
        {"a script that never ends hides the rest", "<p>before</p><script>alert(1)<p>after</p>", "p[before]"},
        {"comments and declarations", "<!DOCTYPE html><!-- <p>no</p> --><?xml x?><p>yes</p><!-- open",
         "p[yes]"},
        {"quoted attributes may hold >", "<p title=\"a > b\" data-x='>'>text</p>", "p[text]"},
        {"a tag that never ends", "<p>kept</p><p class=\"x", "p[kept]"},
        {"a lone < is text", "<p>1 < 2 and 3 <= 4</p>", "p[1 < 2 and 3 <= 4]"},
        {"stray end tags", "</p></li></ul><p>ok</p></h1>", "p[ok]"},
        {"invalid UTF-8 replaced", "<p>a\xFF\xC3(b\xE2\x82</p>",
         "p[a\xEF\xBF\xBD\xEF\xBF\xBD(b\xEF\xBF\xBD\xEF\xBF\xBD]"},
        {"overlong forms are invalid", "<p>\xC0\xAF</p>", "p[\xEF\xBF\xBD\xEF\xBF\xBD]"},
        {"controls dropped",
         std::string("<p>a\x01\x02"
                     "b\x7f"
                     "c\xC2\x85"
                     "d</p>"),
         "p[abcd]"},
        {"a soft hyphen only marks a break", "<p>con&shy;tent</p>", "p[content]"},
        {"empty blocks are left out", "<p> </p><p></p><h1>\n</h1><p>x</p>", "p[x]"},
        {"nothing at all", "", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Describe(ExtractPageText(r.html)), r.blocks) << r.name;
}

TEST(HtmlText, TakesTheDocumentTitle) {
    PageText page =
        ExtractPageText("<html><head><title> Vexilor &ndash; Terms </title></head><body><p>x</p>");
    EXPECT_EQ(page.title, "Vexilor \xE2\x80\x93 Terms");
    EXPECT_EQ(Describe(page), "p[x]");
}

TEST(HtmlText, CapsHugeInput) {
    HtmlTextLimits limits;
    limits.maxInput = 4096;
    limits.maxBlocks = 10;
    limits.maxBlockBytes = 64;

    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "<p>" + std::to_string(i) + "</p>";
    PageText page = ExtractPageText(many, limits);
    EXPECT_EQ(page.blocks.size(), 10u);
    EXPECT_TRUE(page.truncated);

    // A long paragraph of two-byte letters is cut on a character boundary.
    std::string longText = "<p>";
    for (int i = 0; i < 100; ++i)
        longText += "\xD0\xAF";
    page = ExtractPageText(longText + "</p>", limits);
    ASSERT_EQ(page.blocks.size(), 1u);
    EXPECT_LE(page.blocks[0].text.size(), 64u);
    EXPECT_EQ(page.blocks[0].text, SanitizeUtf8(page.blocks[0].text));
    EXPECT_EQ(page.blocks[0].text.find("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_TRUE(page.truncated);

    // Past the input cap nothing is read.
    page = ExtractPageText(std::string(5000, 'a') + "<h1>late</h1>", limits);
    EXPECT_TRUE(page.truncated);
    EXPECT_EQ(Describe(page).find("late"), std::string::npos);
}

TEST(HtmlText, SurvivesGarbage) {
    // Random bytes, and random mixes of the scanner's own punctuation, at the default limits.
    std::mt19937 rng(12345);
    const std::string alphabet = "<>/!-&#;x\"'= pPlLiIhH1\n\xC3\xA9\xFF";
    for (int round = 0; round < 200; ++round) {
        std::string doc(static_cast<std::size_t>(rng() % 3000), '\0');
        for (char& c : doc)
            c = round % 2 ? static_cast<char>(rng() & 0xff) : alphabet[rng() % alphabet.size()];
        PageText page = ExtractPageText(doc);
        for (const PageBlock& b : page.blocks) {
            EXPECT_FALSE(b.text.empty());
            EXPECT_EQ(b.text, SanitizeUtf8(b.text));
        }
    }
    // Pathological repetitions stay quick: a page of '&', of unclosed comments, of tags.
    EXPECT_EQ(ExtractPageText(std::string(400000, '&')).blocks.size(), 1u);
    std::string tags;
    for (int i = 0; i < 50000; ++i)
        tags += "<b";
    EXPECT_TRUE(ExtractPageText(tags).blocks.empty());
    std::string comments;
    for (int i = 0; i < 50000; ++i)
        comments += "<!-";
    EXPECT_LE(ExtractPageText(comments).blocks.size(), 1u);
}

} // namespace
} // namespace vx::platform
