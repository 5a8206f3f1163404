// Real PPD files of Debian's PPD packages, for the benchmarks and tools that
// read them beside libcups: the collection (made once by collect_real_ppds.py
// into a cache folder) and each file turned into maker form (a structure
// prologue, and a flags line and a group line before each "*OpenUI").
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <vector>

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

// Largest files per package, and smallest ones, the collector copies.
constexpr int kLargestPerPackage = 4;
constexpr int kSmallestPerPackage = 3;

inline std::string RealPPDFolder() {
    char const* set = std::getenv("VEXTA_REAL_PPDS");
    return set && *set ? set : "/tmp/vexta-real-ppds";
}

inline bool HasFiles(fs::path const& folder) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            return true;
    return false;
}

// Runs the collector (no shell: a fixed argument list).
inline bool CollectRealPPDs(std::string const& folder) {
    std::string const script = std::string(VEXTA_SOURCE_DIR) + "/bench/collect_real_ppds.py";
    std::string const largest = std::to_string(kLargestPerPackage);
    std::string const smallest = std::to_string(kSmallestPerPackage);
    char const* argv[] = {"python3",         script.c_str(),   folder.c_str(),
                          largest.c_str(),   smallest.c_str(), nullptr};
    pid_t child;
    if (posix_spawnp(&child, "python3", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The option keyword of an "*OpenUI" line: "*OpenUI *Key/Text: Type" gives "*Key".
inline std::string OpenUIKeyword(std::string const& line) {
    size_t from = line.find('*', 7);
    if (from == std::string::npos)
        return {};
    size_t to = line.find_first_of("/: \t\r", from);
    return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The file in maker form: the structure lines after the first line, and a
// flags line and a group line before each "*OpenUI".
inline std::string MakerForm(std::string const& text) {
    std::istringstream in(text);
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (line.rfind("*OpenUI", 0) == 0) {
            std::string const key = OpenUIKeyword(line);
            if (!key.empty())
                out += "*%KWOFlags " + key + ":\n*%KWOGroup " + key + " SectA/Section\n";
        }
        out += line;
        out += '\n';
        if (first) {
            out += "*%KWOGroupName PaneA/Options: True\n*%KWOGroupName SectA/Section: True\n"
                   "*%KWOPropPage PageA/Options: True\n*%KWOParent PaneA/PageA: Scrollpane|True\n"
                   "*%KWOParent SectA/PaneA: Rolldown|True\n";
            first = false;
        }
    }
    return out;
}

inline std::string ReadWhole(fs::path const& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

struct RealPPD {
    std::string name;     // <package>/<file>
    std::string original; // the file as collected
    std::string path;     // its maker form
    size_t bytes = 0;     // of the maker form
};

// Every version 4.3 PPD under cache, in name order, written in maker form
// into work.
inline std::vector<RealPPD> RealPPDsInMakerForm(fs::path const& cache, fs::path const& work) {
    std::vector<RealPPD> files;
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(cache, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            found.push_back(it->path());
    std::sort(found.begin(), found.end());
    for (fs::path const& file : found) {
        std::string const text = ReadWhole(file);
        if (text.rfind("*PPD-Adobe: \"4.3\"", 0) != 0)
            continue;
        RealPPD ppd;
        ppd.name = file.parent_path().filename().string() + "/" + file.filename().string();
        ppd.original = file.string();
        ppd.path = (work / (std::to_string(files.size()) + ".ppd")).string();
        std::string const maker = MakerForm(text);
        std::ofstream(ppd.path, std::ios::binary) << maker;
        ppd.bytes = maker.size();
        files.push_back(ppd);
    }
    return files;
}

// The collection, made first when the cache folder is empty; false (with a
// line on stdout) when nothing could be collected.
inline bool EnsureRealPPDs(fs::path const& cache) {
    // A collection made before the small set was added is made again.
    auto complete = [&cache] {
        std::error_code ec;
        for (fs::directory_iterator it(cache, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().ends_with("-small") && HasFiles(it->path()))
                return true;
        return false;
    };
    if (complete())
        return true;
    std::printf("collecting real PPDs of the installed packages into %s ...\n", cache.c_str());
    std::fflush(stdout);
    if (CollectRealPPDs(cache.string()) && complete())
        return true;
    std::printf("no real PPD files could be collected\n");
    return false;
}

} // namespace bench
