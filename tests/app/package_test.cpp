// The Debian package as a player's machine gets it: built by CPack from the install rules (the package_build
// test, run first by CTest), unpacked with dpkg -x into a temporary root, checked by the desktop's own
// validators, and that copy started.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/version.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

const fs::path kPackageDir = fs::path(VX_BINARY_DIR) / "package-test";

struct Outcome {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

Outcome Shell(const std::string& command) {
    std::fflush(nullptr);
    Outcome r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.output.append(buffer, n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The value of `Key=` on its own line of a desktop entry; empty when there is none.
std::string DesktopValue(const std::string& entry, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(entry, m, std::regex("(^|\n)" + key + "=([^\n]*)"))) return {};
    return m[2];
}

// The width and height a PNG's header gives; 0 x 0 for anything else.
std::pair<int, int> PngSize(const fs::path& file) {
    const std::string bytes = Slurp(file);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

class InstalledPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        package_ = kPackageDir / ("vexilor_" + std::string(kVersion) + "_" + Architecture() + ".deb");
        root_ = fs::temp_directory_path() / ("vexilor-package-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        unpacked_ = Shell("dpkg -x '" + package_.string() + "' '" + root_.string() + "'");
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void SetUp() override {
        ASSERT_TRUE(fs::exists(package_)) << package_ << " is missing: CTest's package_build test makes it";
        ASSERT_EQ(unpacked_.exitCode, 0) << unpacked_.output;
    }
    static std::string Architecture() {
        std::string arch = Shell("dpkg --print-architecture").output;
        while (!arch.empty() && (arch.back() == '\n' || arch.back() == '\r'))
            arch.pop_back();
        return arch;
    }
    static const std::string& DesktopEntry() {
        static const std::string entry = Slurp(root_ / "usr/share/applications/com.vexilor.game.desktop");
        return entry;
    }

    static inline fs::path package_, root_;
    static inline Outcome unpacked_;
};

TEST_F(InstalledPackage, ItsControlNamesTheGameItsVersionAndEveryPackageItNeeds) {
    const Outcome fields = Shell("dpkg-deb -f '" + package_.string() + "' Package Version Section Depends");
    ASSERT_EQ(fields.exitCode, 0) << fields.output;
    EXPECT_NE(fields.output.find("Package: vexilor\n"), std::string::npos) << fields.output;
    EXPECT_NE(fields.output.find("Version: " + std::string(kVersion) + "\n"), std::string::npos)
        << fields.output;
    EXPECT_NE(fields.output.find("Section: games\n"), std::string::npos) << fields.output;
    // The names in Depends, versions dropped: the font the game looks for and libcurl, which it loads once
    // started, and the shared libraries that dpkg-shlibdeps finds in the program (in the release build
    // SQLite, SDL2_ttf, the SVG rasteriser of SDL2_image, fontconfig and the C++ runtime are linked into it).
    std::set<std::string> depends;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(fields.output, m, std::regex("Depends: ([^\n]*)"))) << fields.output;
    const std::string list = m[1];
    const std::regex name("([a-z0-9][a-z0-9.+-]*)( \\([^)]*\\))?(, |$)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), name); it != std::sregex_iterator(); ++it)
        depends.insert((*it)[1]);
    for (const char* needed :
         {"fonts-comfortaa", "libsdl2-2.0-0", "libfreetype6", "libcurl4", "libpng16-16", "libdbus-1-3", "libc6"})
        EXPECT_TRUE(depends.count(needed)) << needed << " is not in Depends: " << list;
}

TEST_F(InstalledPackage, HoldsTheProgramOnThePathItsDataAndTheIconTheMenuEntryNames) {
    // The menu entry starts the program by its name, found where Debian puts games.
    const std::string exec = DesktopValue(DesktopEntry(), "Exec");
    ASSERT_FALSE(exec.empty()) << DesktopEntry();
    const fs::path program = root_ / "usr/games" / exec.substr(0, exec.find(' '));
    EXPECT_TRUE(fs::is_regular_file(program)) << program;
    EXPECT_NE(fs::status(program).permissions() & fs::perms::others_exec, fs::perms::none) << program;
    EXPECT_TRUE(fs::is_regular_file(root_ / "usr/share/vexilor/remote_config.json"));

    // The icon it names, at every size of the hicolor theme that the package fills, and drawn to scale.
    const std::string icon = DesktopValue(DesktopEntry(), "Icon");
    ASSERT_FALSE(icon.empty()) << DesktopEntry();
    const fs::path hicolor = root_ / "usr/share/icons/hicolor";
    for (int size : {48, 64, 128, 256, 512}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path png = hicolor / folder / "apps" / (icon + ".png");
        EXPECT_EQ(PngSize(png), std::make_pair(size, size)) << png;
    }
    const std::string svg = Slurp(hicolor / "scalable/apps" / (icon + ".svg"));
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u) << svg.substr(0, 80);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST_F(InstalledPackage, PassesTheDesktopsValidatorsAndShowsTheRepositorysScreenshots) {
    const fs::path desktop = root_ / "usr/share/applications/com.vexilor.game.desktop";
    const fs::path metainfo = root_ / "usr/share/metainfo/com.vexilor.game.metainfo.xml";
    // desktop-file-validate prints its hints and still exits 0: both must be clean.
    const Outcome entry = Shell("desktop-file-validate '" + desktop.string() + "'");
    EXPECT_EQ(entry.exitCode, 0) << entry.output;
    EXPECT_EQ(entry.output, "");
    // The metadata alone, then with the files it refers to (the launchable menu entry) in the same tree.
    for (const std::string& command : {"appstreamcli validate --no-net '" + metainfo.string() + "'",
                                       "appstreamcli validate-tree --no-net '" + root_.string() + "'"}) {
        const Outcome r = Shell(command);
        EXPECT_EQ(r.exitCode, 0) << command << "\n" << r.output;
    }
    // Every screenshot is one of the README's, published from docs/screens/.
    const std::string xml = Slurp(metainfo);
    const std::regex image("<image>[^<]*/([^/<]+)</image>");
    int images = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), image); it != std::sregex_iterator(); ++it) {
        ++images;
        const fs::path shot = fs::path(VX_SOURCE_DIR) / "docs/screens" / (*it)[1].str();
        EXPECT_TRUE(fs::is_regular_file(shot)) << shot;
    }
    EXPECT_GT(images, 0) << xml;
}

// Debian's own checks, pedantic ones included, find no error and no warning; what is left is information.
TEST_F(InstalledPackage, LintianFindsNoErrorOrWarning) {
    const Outcome r = Shell("lintian -EvIL +pedantic '" + package_.string() + "'");
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
    EXPECT_NE(r.exitCode, 127) << "lintian is missing (scripts/setup installs it)";
#if defined(VX_PACKAGED_BUILD)
    // A build reproduced elsewhere packs the same program: it holds no path of the machine that built it.
    const std::string program = Slurp(root_ / "usr/games/vexilor");
    for (const std::string& tree : {std::string(VX_SOURCE_DIR), std::string(VX_BINARY_DIR)})
        EXPECT_EQ(program.find(tree), std::string::npos) << tree;
#endif
    // The font is fonts-comfortaa's, found through fontconfig: none shipped beside it.
    EXPECT_FALSE(fs::exists(root_ / "usr/share/vexilor/fonts"));
}

TEST_F(InstalledPackage, TheInstalledCopyRunsHeadlessOnItsOwnData) {
    const std::string program = (root_ / "usr/games/vexilor").string();
    const Outcome version = Shell("'" + program + "' --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "vexilor " + std::string(kVersion) + "\n");

    // A message that only the installed copy's services folder offers: the copy reads its own data even on
    // a machine that also holds the source tree.
    std::ofstream(root_ / "usr/share/vexilor/messages.json")
        << R"({"messages": [{"id": "installed", "from": "the-installed-copy"}]})";
    const Outcome run =
        Shell("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + program + "' --headless --verbose --frames 60");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("headless: 60 frames"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Fetch completed successfully!"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Received a new message from: the-installed-copy"), std::string::npos)
        << run.output;
}

} // namespace
} // namespace vx
