// A temporary folder for one test (removed with everything in it), and an
// environment variable set for one scope.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace testsupport {

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/vexta-test-XXXXXX";
        if (mkdtemp(pattern))
            mPath = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& relative) const { return mPath + "/" + relative; }

    // Writes a file (creating its folders) under the folder; returns its path.
    std::string Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path path = mPath + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

private:
    std::string mPath;
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScopedEnv {
public:
    // Sets `name` to `value` (unsets it for nullopt) until the end of the scope.
    ScopedEnv(std::string name, std::optional<std::string> value) : mName(std::move(name)) {
        if (const char* old = getenv(mName.c_str()))
            mOld = old;
        if (value)
            setenv(mName.c_str(), value->c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    ~ScopedEnv() {
        if (mOld)
            setenv(mName.c_str(), mOld->c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};

} // namespace testsupport
