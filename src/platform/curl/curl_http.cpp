#include "platform/curl/curl_http.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/build_settings.h"
#include "platform/file_read.h"
#include "platform/log.h"

namespace vx::platform {

namespace fs = std::filesystem;

namespace {

// Every header line of one transfer together, redirects included; more is a server gone wrong.
constexpr std::size_t kMaxHeaderBytes = 256u << 10;

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

char LowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Blanks, and the line ends that a server may put where they do not belong.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// A parsed address; parts come back as text, or nothing when absent.
class Address {
public:
    explicit Address(const std::string& url) : _url(curl_url()) {
        if (_url)
            _valid = curl_url_set(_url, CURLUPART_URL, url.c_str(),
                                  CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) == CURLUE_OK;
    }
    ~Address() { curl_url_cleanup(_url); }
    Address(const Address&) = delete;
    Address& operator=(const Address&) = delete;

    bool valid() const { return _valid; }
    std::optional<std::string> Part(CURLUPart part, unsigned flags = 0) const {
        char* text = nullptr;
        if (!_valid || curl_url_get(_url, part, &text, flags) != CURLUE_OK || !text) return std::nullopt;
        std::string out(text);
        curl_free(text);
        return out;
    }

private:
    CURLU* _url = nullptr;
    bool _valid = false;
};

bool IsFile(std::string_view url) {
    constexpr std::string_view kScheme = "file:";
    if (url.size() < kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (LowerChar(url[i]) != kScheme[i]) return false;
    return true;
}

// The address as the log may show it: no user name, password, query or fragment, which can carry keys.
std::string Printable(const std::string& url) {
    // A file:// address is shown without parsing it through libcurl, which would load it.
    const bool file = IsFile(url);
    std::optional<Address> parsed;
    if (!file) parsed.emplace(url);
    if (file || !parsed->valid()) {
        std::string shown = url.substr(0, url.find_first_of("?#"));
        if (const size_t at = shown.rfind('@'); at != std::string::npos) {
            const size_t start = shown.find("://");
            shown = (start < at ? shown.substr(0, start + 3) : std::string()) + shown.substr(at + 1);
        }
        std::string out;
        for (char c : shown.substr(0, 80))
            out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
        if (shown.size() > 80) out += "...";
        return "'" + out + "'";
    }
    const Address& a = *parsed;
    std::string out = a.Part(CURLUPART_SCHEME).value_or("") + "://" + a.Part(CURLUPART_HOST).value_or("");
    if (auto port = a.Part(CURLUPART_PORT)) out += ":" + *port;
    return out + a.Part(CURLUPART_PATH).value_or("/");
}

bool Inside(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
        if (p == path.end() || *p != *r) return false;
    return true;
}

// A query that can stand for a file's extension: a few letters and digits.
bool IsExtension(const std::string& query) {
    return !query.empty() && query.size() <= 8 && std::all_of(query.begin(), query.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

long Milliseconds(double seconds, double fallback) {
    if (!std::isfinite(seconds) || seconds <= 0) seconds = fallback;
    return static_cast<long>(std::clamp(seconds * 1000.0, 1.0, 24.0 * 3600 * 1000));
}

const char* MethodName(HttpMethod m) {
    return m == HttpMethod::Post ? "POST" : "GET";
}

// Where a request goes, decided before anything is sent.
struct Target {
    HttpError error = HttpError::None;
    std::string message;
    bool isFile = false;
    bool missing = false; // a file:// address inside the folder that names no regular file: answers 404
    fs::path file;        // a file:// address's file, inside the folder
    std::string curlUrl;
};

// A file:// address taken apart without libcurl, so that the services folder is read without loading it:
// "file://" with no host or "localhost", an absolute path (percent-decoded, as libcurl decodes: "%" not
// before two hex digits stays as it is, "%00" ends the path's reading), a query and a fragment.
struct FileAddress {
    bool valid = false;                  // the address itself
    std::optional<std::string> path;     // decoded; none when it cannot be read
    std::optional<std::string> query;    // none when absent or empty
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = LowerChar(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

FileAddress ParseFileAddress(std::string_view url) {
    FileAddress a;
    // Blanks and control characters are no part of an address (libcurl refuses them too).
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 ||
                                                                 static_cast<unsigned char>(c) == 0x7f; }))
        return a;
    std::string_view rest = url.substr(5); // after "file:"
    if (rest.substr(0, 2) != "//") return a;
    rest.remove_prefix(2);
    const std::size_t hostEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string host;
    for (char c : rest.substr(0, hostEnd))
        host.push_back(LowerChar(c));
    if (!host.empty() && host != "localhost") return a; // another machine's files
    rest.remove_prefix(hostEnd);
    rest = rest.substr(0, rest.find('#'));
    const std::size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        if (question + 1 < rest.size()) a.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    a.valid = true;
    std::string decoded;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const int hi = rest[i] == '%' && i + 2 < rest.size() ? HexDigit(rest[i + 1]) : -1;
        const int lo = hi >= 0 ? HexDigit(rest[i + 2]) : -1;
        if (lo < 0) {
            decoded.push_back(rest[i]);
            continue;
        }
        if (hi == 0 && lo == 0) return a; // a NUL would cut the path short
        decoded.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    a.path = std::move(decoded);
    return a;
}

Target Refuse(HttpError error, std::string message) {
    Target t;
    t.error = error;
    t.message = std::move(message);
    return t;
}

struct Transfer {
    HttpRequestId id = 0;
    HttpRequest request;
    Http::Done done;
    std::string printable;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;
    bool bodyTooLarge = false;
    bool headersTooLarge = false;
    bool bodyStarted = false;
    std::size_t headerBytes = 0;
    char errorText[CURL_ERROR_SIZE] = {};
    // Redirects are followed here, one hop at a time, so that each is judged before it is asked.
    std::string url; // of this hop
    long hops = 0;
    bool originPrivate = false; // the address asked first is itself loopback, link-local or private
    std::string refused;        // why a hop's connection was refused

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
    }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (n > t->request.maxResponseBytes - t->response.body.size()) {
        t->bodyTooLarge = true;
        return 0; // ends the transfer
    }
    t->response.body.append(data, n);
    t->bodyStarted = true;
    return n;
}

// Loopback, link-local (the cloud's metadata address among them), private and unspecified addresses, IPv4
// within IPv6 included.
bool IsPrivateAddress(const sockaddr* address) {
    auto privateV4 = [](uint32_t a) {
        const auto in = [a](uint32_t net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
        return in(0x00000000, 8) || in(0x0A000000, 8) || in(0x64400000, 10) || in(0x7F000000, 8) ||
               in(0xA9FE0000, 16) || in(0xAC100000, 12) || in(0xC0A80000, 16);
    };
    if (address->sa_family == AF_INET)
        return privateV4(ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr));
    if (address->sa_family != AF_INET6) return false;
    const unsigned char* b = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr.s6_addr;
    const auto zero = [](unsigned char c) { return c == 0; };
    if (std::all_of(b, b + 10, zero) && b[10] == 0xff && b[11] == 0xff) // ::ffff:a.b.c.d
        return privateV4(uint32_t(b[12]) << 24 | uint32_t(b[13]) << 16 | uint32_t(b[14]) << 8 | b[15]);
    if (std::all_of(b, b + 15, zero) && b[15] <= 1) return true;             // :: and ::1
    return (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) || (b[0] & 0xfe) == 0xfc; // fe80::/10, fc00::/7
}

bool IsPrivateAddress(const char* text) {
    sockaddr_in6 v6{};
    sockaddr_in v4{};
    if (text && inet_pton(AF_INET, text, &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        return IsPrivateAddress(reinterpret_cast<const sockaddr*>(&v4));
    }
    if (text && inet_pton(AF_INET6, text, &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        return IsPrivateAddress(reinterpret_cast<const sockaddr*>(&v6));
    }
    return false;
}

// After a redirect, a connection to a private address is refused unless the first hop's was one too: a
// public services address cannot send the game to the machine's own services or the cloud's metadata.
curl_socket_t OnOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto* t = static_cast<Transfer*>(user);
    if (t->hops > 0 && !t->originPrivate && IsPrivateAddress(&address->addr)) {
        t->refused = "the redirect leads to a loopback, link-local or private address";
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->headerBytes += n;
    if (t->headerBytes > kMaxHeaderBytes) {
        t->headersTooLarge = true;
        return 0;
    }
    ReadHeaderLine(std::string_view(data, n), t->response.headers);
    return n;
}

} // namespace

bool IsFileAddress(std::string_view url) {
    return IsFile(url);
}

void ReadHeaderLine(std::string_view line, std::vector<HttpHeader>& headers) {
    if (line.substr(0, 5) == "HTTP/") {
        headers.clear(); // a new answer: after a redirect or an interim 1xx
        return;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    HttpHeader h;
    for (char c : Trim(line.substr(0, colon)))
        h.name.push_back(LowerChar(c));
    h.value = std::string(Trim(line.substr(colon + 1)));
    if (!h.name.empty()) headers.push_back(std::move(h));
}

std::optional<double> ParseRetryAfter(std::string_view text, std::time_t now) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (text.size() > 9) return std::nullopt;
        return static_cast<double>(std::stol(std::string(text)));
    }
    // curl_getdate reads a C string: a NUL inside would cut the date short without saying so.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    const time_t when = curl_getdate(std::string(text).c_str(), nullptr);
    if (when == -1) return std::nullopt;
    return std::max(0.0, std::difftime(when, now));
}

std::optional<std::pair<HttpError, std::string>>
RedirectRefusal(const std::string& origin, const std::string& from, const std::string& to,
                const std::vector<std::string>& allowedHosts) {
    Address asked(origin), was(from), next(to);
    if (!next.valid()) return std::pair{HttpError::BadAddress, "the redirect's address is not valid"};
    std::string scheme = next.Part(CURLUPART_SCHEME).value_or("");
    for (char& c : scheme)
        c = LowerChar(c);
    if (scheme != "http" && scheme != "https")
        return std::pair{HttpError::RefusedScheme,
                         "a redirect to the scheme '" + scheme + "' is not followed"};
    if (was.Part(CURLUPART_SCHEME).value_or("") == "https" && scheme == "http")
        return std::pair{HttpError::RefusedRedirect, "a redirect from https to http is not followed"};
    auto lower = [](std::string text) {
        for (char& c : text)
            c = LowerChar(c);
        return text;
    };
    const std::string host = lower(next.Part(CURLUPART_HOST).value_or(""));
    const std::string port = next.Part(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
    const std::string askedPort = asked.Part(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
    // The host asked, on its port, or the same host on https's where it was asked on http's.
    if (host == lower(asked.Part(CURLUPART_HOST).value_or("")) &&
        (port == askedPort || (askedPort == "80" && port == "443" && scheme == "https")))
        return std::nullopt;
    for (const std::string& allowed : allowedHosts)
        if (lower(allowed) == host || lower(allowed) == host + ":" + port) return std::nullopt;
    return std::pair{HttpError::RefusedRedirect, "a redirect to another host (" + Printable(to) +
                                                     ") is not followed; the settings' redirectHosts name "
                                                     "the hosts it may go to"};
}

struct CurlHttp::Impl {
    struct Ready {
        uint64_t sequence = 0;
        HttpRequestId id = 0;
        Done done;
        HttpResponse response;
    };

    fs::path root; // canonical; empty when file:// is refused
    std::vector<std::string> redirectHosts;
    CURLM* multi = nullptr;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> active;
    std::deque<Ready> ready; // ended, waiting for the next pump
    HttpRequestId nextId = 1;
    uint64_t nextSequence = 1;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Target Resolve(const HttpRequest& request) const;
    // libcurl's multi handle, made for the first transfer over the network: file:// reads need none.
    CURLM* Multi() {
        if (!multi && !multiFailed) {
            InitCurlOnce();
            multi = curl_multi_init();
            multiFailed = !multi;
            if (!multi) Log::Error("http: cannot start libcurl; every request over the network will fail");
        }
        return multi;
    }
    bool multiFailed = false;
    void Fail(Transfer& t, HttpError error, std::string message);
    void Queue(HttpRequestId id, Done done, HttpResponse response) {
        ready.push_back({nextSequence++, id, std::move(done), std::move(response)});
    }
    // False when the transfer goes on: a redirect that is followed.
    bool Finish(Transfer& t, CURLcode code);
    // Makes and adds the easy handle of the transfer's current hop.
    bool Begin(Transfer& t);
    bool Follow(Transfer& t, std::string next, long status);
    void Release(Transfer& t) {
        if (!t.easy) return;
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
};

Target CurlHttp::Impl::Resolve(const HttpRequest& request) const {
    for (const HttpHeader& h : request.headers) {
        auto bad = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
        if (h.name.empty() || h.name.find(':') != std::string::npos ||
            std::any_of(h.name.begin(), h.name.end(), bad) ||
            std::any_of(h.value.begin(), h.value.end(), bad))
            return Refuse(HttpError::BadAddress, "a header name or value cannot be sent as it is");
    }
    if (!IsFile(request.url)) {
        Address address(request.url);
        if (!address.valid()) return Refuse(HttpError::BadAddress, "not a valid address");
        const std::string scheme = address.Part(CURLUPART_SCHEME).value_or("");
        if (scheme == "http" || scheme == "https") {
            Target t;
            t.curlUrl = request.url;
            return t;
        }
        return Refuse(HttpError::RefusedScheme, "the scheme '" + scheme + "' is not allowed");
    }

    // A file:// address is read here, not by libcurl, which the game then never loads for its own folder.
    FileAddress address = ParseFileAddress(request.url);
    if (!address.valid) return Refuse(HttpError::BadAddress, "not a valid address");
    if (request.method != HttpMethod::Get)
        return Refuse(HttpError::RefusedScheme, "file:// addresses are only read");
    if (root.empty()) return Refuse(HttpError::RefusedPath, "file:// addresses are not allowed here");
    std::optional<std::string>& decoded = address.path;
    if (!decoded || decoded->empty() || decoded->front() != '/')
        return Refuse(HttpError::BadAddress, "the file path cannot be read");
    // The local services stand in for a picture host, which answers a picture's version document at its
    // address without query and the picture at the full address: a query that is a bare extension names the
    // sibling file with that extension ("promo/rocket_run?png" reads "promo/rocket_run.png"). Any other
    // query is ignored. The checks below apply to the name so made.
    if (address.query && IsExtension(*address.query)) *decoded += "." + *address.query;
    for (size_t from = 0; from <= decoded->size();) {
        size_t to = decoded->find('/', from);
        if (to == std::string::npos) to = decoded->size();
        if (decoded->compare(from, to - from, "..") == 0)
            return Refuse(HttpError::RefusedPath, "the file path steps up with '..'");
        from = to + 1;
    }
    std::error_code ec;
    // Links are resolved here, so that one inside the folder cannot point out of it.
    const fs::path real = fs::weakly_canonical(fs::path(*decoded), ec);
    if (ec || !Inside(real, root))
        return Refuse(HttpError::RefusedPath, "the file lies outside the allowed folder");
    Target t;
    t.isFile = true;
    t.missing = !fs::is_regular_file(real, ec);
    t.file = real;
    return t;
}

void CurlHttp::Impl::Fail(Transfer& t, HttpError error, std::string message) {
    // The caller says what the failure means for it, in its own words; this line is for whoever reads the
    // whole log, so it stays below the warnings a player's console shows.
    Log::Info(std::string("http: ") + MethodName(t.request.method) + " " + t.printable + ": " +
              HttpErrorName(error) + ": " + message);
    HttpResponse r;
    r.error = error;
    r.message = std::move(message);
    r.status = t.response.status;
    r.headers = std::move(t.response.headers);
    Queue(t.id, std::move(t.done), std::move(r));
}

bool CurlHttp::Impl::Finish(Transfer& t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);
    const char* location = nullptr;
    const bool redirect =
        code == CURLE_OK &&
        (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
        curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location;
    if (redirect && t.hops == 0) {
        const char* ip = nullptr;
        t.originPrivate =
            curl_easy_getinfo(t.easy, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && IsPrivateAddress(ip);
    }
    const std::string next = redirect ? std::string(location) : std::string();
    Release(t);
    if (redirect) return Follow(t, next, status);
    if (code == CURLE_OK) {
        if (const std::string* after = t.response.Header("retry-after"))
            t.response.retryAfterSeconds = ParseRetryAfter(*after, std::time(nullptr));
        Queue(t.id, std::move(t.done), std::move(t.response));
        return true;
    }
    const std::string curlText = t.errorText[0] ? std::string(t.errorText) : curl_easy_strerror(code);
    if (!t.refused.empty())
        Fail(t, HttpError::RefusedRedirect, t.refused);
    else if (code == CURLE_OUT_OF_MEMORY && !t.bodyStarted) // libcurl's own bound on one header line
        Fail(t, HttpError::TooLarge,
             "a header line of the answer is longer than the " + std::to_string(CURL_MAX_HTTP_HEADER) +
                 " bytes libcurl takes");
    else if (t.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED)
        Fail(t, HttpError::TooLarge,
             "the answer is longer than " + std::to_string(t.request.maxResponseBytes) + " bytes");
    else if (t.headersTooLarge)
        Fail(t, HttpError::TooLarge,
             "the answer's headers are longer than " + std::to_string(kMaxHeaderBytes) + " bytes");
    else if (code == CURLE_OPERATION_TIMEDOUT)
        Fail(t, HttpError::Timeout, curlText);
    else if (code == CURLE_URL_MALFORMAT)
        Fail(t, HttpError::BadAddress, curlText);
    else if (code == CURLE_UNSUPPORTED_PROTOCOL) // a redirect to a scheme that is not allowed
        Fail(t, HttpError::RefusedScheme, curlText);
    else
        Fail(t, HttpError::Network, curlText);
    return true;
}

bool CurlHttp::Impl::Follow(Transfer& t, std::string next, long status) {
    if (t.hops >= kMaxRedirects) {
        Fail(t, HttpError::Network, "more than " + std::to_string(kMaxRedirects) + " redirects");
        return true;
    }
    if (auto refusal = RedirectRefusal(t.request.url, t.url, next, redirectHosts)) {
        Fail(t, refusal->first, refusal->second);
        return true;
    }
    // As browsers do: a 303, and a 301 or 302 after a POST, asks the next address with a GET.
    if (status == 303 || ((status == 301 || status == 302) && t.request.method == HttpMethod::Post)) {
        t.request.method = HttpMethod::Get;
        t.request.body.clear();
    }
    // Credentials go to the host they were meant for only.
    if (Address(next).Part(CURLUPART_HOST) != Address(t.url).Part(CURLUPART_HOST))
        std::erase_if(t.request.headers, [](const HttpHeader& h) {
            std::string name;
            for (char c : h.name)
                name.push_back(LowerChar(c));
            return name == "authorization" || name == "cookie" || name == "proxy-authorization";
        });
    ++t.hops;
    t.url = std::move(next);
    t.response = HttpResponse();
    t.bodyStarted = false;
    t.errorText[0] = '\0';
    if (t.headers) curl_slist_free_all(t.headers);
    t.headers = nullptr;
    return Begin(t) ? false : true;
}

CurlHttp::CurlHttp(const fs::path& fileRoot) : _impl(std::make_unique<Impl>()) {
    if (!fileRoot.empty()) {
        std::error_code ec;
        fs::path root = fs::canonical(fileRoot, ec);
        if (ec || !fs::is_directory(root, ec))
            Log::Warning("http: the folder " + fileRoot.string() +
                         " cannot be read; file:// addresses are refused");
        else
            _impl->root = std::move(root);
    }
}

void CurlHttp::SetRedirectHosts(std::vector<std::string> hosts) {
    _impl->redirectHosts = std::move(hosts);
}

CurlHttp::~CurlHttp() {
    *_impl->alive = false;
    for (auto& [id, t] : _impl->active)
        _impl->Release(*t);
    _impl->active.clear();
    _impl->ready.clear();
    if (_impl->multi) curl_multi_cleanup(_impl->multi);
}

HttpRequestId CurlHttp::Start(HttpRequest request, Done done) {
    Impl& m = *_impl;
    auto t = std::make_unique<Transfer>();
    t->id = m.nextId++;
    t->printable = Printable(request.url);
    t->request = std::move(request);
    t->done = std::move(done);
    const HttpRequestId id = t->id;

    const Target target = m.Resolve(t->request);
    if (target.error != HttpError::None) {
        m.Fail(*t, target.error, target.message);
        return id;
    }
    if (target.missing) {
        HttpResponse r;
        r.status = 404;
        m.Queue(id, std::move(t->done), std::move(r));
        return id;
    }
    if (target.isFile) {
        // Read now, answered at the next pump as a transfer's end is.
        std::string error;
        if (!ReadFileCapped(target.file, t->request.maxResponseBytes, t->response.body, error)) {
            if (error.rfind("it is larger than", 0) == 0)
                m.Fail(*t, HttpError::TooLarge,
                       "the answer is longer than " + std::to_string(t->request.maxResponseBytes) + " bytes");
            else
                m.Fail(*t, HttpError::Network, "the file cannot be read: " + error);
            return id;
        }
        t->response.status = 200;
        m.Queue(id, std::move(t->done), std::move(t->response));
        return id;
    }
    t->url = target.curlUrl;
    if (!m.Begin(*t)) return id;
    m.active.emplace(id, std::move(t));
    return id;
}

bool CurlHttp::Impl::Begin(Transfer& t) {
    t.easy = Multi() ? curl_easy_init() : nullptr;
    if (!t.easy) {
        Fail(t, HttpError::Network, "cannot start a transfer");
        return false;
    }
    CURL* e = t.easy;
    const HttpRequest& r = t.request;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // The resolver runs on a thread of libcurl's; ending a transfer whose address is still resolving (a
    // cancel, a timeout, the client's end) would otherwise join that thread, and a resolver that never
    // answers would hold the main thread for as long as the system's resolver tries. The thread is left
    // to end on its own.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L); // each redirect is judged in Follow
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(r.connectTimeoutSeconds, 10));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(r.timeoutSeconds, 30));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxResponseBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Vexilor");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""); // the cap counts decoded bytes
    for (const HttpHeader& h : r.headers)
        t.headers = curl_slist_append(t.headers, (h.name + ": " + h.value).c_str());
    if (r.method == HttpMethod::Post) {
        t.headers = curl_slist_append(t.headers, "Expect:"); // no wait for a 100 before a large body
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }
    if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        t.easy = nullptr;
        Fail(t, HttpError::Network, "cannot start a transfer");
        return false;
    }
    return true;
}

bool CurlHttp::Cancel(HttpRequestId id) {
    Impl& m = *_impl;
    if (auto it = m.active.find(id); it != m.active.end()) {
        m.Release(*it->second);
        m.active.erase(it);
        return true;
    }
    auto it = std::find_if(m.ready.begin(), m.ready.end(), [&](const Impl::Ready& r) { return r.id == id; });
    if (it == m.ready.end()) return false;
    m.ready.erase(it);
    return true;
}

std::size_t CurlHttp::pending() const {
    return _impl->active.size() + _impl->ready.size();
}

void CurlHttp::Pump(double) {
    Impl& m = *_impl;
    if (m.active.empty() && m.ready.empty()) return;
    if (!m.active.empty()) {
        int running = 0;
        curl_multi_perform(m.multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;
            Transfer* t = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &t);
            if (!t) continue;
            const HttpRequestId id = t->id;
            if (m.Finish(*t, code)) m.active.erase(id);
        }
    }
    // Only what ended before this pump: a completion that starts a request refused at once waits a frame.
    const uint64_t limit = m.nextSequence;
    const std::shared_ptr<bool> alive = m.alive;
    while (!m.ready.empty() && m.ready.front().sequence < limit) {
        Impl::Ready r = std::move(m.ready.front());
        m.ready.pop_front();
        if (r.done) r.done(std::move(r.response));
        if (!*alive) return; // the completion destroyed the client
    }
}

} // namespace vx::platform
