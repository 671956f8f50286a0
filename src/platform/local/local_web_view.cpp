/*
 * Turns addresses into readable page text. Load only queues; Pump takes each queued load and
 * either reads a file through LoadNow, answering at once, or hands a network address to Fetch,
 * whose answer comes through the HTTP client's callback. A load therefore sits first in _pending
 * and then, if it needs the network, in _fetching, and Cancel looks in both. File addresses pass
 * through FilePath for decoding and are then checked against the services folder before anything
 * is opened.
 */
#include "platform/local/local_web_view.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/build_settings.h"
#include "platform/http.h"
#include "platform/local/html_text.h"

namespace vx::platform {
namespace {

// The prefix must be given in lower case, since only the characters of s are folded, and only
// ASCII letters.
bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// True when `inner` is `outer` or lies below it; both already canonical.
bool Inside(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    // Compares whole path components, not characters, so /a/bc does not count as lying inside
    // /a/b.
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue; // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

PageLoad Failed(std::string why) {
    PageLoad r;
    r.error = std::move(why);
    return r;
}

} // namespace

LocalWebView::LocalWebView(std::filesystem::path servicesFolder) : _root(std::move(servicesFolder)) {}

uint64_t LocalWebView::Load(const std::string& url, std::function<void(PageLoad)> done) {
    uint64_t id = _nextId++;
    _pending.push_back({id, url, std::move(done)});
    return id;
}

void LocalWebView::Cancel(uint64_t load) {
    for (auto it = _fetching.begin(); it != _fetching.end(); ++it)
        if (it->first == load) {
            if (Http* http = _run ? _run->http : nullptr) http->Cancel(it->second);
            _fetching.erase(it);
            break;
        }
    // A load still queued is dropped here without its callback being called.
    _pending.erase(
        std::remove_if(_pending.begin(), _pending.end(), [load](const Pending& p) { return p.id == load; }),
        _pending.end());
}

void LocalWebView::Pump(double) {
    // Loads asked for by a completion wait for the next pump.
    const uint64_t last = _nextId;
    for (;;) {
        // The search starts afresh each round because a callback may call Load or Cancel and
        // change _pending, which would invalidate a kept iterator.
        auto it =
            std::find_if(_pending.begin(), _pending.end(), [last](const Pending& p) { return p.id < last; });
        if (it == _pending.end()) break;
        Pending p = std::move(*it);
        _pending.erase(it);
        if (StartsWithNoCase(p.url, "http://") || StartsWithNoCase(p.url, "https://")) {
            Fetch(std::move(p));
            continue;
        }
        PageLoad result = LoadNow(p.url);
        if (p.done) p.done(std::move(result));
    }
}

void LocalWebView::Fetch(Pending p) {
    Http* http = _run ? _run->http : nullptr;
    if (!http) {
        if (p.done)
            p.done(Failed("web view: " + p.url + " needs the HTTP client, which this run does not have"));
        return;
    }
    HttpRequest request = HttpRequest::Get(p.url);
    request.maxResponseBytes = kMaxPageBytes;
    // Copied out because p is gone by the time the response arrives.
    const uint64_t load = p.id;
    const std::string url = p.url;
    auto done = std::move(p.done);
    const HttpRequestId id = http->Start(std::move(request), [this, load, url, done](HttpResponse response) {
        // Forgotten before the callback runs, so a Cancel from inside it finds no request to stop.
        std::erase_if(_fetching, [load](const auto& f) { return f.first == load; });
        PageLoad r;
        if (!response.ok()) {
            r = Failed("web view: " + url + " did not load: " +
                       (response.error == HttpError::None ? "HTTP " + std::to_string(response.status)
                                                          : response.message));
        } else {
            r.ok = true;
            r.page = ExtractPageText(response.body);
        }
        if (done) done(std::move(r));
    });
    _fetching.emplace_back(load, id);
}

std::filesystem::path LocalWebView::FilePath(const std::string& url) {
    if (!StartsWithNoCase(url, "file://")) return {};
    std::string rest = url.substr(7);
    // Drops the nine letters of the host and keeps the slash, so the rest still begins as an
    // absolute path.
    if (StartsWithNoCase(rest, "localhost/")) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return {}; // another host's files, or no path at all
    // Cut before decoding, so an escaped "%3F" stays part of the file name instead of starting a
    // query.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string decoded;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            decoded.push_back(rest[i]);
            continue;
        }
        // Both digits must be present: "%20" gives 2 * 16 + 0 = 32, a space, while a trailing "%2"
        // makes the whole address refused.
        int hi = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1,
            lo = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
        if (hi < 0 || lo < 0) return {};
        char c = static_cast<char>(hi * 16 + lo);
        // A zero byte would end the name early in system calls that take C strings.
        if (c == '\0') return {};
        decoded.push_back(c);
        i += 2;
    }
    return std::filesystem::path(decoded);
}

std::filesystem::path LocalWebView::ServicesFolder(const std::string& servicesBase) {
    std::filesystem::path p = FilePath(servicesBase);
    return p.empty() ? BuildSettings::DefaultServicesFolder() : p;
}

PageLoad LocalWebView::LoadNow(const std::string& url) const {
    // Pump sends these addresses to Fetch, so this answers direct callers.
    if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"))
        return Failed("web view: " + url + " is loaded over the network, not at once");
    std::filesystem::path path = FilePath(url);
    if (path.empty())
        return Failed("web view: refused the address " + url + ": only file:// pages are read here");

    // Both sides canonical, links resolved, so that neither "..", an escaped "%2e%2e" nor a link inside the
    // folder leads out of it.
    std::error_code ec;
    std::filesystem::path root = std::filesystem::weakly_canonical(_root, ec);
    if (ec || root.empty()) return Failed("web view: no services folder at " + _root.string());
    // The weak form accepts a path whose last parts do not exist, so a missing page gets as far as
    // the "no page" answer below.
    std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    if (ec || !Inside(target, root) || target == root)
        return Failed("web view: refused " + url + ": outside the services folder");
    // Asked only after the containment check, so an outside address is refused alike whether or
    // not a file exists there.
    if (!std::filesystem::is_regular_file(target, ec)) return Failed("web view: no page at " + url);

    std::ifstream in(target, std::ios::binary);
    if (!in) return Failed("web view: cannot read " + url);
    std::string html(kMaxPageBytes, '\0');
    in.read(html.data(), static_cast<std::streamsize>(html.size()));
    html.resize(static_cast<std::size_t>(in.gcount()));
    // Cut means the buffer was filled and another byte follows: a file of exactly 524288 bytes is
    // whole, one of 524289 is cut.
    bool cut = in.gcount() == static_cast<std::streamsize>(kMaxPageBytes) &&
               in.peek() != std::ifstream::traits_type::eof();

    PageLoad r;
    r.ok = true;
    r.page = ExtractPageText(html);
    // Keeps a truncation that the extractor reported itself.
    r.page.truncated = r.page.truncated || cut;
    return r;
}

} // namespace vx::platform
