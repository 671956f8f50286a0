/*
 * Keeps finished rasters as files in one folder and checks each file's shape before giving it
 * back. A caller turns a source digest into a key, asks Load, and on a null answer makes the
 * raster itself and hands it to Store. Beside the rasters, one text file for the build maps
 * picture names to digests; it is read at first use and appended to. Store keeps a running byte
 * count and calls Trim past the limit, and Load renews a file's time, the order Trim removes by.
 * An empty folder path turns all of this off, and one failed Store ends writing for the object's
 * life.
 */
#include "host/sdl/raster_cache.h"

#include <unistd.h>

#if defined(__linux__)
#include <elf.h>
#include <link.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/log.h"

namespace vx::host {
namespace {

namespace fs = std::filesystem;

// Bumped whenever what a raster holds, or how it is drawn from, changes.
constexpr uint32_t kFormat = 1;
constexpr char kMagic[4] = {'V', 'X', 'R', 'S'};

// Bits of Header::flags as they stand on disk: giving a bit another meaning needs a new kFormat,
// or older files would be misread.
enum Flags : uint32_t { kOpaque = 1, kQuarterSymmetric = 2, kWhite = 4 };

// Written and read as raw memory, so its layout and byte order are the machine's own. Behind it in
// the file come the runs, the rows and the pixels, in that order.
struct Header {
    char magic[4];
    uint32_t format, width, height, flags, runs, rows;
    uint64_t pixelBytes;
};

// Bytes of one packed run: x, n, kind and colour, 2 + 2 + 1 + 4 = 9. The fields are written one by
// one, so padding inside Run does not reach the file. It must agree with the Put calls in Store
// and the Take calls in Load.
constexpr std::size_t kRunBytes = 2 + 2 + 1 + 4;

template <class T> void Put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
// Copied with memcpy because a packed field may be misaligned: the second run starts 9 bytes in.
// Nothing here checks the end of the input; Load sizes its table from the same counts it loops
// over.
template <class T> T Take(const char*& in) {
    T v;
    std::memcpy(&v, in, sizeof v);
    in += sizeof v;
    return v;
}

// FNV-1a over the bytes, carrying on from h, so that several pieces hashed in turn give one
// digest.
uint64_t Fnv(uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

} // namespace

RasterCache::RasterCache(fs::path folder, std::uintmax_t maxBytes, std::string build)
    : _folder(std::move(folder)), _maxBytes(maxBytes), _build(std::move(build)) {}

// Found once per process and then kept. Outside Linux, or in a program linked without a build ID,
// it stays empty, and the names file is then neither read nor written.
std::string RasterCache::ProgramBuild() {
    static const std::string build = [] {
        std::string id;
#if defined(__linux__)
        // The GNU build ID note of the main program (the first object the loader lists).
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* out) {
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                    if (ph.p_type != PT_NOTE) continue;
                    const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
                    const unsigned char* end = at + ph.p_memsz;
                    // A note is a header, its name and its description, the last two padded to 4
                    // bytes: a name of 5 bytes takes 8. The walk stops where a note would run past
                    // the segment's end.
                    while (at + sizeof(ElfW(Nhdr)) <= end) {
                        ElfW(Nhdr) note;
                        std::memcpy(&note, at, sizeof note);
                        const unsigned char* name = at + sizeof note;
                        const unsigned char* desc = name + ((note.n_namesz + 3) & ~3u);
                        if (desc + note.n_descsz > end) break;
                        if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                            std::memcmp(name, "GNU", 4) == 0) {
                            static const char* hex = "0123456789abcdef";
                            auto& text = *static_cast<std::string*>(out);
                            // Two hex digits a byte, so a 20-byte ID gives 40 characters, all fit
                            // for a file name.
                            for (std::size_t k = 0; k < note.n_descsz; ++k) {
                                text.push_back(hex[desc[k] >> 4]);
                                text.push_back(hex[desc[k] & 15]);
                            }
                            return 1;
                        }
                        at = desc + ((note.n_descsz + 3) & ~3u);
                    }
                }
                return 1; // the main program is listed first: no note there, no identity
            },
            &id);
#endif
        return id;
    }();
    return build;
}

uint64_t RasterCache::Digest(std::string_view source) {
    return Fnv(0xcbf29ce484222325ull, source.data(), source.size());
}

fs::path RasterCache::NamesFile() const {
    return _folder / ("names-" + _build + ".txt");
}

// One line a name: its digest, a check of the line, the name. A line that does not check is passed over:
// a wrong digest would draw another picture.
void RasterCache::ReadNames() {
    // Set before the read, so that a missing or unreadable file is tried once and not at each
    // lookup.
    _namesRead = true;
    std::string text, error;
    if (!platform::ReadFileCapped(NamesFile(), 1u << 20, text, error)) return;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break; // a line cut short
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        unsigned long long digest = 0;
        unsigned check = 0;
        int used = 0;
        // The conversions must give two values; %n is not counted among them, and tells where the
        // name starts, after the digits and the space.
        if (std::sscanf(line.c_str(), "%16llx %8x %n", &digest, &check, &used) != 2 || used <= 0) continue;
        const std::string name = line.substr(static_cast<std::size_t>(used));
        if (name.empty() || static_cast<uint32_t>(Fnv(Digest(name), &digest, sizeof digest)) != check) continue;
        // NoteDigest appends and does not rewrite, so a name may stand on several lines; the last
        // one wins.
        _names[name] = digest;
    }
}

std::optional<uint64_t> RasterCache::KnownDigest(std::string_view name) {
    if (_folder.empty() || _build.empty()) return std::nullopt;
    if (!_namesRead) ReadNames();
    auto it = _names.find(std::string(name));
    if (it == _names.end()) return std::nullopt;
    return it->second;
}

// Remembers the digest in memory and, when it is new or changed, on disk. A name with a line break
// is refused, since it would split its line in the file. A failed write is not reported: the next
// start just makes the SVG text again.
void RasterCache::NoteDigest(std::string_view name, uint64_t digest) {
    if (_folder.empty() || _build.empty() || _broken || name.empty() ||
        name.find_first_of("\n\r") != std::string_view::npos)
        return;
    if (!_namesRead) ReadNames();
    auto [it, added] = _names.try_emplace(std::string(name), digest);
    if (!added && it->second == digest) return;
    it->second = digest;
    std::error_code ec;
    fs::create_directories(_folder, ec);
    const fs::path file = NamesFile();
    if (!fs::exists(file, ec)) {
        // A new build: the names of earlier ones are of no more use.
        for (const auto& entry : fs::directory_iterator(_folder, ec)) {
            const std::string old = entry.path().filename().string();
            if (old.rfind("names-", 0) == 0 && entry.path() != file) fs::remove(entry.path(), ec);
        }
    }
    const auto d = static_cast<unsigned long long>(digest);
    char head[40];
    // 16 digits, a space, 8 digits and a space: 26 characters and the closing zero, within the 40.
    // The check covers name and digest together, computed as ReadNames does it.
    std::snprintf(head, sizeof head, "%016llx %08x ", d,
                  static_cast<unsigned>(static_cast<uint32_t>(Fnv(Digest(name), &digest, sizeof digest))));
    const std::string line = head + std::string(name) + "\n";
    if (std::FILE* f = std::fopen(file.c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
}

// The format number is hashed in, so raising kFormat changes the keys: old files are no longer
// asked for and age out in Trim.
uint64_t RasterCache::Key(std::string_view kind, uint64_t sourceDigest, int width, int height) {
    uint64_t h = 0xcbf29ce484222325ull;
    const uint32_t numbers[3] = {kFormat, static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    h = Fnv(h, numbers, sizeof numbers);
    h = Fnv(h, kind.data(), kind.size());
    h = Fnv(h, "\0", 1);
    return Fnv(h, &sourceDigest, sizeof sourceDigest);
}

fs::path RasterCache::File(uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.raster", static_cast<unsigned long long>(key));
    return _folder / name;
}

// Returns null both for a file that is not there and for one that fails a check; the failing one
// is also deleted, so the caller's Store can write it afresh.
std::shared_ptr<Raster> RasterCache::Load(uint64_t key) {
    if (_folder.empty()) return nullptr;
    const fs::path file = File(key);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return nullptr;
    auto damaged = [&] {
        std::fclose(f);
        Log::Info("render: the cached picture " + file.filename().string() + " is damaged; it is made again");
        std::error_code ec;
        fs::remove(file, ec);
        return nullptr;
    };
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    Header h;
    if (ec || size < sizeof h || std::fread(&h, sizeof h, 1, f) != 1) return damaged();
    const bool white = h.flags & kWhite;
    const uint64_t pixels = static_cast<uint64_t>(h.width) * h.height;
    // The counts are checked against the true file size before anything is allocated from them, so
    // a damaged header cannot ask for a huge buffer. For a 64 x 64 white raster with rows, the
    // header must be followed by 65 * 4 = 260 bytes of rows, 9 for each run, and 4096 of alpha.
    if (std::memcmp(h.magic, kMagic, 4) != 0 || h.format != kFormat || h.width == 0 || h.height == 0 ||
        h.width > 16384 || h.height > 16384 || h.pixelBytes != pixels * (white ? 1 : 4) ||
        (h.rows != 0 && h.rows != h.height + 1) ||
        size != sizeof h + h.runs * kRunBytes + h.rows * 4ull + h.pixelBytes)
        return damaged();
    // The runs and rows in one read, the pixels straight into place in another.
    std::string table(h.runs * kRunBytes + h.rows * 4ull, '\0');
    if (!table.empty() && std::fread(table.data(), table.size(), 1, f) != 1) return damaged();
    auto r = std::make_shared<Raster>();
    r->width = static_cast<int>(h.width);
    r->height = static_cast<int>(h.height);
    r->opaque = h.flags & kOpaque;
    r->quarterSymmetric = h.flags & kQuarterSymmetric;
    const char* in = table.data();
    r->runs.resize(h.runs);
    for (Raster::Run& run : r->runs) {
        run.x = Take<uint16_t>(in);
        run.n = Take<uint16_t>(in);
        run.kind = static_cast<Raster::Run::Kind>(Take<uint8_t>(in));
        run.colour = Take<uint32_t>(in);
        // The sum is made in int, so two large 16-bit values cannot wrap round and pass. A run
        // accepted here ends inside the raster's width.
        if (run.kind > Raster::Run::kFill || run.x + run.n > r->width) return damaged();
    }
    r->rows.resize(h.rows);
    for (uint32_t& row : r->rows)
        row = Take<uint32_t>(in);
    // Rows are indices into runs, one more than the height, so that a row's end is the next one's
    // start. They must not fall, nor pass the number of runs.
    for (std::size_t i = 0; i + 1 < r->rows.size(); ++i)
        if (r->rows[i] > r->rows[i + 1] || r->rows[i + 1] > h.runs) return damaged();
    void* into;
    if (white) {
        r->alpha.resize(pixels);
        into = r->alpha.data();
    } else {
        r->pixels.resize(pixels);
        into = r->pixels.data();
    }
    if (std::fread(into, h.pixelBytes, 1, f) != 1) return damaged();
    std::fclose(f);
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec); // in use: the last to age out
    return r;
}

// Does nothing for an empty raster. The whole file is built in memory first, in the order Load
// reads it.
void RasterCache::Store(uint64_t key, const Raster& raster) {
    if (_folder.empty() || _broken || raster.empty()) return;
    Header h{};
    std::memcpy(h.magic, kMagic, 4);
    h.format = kFormat;
    h.width = static_cast<uint32_t>(raster.width);
    h.height = static_cast<uint32_t>(raster.height);
    h.flags = (raster.opaque ? uint32_t{kOpaque} : 0u) |
              (raster.quarterSymmetric ? uint32_t{kQuarterSymmetric} : 0u) |
              (raster.white() ? uint32_t{kWhite} : 0u);
    h.runs = static_cast<uint32_t>(raster.runs.size());
    h.rows = static_cast<uint32_t>(raster.rows.size());
    // A white raster keeps alpha alone, one byte a pixel; the others keep four.
    h.pixelBytes = raster.white() ? raster.alpha.size() : raster.pixels.size() * 4;
    std::string out;
    out.reserve(sizeof h + raster.runs.size() * kRunBytes + raster.rows.size() * 4 + h.pixelBytes);
    Put(out, h);
    for (const Raster::Run& run : raster.runs) {
        Put(out, run.x);
        Put(out, run.n);
        Put(out, static_cast<uint8_t>(run.kind));
        Put(out, run.colour);
    }
    for (uint32_t row : raster.rows)
        Put(out, row);
    if (raster.white())
        out.append(reinterpret_cast<const char*>(raster.alpha.data()), raster.alpha.size());
    else
        out.append(reinterpret_cast<const char*>(raster.pixels.data()), raster.pixels.size() * 4);

    std::error_code ec;
    fs::create_directories(_folder, ec);
    // Two games on two data folders may share one cache folder: each writes through a part of its own.
    std::string error;
    if (!platform::WriteWholeFile(File(key), out, error, ".part" + std::to_string(getpid()))) {
        Log::Warning("render: cannot keep pictures in " + _folder.string() + " (" + error +
                     "); each start makes them again");
        _broken = true;
        return;
    }
    // The first Store counts the folder after writing, so the new file is already in the sum;
    // later ones add their own size.
    if (!_counted) {
        _counted = true;
        for (const auto& entry : fs::directory_iterator(_folder, ec))
            if (entry.path().extension() == ".raster") _bytes += entry.file_size(ec);
    } else {
        _bytes += out.size();
    }
    if (_bytes > _maxBytes) Trim();
}

// Lists the folder afresh, so files written by another process are counted too, and corrects
// _bytes. With a limit of 48 MiB it removes the oldest until 36 MiB or less remain. A file that
// cannot be removed stays in the total.
void RasterCache::Trim() {
    std::error_code ec;
    struct Entry {
        fs::path path;
        fs::file_time_type time;
        std::uintmax_t size;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(_folder, ec)) {
        if (entry.path().extension() != ".raster") continue;
        const std::uintmax_t size = entry.file_size(ec);
        entries.push_back({entry.path(), entry.last_write_time(ec), size});
        total += size;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    // Down to three quarters, so that trimming is not needed again at once.
    for (const Entry& e : entries) {
        if (total <= _maxBytes / 4 * 3) break;
        if (fs::remove(e.path, ec)) total -= e.size;
    }
    _bytes = total;
}

} // namespace vx::host
