// Reading files of shared folders: regular files only, never through a link,
// never blocking, never past the bound.
#include "platform/RegularFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Each test gets its own temporary folder, removed afterwards, holding one 17-byte file: 11 bytes
// of first line and newline, then 6 of second.
class RegularFileTest : public ::testing::Test {
protected:
    RegularFileTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexta-rf-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            folder = pattern + "/";
        std::ofstream(folder + "file", std::ios::binary) << "first line\nsecond";
    }
    ~RegularFileTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
};

// ReadRegularFile returns at most bound bytes and reports whether the file went on. Bound 17
// equals the size, so nothing is cut; 16 drops the final d; and 0 gives empty text marked cut.
TEST_F(RegularFileTest, ReadsUpToTheBoundAndSaysWhetherMoreFollowed) {
    struct Case {
        size_t bound;
        std::string bytes;
        bool cut;
    } const cases[] = {{100, "first line\nsecond", false},
                       {17, "first line\nsecond", false},
                       {16, "first line\nsecon", true},
                       {0, "", true}};
    for (Case const& c : cases) {
        // The flag starts opposite to the expected value, so the check proves the call set it.
        bool cut = !c.cut;
        std::optional<std::string> bytes = ReadRegularFile(folder + "file", c.bound, &cut);
        ASSERT_TRUE(bytes) << c.bound;
        EXPECT_EQ(*bytes, c.bytes) << c.bound;
        EXPECT_EQ(cut, c.cut) << c.bound;
        // Whole or nothing: a file over the bound is refused, not cut.
        std::string whole = "left over";
        EXPECT_EQ(ReadWholeRegularFile(folder + "file", c.bound, whole), !c.cut) << c.bound;
        // A refused whole read also clears the output, as the replaced left-over text shows.
        EXPECT_EQ(whole, c.cut ? "" : c.bytes) << c.bound;
    }

    // The stream opens only when the whole file fits the bound, and then yields all 17 bytes.
    EXPECT_EQ(OpenRegularFileStream(folder + "file", 16), nullptr);
    std::FILE* stream = OpenRegularFileStream(folder + "file", 17);
    ASSERT_NE(stream, nullptr);
    char buffer[64] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, stream), 17u);
    std::fclose(stream);
}

// A fifo, a link to a device, a link to a regular file, a directory and a missing name are each
// refused by every entry point.
TEST_F(RegularFileTest, AnythingButARegularFileIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo((folder + "fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder + "zero").c_str()), 0);
    ASSERT_EQ(symlink((folder + "file").c_str(), (folder + "link").c_str()), 0);
    ASSERT_TRUE(std::filesystem::create_directory(folder + "dir"));
    for (std::string name : {"fifo", "zero", "link", "dir", "missing"}) {
        std::string const path = folder + name;
        EXPECT_EQ(OpenRegularFile(path), -1) << name;
        EXPECT_FALSE(CanOpenRegularFile(path)) << name;
        EXPECT_EQ(ReadRegularFile(path, 1 << 20), std::nullopt) << name;
        EXPECT_EQ(OpenRegularFileStream(path, 1 << 20), nullptr) << name;
        std::string bytes;
        EXPECT_FALSE(ReadWholeRegularFile(path, 1 << 20, bytes)) << name;
    }
}

} // namespace
