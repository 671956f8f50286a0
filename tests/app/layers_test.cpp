// The house's layers: every folder of sources includes only folders below it, so that the imports point one
// way, and defines only what its own headers declare, so that no function declared low is written up above
// (where it could reach what its folder must not know). The game's folders stand in the order CMakeLists.txt
// lists them in (VX_GAME_FOLDERS); the engine and the platform below them, the hosts and the programs above.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Bottom first.
std::vector<std::string> Layers() {
    std::vector<std::string> layers{"platform", "engine", "platform/sdl", "art"};
    std::smatch m;
    const std::string cmake = Read(fs::path(VX_SOURCE_DIR) / "CMakeLists.txt");
    if (std::regex_search(cmake, m, std::regex(R"(set\(VX_GAME_FOLDERS([^)]*)\))"))) {
        std::istringstream words(m[1].str());
        for (std::string w; words >> w;)
            layers.push_back(w);
    }
    layers.insert(layers.end(), {"host", "app"});
    return layers;
}

// The layer a file or an include belongs to: its folder, or platform/sdl for that part of the platform.
std::string LayerOf(const std::string& path) {
    if (path.rfind("platform/sdl/", 0) == 0) return "platform/sdl";
    return path.substr(0, path.find('/'));
}

TEST(Layers, EveryFolderIncludesOnlyTheFoldersBelowIt) {
    const std::vector<std::string> layers = Layers();
    ASSERT_GT(layers.size(), 10u) << "VX_GAME_FOLDERS not found in CMakeLists.txt";
    const std::regex include(R"re(#include\s+"([A-Za-z0-9_]+/[^"]+)")re");
    std::map<std::string, std::size_t> rank;
    for (std::size_t i = 0; i < layers.size(); ++i)
        rank[layers[i]] = i;
    // Every source of the game is under src/, one folder a layer; tests, tools, data and docs stand beside
    // it.
    const fs::path root = fs::path(VX_SOURCE_DIR) / "src";
    int files = 0;
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        if (!top.is_directory()) continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path())) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".c")) continue;
            const std::string path = fs::relative(e.path(), root).generic_string();
            const std::string own = LayerOf(path);
            ASSERT_TRUE(rank.count(own)) << path << ": the folder " << own
                                         << " has no place among the layers; add it to VX_GAME_FOLDERS";
            ++files;
            const std::string text = Read(e.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), include);
                 it != std::sregex_iterator(); ++it) {
                const std::string target = LayerOf((*it)[1].str());
                if (target == own || !rank.count(target)) continue; // its own folder, or a library's header
                EXPECT_LT(rank[target], rank[own]) << path << " includes " << (*it)[1].str() << ", from "
                                                   << target << ", which stands above " << own;
            }
        }
    }
    EXPECT_GT(files, 100);
}

// Every source file below src/, with the folder (layer) it belongs to.
std::vector<std::pair<fs::path, std::string>> Sources() {
    std::vector<std::pair<fs::path, std::string>> out;
    const fs::path root = fs::path(VX_SOURCE_DIR) / "src";
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        out.emplace_back(e.path(), LayerOf(fs::relative(e.path(), root).generic_string()));
    }
    return out;
}

TEST(Layers, EveryMemberIsDefinedInTheFolderThatDeclaresItsClass) {
    // Where each class is defined (in a header, or a source's own): "class Name {", "struct Name :", "class
    // Name final", not a forward declaration.
    const std::regex classDef(
        R"re((?:^|\n)\s*(?:class|struct)\s+([A-Z][A-Za-z0-9_]*)\s*(?:final\s*)?[:{])re");
    std::map<std::string, std::string> home;
    std::map<std::string, int> homes;
    const auto sources = Sources();
    for (const auto& [file, layer] : sources) {
        const std::string text = Read(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), classDef); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1].str();
            if (home.count(name) && home[name] != layer) ++homes[name];
            home[name] = layer;
        }
    }
    // A member defined outside its class, at the start of a line: "Type Class::Member(" or "Class::Class(".
    const std::regex memberDef(
        R"re((?:^|\n)(?:[A-Za-z_][\w:<>,*& ]*[ *&])?([A-Z][A-Za-z0-9_]*)::(~?[A-Za-z_]\w*)\s*\()re");
    int definitions = 0;
    for (const auto& [file, layer] : sources) {
        if (file.extension() != ".cpp") continue;
        const std::string text = Read(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), memberDef);
             it != std::sregex_iterator(); ++it) {
            const std::string cls = (*it)[1].str();
            if (!home.count(cls) || homes.count(cls)) continue; // a library's, or a name two layers use
            ++definitions;
            EXPECT_EQ(home[cls], layer) << fs::relative(file, VX_SOURCE_DIR).generic_string() << " defines "
                                        << cls << "::" << (*it)[2].str() << ", whose class " << home[cls]
                                        << " declares: a member is written in its own folder";
        }
    }
    EXPECT_GT(definitions, 500);
}

} // namespace
