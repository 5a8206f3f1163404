// FileMac and PPDFile: the path-based file wrapper the PPD reader uses.
#include "core/FileMac.h"
#include "core/PPDFile.h"
#include "platform/Log.h"

#include "platform/cf/CFURL.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

class FileMacTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the Xs in place, so the pattern must be a writable array. The file name
        // holds a space so paths with spaces are covered.
        char pattern[] = "/tmp/filemac-XXXXXX";
        char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dir = made;
        path = dir + "/Sample File.ppd";
        // Six bytes are written; later reads expect four and then two.
        std::ofstream(path, std::ios::binary) << "abcdef";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps teardown from throwing when removal fails.
        std::filesystem::remove_all(dir, ec);
    }

    std::string dir;
    std::string path;
};

TEST_F(FileMacTest, ReadsToTheEnd) {
    FileMac file(path);
    ASSERT_TRUE(file.Valid());
    EXPECT_TRUE(file.exists());
    char name[256];
    file.getFileName(name);
    EXPECT_STREQ(name, "Sample File.ppd");

    char buffer[8] = {};
    int64_t count = 4;
    // Before openDataFork, both read and write report kFileNotOpenErr, and the read sets its count
    // to 0.
    EXPECT_EQ(file.dataForkRead(buffer, &count), kFileNotOpenErr);
    EXPECT_EQ(count, 0);
    count = 1;
    EXPECT_EQ(file.dataForkWrite("x", &count), kFileNotOpenErr);

    ASSERT_EQ(file.openDataFork(kFileReadPerm), kFileNoErr);
    EXPECT_TRUE(file.dataForkOpen());
    count = 4;
    EXPECT_EQ(file.dataForkRead(buffer, &count), kFileNoErr);
    EXPECT_EQ(count, 4);
    count = 4;
    EXPECT_EQ(file.dataForkRead(buffer, &count), kFileEOFErr); // not a failure
    // Asking for 4 with 2 bytes left yields kFileEOFErr, a count of 2 and those two bytes. A
    // further read gives 0.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    count = 4;
    EXPECT_EQ(file.dataForkRead(buffer, &count), kFileEOFErr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(file.closeDataFork(), kFileNoErr);
    EXPECT_FALSE(file.dataForkOpen());
    // A permission value outside the accepted ones is refused with kFileParamErr.
    EXPECT_EQ(file.openDataFork(9), kFileParamErr);

    // One read each: a short count is the end of the file.
    EXPECT_EQ(file.dataForkSizeAtOpen(), -1);
    ASSERT_EQ(file.openDataFork(kFileReadPerm), kFileNoErr);
    // The size is -1 while no fork is open, and 6, the file's length, once it is opened.
    EXPECT_EQ(file.dataForkSizeAtOpen(), 6);
    count = 4;
    EXPECT_EQ(file.dataForkReadOnce(buffer, &count), kFileNoErr);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "abcd");
    count = 4;
    EXPECT_EQ(file.dataForkReadOnce(buffer, &count), kFileEOFErr);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "ef");
    EXPECT_EQ(file.closeDataFork(), kFileNoErr);

    struct stat folder;
    ASSERT_EQ(::stat(std::filesystem::path(file.Reference()).parent_path().c_str(), &folder), 0);
    // Directory() must equal the inode number that stat reports for the parent folder.
    EXPECT_EQ(file.Directory(), static_cast<uint64_t>(folder.st_ino));
}

// Every spelling of the file's path stands for the same absolute, normal
// reference and name.
TEST_F(FileMacTest, ThePathIsKeptInItsNormalForm) {
    // The folder's own name builds a spelling that goes up through ".." and back down.
    std::string const folder = std::filesystem::path(dir).filename().string();
    std::string const spellings[] = {
        path,
        dir + "//Sample File.ppd",
        dir + "/./Sample File.ppd",
        dir + "/../" + folder + "/Sample File.ppd",
    };
    for (std::string const& spelling : spellings) {
        SCOPED_TRACE(spelling);
        FileMac file(spelling);
        EXPECT_EQ(file.Reference(), path);
        char name[256];
        file.getFileName(name);
        EXPECT_STREQ(name, "Sample File.ppd");
        EXPECT_TRUE(file.Valid());
    }
    std::string const cwd = std::filesystem::current_path().string();
    // A relative name is resolved against the working directory, which is restored so later tests
    // start where they did.
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    FileMac relative("Sample File.ppd");
    EXPECT_EQ(relative.Reference(), path);
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
}

TEST_F(FileMacTest, CreateIsExclusive) {
    FileMac file(dir + "/new.bin");
    // A missing file is not Valid and reports kFileNotFoundErr until createDataFork makes it. A
    // second create fails instead of reusing the file.
    EXPECT_FALSE(file.Valid());
    EXPECT_EQ(file.LastError(), kFileNotFoundErr);
    ASSERT_EQ(file.createDataFork(), kFileNoErr);
    EXPECT_TRUE(file.Valid());
    EXPECT_EQ(file.createDataFork(), kFileExistsErr);

    ASSERT_EQ(file.openDataFork(kFileReadWritePerm), kFileNoErr);
    int64_t count = 3;
    EXPECT_EQ(file.dataForkWrite("xyz", &count), kFileNoErr);
    EXPECT_EQ(count, 3);
    // The destructor closes the still open fork (the sanitizer build sees a leak otherwise).
}

TEST_F(FileMacTest, PPDFileFromURL) {
    // cf::Adopt takes ownership of the created URL.
    auto url = cf::Adopt(cf::URL::CreateWithFileSystemPath(path));
    platform::LogCapture log;
    // Both standard streams are captured so the end of the test can show nothing was printed.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    PPDFile file(url.get());
    ASSERT_TRUE(file.Valid());
    EXPECT_EQ(file.Reference(), path);
    char name[256];
    file.getFileName(name);
    EXPECT_STREQ(name, "Sample File.ppd");
    EXPECT_TRUE(log.Lines().empty());

    // The diagnostics go to the log, never to the standard streams.
    auto web = cf::Adopt(cf::URL::CreateWithString("http://example.com/x.ppd"));
    auto missing = cf::Adopt(cf::URL::CreateWithFileSystemPath(dir + "/missing.ppd"));
    // A web URL, a missing file and a null URL each log exactly one line and give an invalid file.
    for (cf::URL const* bad : {web.get(), missing.get(), static_cast<cf::URL const*>(nullptr)}) {
        log.Clear();
        PPDFile f(bad);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{
                                   "reCheck as to what is failing here in convertURLtoFSRef()"});
        EXPECT_FALSE(f.Valid());
    }

    // The true flag marks the URL as a folder. PPDFile logs that, and opening it gives
    // kFileNotAFileErr.
    auto folder = cf::Adopt(cf::URL::CreateWithFileSystemPath(dir, true));
    log.Clear();
    PPDFile d(folder.get());
    EXPECT_TRUE(log.Contains("It is a directory"));
    EXPECT_EQ(d.openDataFork(kFileReadPerm), kFileNotAFileErr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A file opened before anything is asked about it is looked up by the open:
// valid, with its volume; a failed open still looks it up and keeps its own
// error as the last one.
TEST_F(FileMacTest, TheOpenStandsForTheLookUp) {
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    FileMac regular(path);
    ASSERT_EQ(regular.openDataFork(kFileReadPerm), kFileNoErr);
    EXPECT_TRUE(regular.Valid());
    // Volume() must match the device number from stat once the open has looked the file up.
    EXPECT_EQ(regular.Volume(), static_cast<uint64_t>(st.st_dev));
    EXPECT_EQ(regular.LastError(), kFileNoErr);

    std::string const fifo = dir + "/pipe.ppd";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        int16_t error;
        bool exists;
    };
    // The missing path is not Valid; the FIFO exists, so it is Valid but still refused. LastError
    // is read before and after Valid, so asking Valid must not replace the open's error.
    for (Case const& c : {Case{dir + "/missing.ppd", kFileNotFoundErr, false},
                          Case{fifo, kFileNotAFileErr, true}}) {
        SCOPED_TRACE(c.path);
        FileMac file(c.path);
        EXPECT_EQ(file.openDataFork(kFileReadPerm), c.error);
        EXPECT_EQ(file.LastError(), c.error);
        EXPECT_EQ(file.Valid(), c.exists);
        EXPECT_EQ(file.LastError(), c.error);
    }
}

// Only regular files open: a FIFO without a writer or a device is refused at
// once instead of blocking the reader.
TEST_F(FileMacTest, OnlyRegularFilesOpen) {
    std::string const fifo = dir + "/queue.ppd";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO, a device and a folder are all Valid, yet none opens with either read or current
    // permission.
    for (std::string const& special : {fifo, std::string("/dev/null"), dir}) {
        SCOPED_TRACE(special);
        FileMac file(special);
        ASSERT_TRUE(file.Valid());
        for (int8_t permission : {kFileReadPerm, kFileCurrentPerm})
            EXPECT_EQ(file.openDataFork(permission), kFileNotAFileErr);
        EXPECT_FALSE(file.dataForkOpen());
    }
    FileMac regular(path);
    ASSERT_EQ(regular.openDataFork(kFileReadPerm), kFileNoErr);
    char byte;
    int64_t count = 1;
    // A regular file still opens and reads after the refusals.
    EXPECT_EQ(regular.dataForkRead(&byte, &count), kFileNoErr);
    EXPECT_GT(regular.dataForkSize(), 0);
}

} // namespace
