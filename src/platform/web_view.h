#pragma once
// The in-app page viewer. A load fetches an address and hands back the page's readable text in blocks
// (headings, paragraphs, list items); the game lays the blocks out in its own panel. Completions arrive later
// on the main loop, never inside the call that asked.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx::platform {

struct PageBlock {
    enum class Kind { Heading1, Heading2, Heading3, Paragraph, ListItem };
    Kind kind = Kind::Paragraph;
    std::string text; // UTF-8, white space collapsed; '\n' where the page breaks a line
    int number = 0;   // ListItem: its number in an ordered list, 0 in a bulleted one
    int depth = 0;    // ListItem: 1 for a top-level list, more for nested ones
};

struct PageText {
    std::string title; // the document's own title, when it has one
    std::vector<PageBlock> blocks;
    bool truncated = false; // the page was longer than a viewer shows
};

struct PageLoad {
    bool ok = false;
    std::string error; // why it failed, for the log
    PageText page;
};

class WebView {
public:
    virtual ~WebView() = default;
    // Starts loading an address; `done` runs once, later, unless the load is cancelled first. Returns the
    // load's id (never 0).
    virtual uint64_t Load(const std::string& url, std::function<void(PageLoad)> done) = 0;
    virtual void Cancel(uint64_t load) = 0;
};

} // namespace vx::platform
