// PPDStream and PPDFileStream: line ends, the 255-byte limit, block
// boundaries and bad input.
#include "PPDX/Utilities/PPDStream.h"
#include "PPDX/Utilities/PPDFileStream.h"
#include "core/PPDFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Line = std::pair<bool, std::string>;
using Lines = std::vector<Line>;

constexpr int64_t kBlock = PPDFileStream::kBlockSize;

// Every line a stream yields, the way a reader that goes on after a cut line
// would see them: up to the end of the file (or a bad stream).
Lines ReadAll(PPDStream& stream) {
    // Collects (result, text) pairs. A false result while the stream is neither at its end nor bad
    // is a cut line, and reading goes on.
    Lines out;
    for (;;) {
        char line[PPDStream::kLineBufferSize];
        bool const result = stream.GetLine(line);
        bool const atEnd = !result && (stream.EndOfFile() || stream.Bad());
        // At the end an empty line is not recorded, so a final break adds no extra entry. A last
        // line without a break is kept with its false result.
        if (atEnd && line[0] == '\0')
            break;
        out.emplace_back(result, line);
        if (atEnd)
            break;
    }
    return out;
}

class TempDir {
public:
    // mkdtemp fills in the XXXXXX in place. On failure path stays empty and the destructor removes
    // nothing.
    TempDir() {
        char pattern[] = "/tmp/ppdstream-XXXXXX";
        char* made = ::mkdtemp(pattern);
        if (made)
            path = made;
    }
    ~TempDir() {
        if (!path.empty()) {
            std::error_code ec;
            // The error_code overload keeps the destructor from throwing if removal fails.
            std::filesystem::remove_all(path, ec);
        }
    }
    // Writes in binary mode so CR and CR LF bytes reach the file as given.
    std::string Write(std::string const& name, std::string const& bytes) const {
        std::string const file = path + "/" + name;
        std::ofstream(file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    std::string path;
};

class PPDFileStreamTest : public testing::Test {
protected:
    Lines ReadFile(std::string const& bytes) {
        PPDFile file(dir.Write("t.ppd", bytes));
        PPDFileStream stream(&file);
        Lines lines = ReadAll(stream);
        // The status is taken after ReadAll has run to the end, so it is the stream's final
        // status.
        lastStatus = stream.Status();
        return lines;
    }

    TempDir dir;
    uint32_t lastStatus = 0;
};

TEST(PPDStream, CharactersAndPeek) {
    char const bytes[] = {'a', ' ', '\t', 'b', '\x80'};
    PPDStream s(bytes, sizeof bytes);
    EXPECT_TRUE(s.Good());
    EXPECT_EQ(s.PeekChar(), 'a');
    char c;
    EXPECT_TRUE(s.GetChar(c));
    EXPECT_EQ(c, 'a');
    s.SkipWhiteSpace();
    EXPECT_EQ(s.PeekChar(), 'b');
    EXPECT_TRUE(s.GetChar(c));
    // The byte 0x80 peeks as -128, its signed char value.
    EXPECT_EQ(s.PeekChar(), -128);
    EXPECT_TRUE(s.GetChar(c));
    // At the end: PeekChar gives -1 and leaves the status alone.
    EXPECT_EQ(s.PeekChar(), -1);
    EXPECT_TRUE(s.Good());
    EXPECT_FALSE(s.GetChar(c));
    // A failed GetChar at the end sets c to -1 and the end-of-file status.
    EXPECT_EQ(c, -1);
    EXPECT_TRUE(s.EndOfFile());
    EXPECT_EQ(s.PeekChar(), -1);
}

TEST(PPDStream, RangeSetup) {
    // A null pointer or a zero size marks the stream bad; a default-constructed stream is good.
    EXPECT_TRUE(PPDStream(nullptr, 5).Bad());
    EXPECT_TRUE(PPDStream("x", 0).Bad());
    EXPECT_TRUE(PPDStream().Good());

    PPDStream s("ab", 2);
    char c;
    s.GetChar(c);
    // The copy starts at the original's position, after the 'a' already read.
    PPDStream copy(s);
    EXPECT_EQ(copy.PeekChar(), 'b');

    // Setup with null data sets bad but keeps the earlier range and position, so 'b' still peeks.
    s.Setup(nullptr, 3); // bad, range kept
    EXPECT_TRUE(s.Bad());
    EXPECT_EQ(s.PeekChar(), 'b');
    s.Setup("xyz", 3);
    EXPECT_TRUE(s.Good());
    EXPECT_EQ(s.PeekChar(), 'x');
    s.Initialize();
    EXPECT_EQ(s.PeekChar(), -1);
    EXPECT_FALSE(s.GetChar(c));
}

// A 254-byte line reads whole with true. At 255 bytes the line comes back false and its break
// follows as an empty true line. 300 bytes give 255, then the remaining 45. In "a\n\r\n\rb" the
// LF, CR LF and CR each end one line, and "b" comes back false at the end of the file.
TEST(PPDStream, LinesFromMemory) {
    struct {
        std::string bytes;
        Lines expected;
        uint32_t finalStatus;
    } const rows[] = {
        {"a\nb\n", {{true, "a"}, {true, "b"}}, PPDStream::kEndOfFile},
        {"a\rb\r", {{true, "a"}, {true, "b"}}, PPDStream::kEndOfFile},
        {"a\r\nb\r\n", {{true, "a"}, {true, "b"}}, PPDStream::kEndOfFile},
        {"a\n\r\n\rb", {{true, "a"}, {true, ""}, {true, ""}, {false, "b"}}, PPDStream::kEndOfFile},
        {"a\xFF"
         "b\n",
         {{true, "a\xFF"
                 "b"}},
         PPDStream::kEndOfFile},
        {std::string(254, 'x') + "\n", {{true, std::string(254, 'x')}}, PPDStream::kEndOfFile},
        {std::string(255, 'y') + "\n",
         {{false, std::string(255, 'y')}, {true, ""}},
         PPDStream::kEndOfFile},
        {std::string(300, 'z') + "\n",
         {{false, std::string(255, 'z')}, {true, std::string(45, 'z')}},
         PPDStream::kEndOfFile},
        {std::string(255, 'w'), {{false, std::string(255, 'w')}}, PPDStream::kEndOfFile},
    };
    for (auto const& row : rows) {
        PPDStream s(row.bytes.data(), static_cast<int64_t>(row.bytes.size()));
        EXPECT_EQ(ReadAll(s), row.expected) << testing::PrintToString(row.bytes);
        EXPECT_EQ(s.Status(), row.finalStatus);
    }
}

TEST_F(PPDFileStreamTest, LineEndsGiveTheSameLines) {
    Lines const expected = {
        {true, "*PPD-Adobe: \"4.3\""}, {true, ""}, {true, "*A: b c"}, {true, "*% comment"}};
    // The same four lines written with each line end must read back identically.
    for (char const* eol : {"\n", "\r", "\r\n"}) {
        std::string bytes;
        for (auto const& [result, text] : expected)
            bytes += text + eol;
        EXPECT_EQ(ReadFile(bytes), expected) << testing::PrintToString(std::string(eol));
    }
}

TEST_F(PPDFileStreamTest, LineLimitAndLastLine) {
    // The 255-byte line is cut, so it reads false followed by an empty true line; "last" has no
    // break and reads false at the end.
    Lines lines = ReadFile(std::string(254, 'a') + "\n" + std::string(255, 'b') + "\nlast");
    Lines const expected = {
        {true, std::string(254, 'a')}, {false, std::string(255, 'b')}, {true, ""}, {false, "last"}};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lastStatus, PPDStream::kEndOfFile);
}

TEST_F(PPDFileStreamTest, EmptyFileGivesNoLine) {
    PPDFile file(dir.Write("empty.ppd", ""));
    PPDFileStream stream(&file);
    // "junk" shows that a failed read still clears the buffer.
    char line[PPDStream::kLineBufferSize] = "junk";
    EXPECT_FALSE(stream.GetLine(line));
    EXPECT_STREQ(line, "");
}

TEST_F(PPDFileStreamTest, BlockBoundaryCutsALine) {
    struct {
        char const* name;
        std::string eol;
        int64_t before; // bytes of the cut line before the boundary
        std::string cut;
        std::string joined;
    } const rows[] = {
        {"LF inside", "\n", 10, "*Cut: \"" + std::string(40, 'c') + "\"", ""},
        {"CR LF inside", "\r\n", 5, "*Cut: \"" + std::string(40, 'c') + "\"", ""},
        {"CR inside", "\r", 20, "*Cut: \"" + std::string(40, 'c') + "\"", ""},
        {"LF at the boundary", "\n", 0, "*Next: \"x\"", ""},
        {"CR LF split by the boundary", "\r\n", -1, "*Next: \"x\"", ""},
        // Joined lines keep to 255 bytes; the rest of the continuation is dropped.
        {"long joined", "\n", 200, std::string(300, 'L'), std::string(255, 'L')},
    };
    for (auto const& row : rows) {
        Lines expected;
        std::string bytes;
        int n = 0;
        // -1: the line before ends with CR as the block's last byte, LF in the next.
        int64_t const cutStart = row.before < 0 ? kBlock + 1 : kBlock - row.before;
        // Filler lines of about 70 bytes go in until fewer than 200 bytes remain, so the padding
        // line below always has room.
        while (static_cast<int64_t>(bytes.size()) + 200 < cutStart) {
            std::string text = "*Line" + std::to_string(n++) + ": \"" + std::string(60, 'v') + "\"";
            bytes += text + row.eol;
            expected.emplace_back(true, text);
        }
        // The pad is sized so that it and its break end exactly at cutStart, which the ASSERT
        // below checks.
        std::string pad(static_cast<size_t>(cutStart - static_cast<int64_t>(bytes.size()) -
                                            static_cast<int64_t>(row.eol.size())),
                        'p');
        bytes += pad + row.eol;
        expected.emplace_back(true, pad);
        ASSERT_EQ(static_cast<int64_t>(bytes.size()), cutStart) << row.name;
        bytes += row.cut + row.eol;
        // For "long joined", 300 L with 200 before the boundary must come back as one 255-byte
        // line.
        expected.emplace_back(true, row.joined.empty() ? row.cut : row.joined);
        bytes += "*After: \"y\"" + row.eol;
        expected.emplace_back(true, "*After: \"y\"");
        // Guards that the file really reaches past the first block, or the row would test nothing.
        ASSERT_GT(static_cast<int64_t>(bytes.size()), kBlock);

        Lines const lines = ReadFile(bytes);
        ASSERT_EQ(lines.size(), expected.size()) << row.name;
        EXPECT_EQ(lines, expected) << row.name;
        EXPECT_EQ(lastStatus, PPDStream::kEndOfFile) << row.name;
    }
}

TEST_F(PPDFileStreamTest, ManyBlocks) {
    // Lines of varied lengths over several blocks: nothing lost, nothing added.
    std::string bytes;
    Lines expected;
    // Fixed seed, so every run builds the same file. Lengths stay under 250, within the limit, so
    // every line reads true.
    std::mt19937 rng(7);
    while (bytes.size() < 3 * kBlock + 12345) {
        std::string text(rng() % 250, 'a' + static_cast<char>(rng() % 26));
        bytes += text + "\r\n";
        expected.emplace_back(true, text);
    }
    EXPECT_EQ(ReadFile(bytes), expected);
}

TEST(PPDFileStreamBad, MissingFile) {
    PPDFile file("/nonexistent/dir/x.ppd");
    EXPECT_FALSE(file.Valid());
    PPDFileStream stream(&file);
    EXPECT_TRUE(stream.Bad());
    char line[PPDStream::kLineBufferSize];
    EXPECT_FALSE(stream.GetLine(line));
    EXPECT_STREQ(line, "");

    PPDFileStream none(nullptr);
    EXPECT_TRUE(none.Bad());
    EXPECT_FALSE(none.GetLine(line));
}

TEST(PPDFileStreamBad, UnreadableFile) {
    // Permission bits do not stop root, so the unreadable case cannot be produced.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    TempDir dir;
    std::string const path = dir.Write("locked.ppd", "*PPD-Adobe: \"4.3\"\n");
    // Mode 0 removes all permissions, so opening fails with kFilePermErr.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    PPDFile file(path);
    PPDFileStream stream(&file);
    EXPECT_TRUE(stream.Bad());
    EXPECT_EQ(file.LastError(), kFilePermErr);
    char line[PPDStream::kLineBufferSize];
    EXPECT_FALSE(stream.GetLine(line));
}

TEST(PPDFileStreamBad, DirectoryIsNoFile) {
    TempDir dir;
    // Opening the directory itself must give kFileNotAFileErr.
    PPDFile file(dir.path);
    PPDFileStream stream(&file);
    EXPECT_TRUE(stream.Bad());
    EXPECT_EQ(file.LastError(), kFileNotAFileErr);
}

TEST_F(PPDFileStreamTest, BinaryGarbageAndHugeLine) {
    std::string garbage(2 * kBlock + 777, '\0');
    std::mt19937 rng(11);
    for (char& c : garbage)
        c = static_cast<char>(rng());
    // Random bytes over two blocks: only the 255-byte bound per line and a non-empty result are
    // checked.
    Lines lines = ReadFile(garbage);
    for (auto const& [result, text] : lines)
        EXPECT_LE(text.size(), 255u);
    EXPECT_FALSE(lines.empty());

    // Ten megabytes without a line break come back as cut lines, all false.
    std::string const huge(10 * 1000 * 1000, 'h');
    lines = ReadFile(huge);
    ASSERT_FALSE(lines.empty());
    size_t total = 0;
    for (auto const& [result, text] : lines) {
        // With no line break at all, every piece is a cut line, so none may report true.
        EXPECT_FALSE(result);
        EXPECT_LE(text.size(), 255u);
        total += text.size();
    }
    // The pieces may not add up to more bytes than the file holds.
    EXPECT_LE(total, huge.size());
    EXPECT_EQ(lastStatus, PPDStream::kEndOfFile);
}

} // namespace

// Whole lines, as the document parse reads them, against a plain split of the
// bytes: LF, CR and CR LF breaks (a pair split by a block end is one break),
// empty lines, lines longer than several blocks, 0xFF, and a last line
// without a break; over blocks of many sizes, with the inline and the
// virtual reader taken in turn.
TEST_F(PPDFileStreamTest, WholeLinesOverBlocksOfAnySize) {
    std::mt19937 rng(5);
    std::string bytes;
    char const* const breaks[] = {"\n", "\r", "\r\n"};
    for (int i = 0; i < 400; ++i) {
        // One line in ten is 100 to 999 bytes, longer than the small blocks below; about one byte
        // in fifty is 0xFF.
        size_t const length = rng() % 10 == 0 ? 100 + rng() % 900 : rng() % 40;
        for (size_t k = 0; k < length; ++k)
            bytes += rng() % 50 == 0 ? '\xFF' : static_cast<char>('a' + rng() % 26);
        bytes += breaks[rng() % 3];
    }
    // The last line has no break, so the reader must return it at the end of the file.
    bytes += "*CloseUI: *Last";
    std::vector<std::string> expected;
    for (size_t at = 0; at < bytes.size();) {
        size_t const stop = bytes.find_first_of("\r\n", at);
        if (stop == std::string::npos) {
            expected.push_back(bytes.substr(at));
            break;
        }
        expected.push_back(bytes.substr(at, stop - at));
        // CR LF counts as a single break; a lone CR or LF as one.
        at = stop + (bytes.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
    }
    std::string const path = dir.Write("lines.ppd", bytes);

    auto readAll = [&rng](PPDFileStream& stream) {
        std::vector<std::string> lines;
        std::string_view line;
        // Each line is taken at random with NextLine or ReadLine, so both readers must agree at
        // every point of the file.
        while (rng() % 2 ? stream.NextLine(line) : stream.ReadLine(line))
            lines.emplace_back(line);
        // Past the end, NextLine keeps failing and leaves an empty view.
        EXPECT_FALSE(stream.NextLine(line));
        EXPECT_TRUE(line.empty());
        return lines;
    };
    for (int64_t block : {int64_t{1}, int64_t{2}, int64_t{3}, int64_t{16}, int64_t{17},
                          int64_t{255}, int64_t{4096}, kBlock}) {
        PPDFile file(path);
        PPDFileStream stream(&file, true, block);
        EXPECT_EQ(readAll(stream), expected) << "block " << block;
    }
    // The parse's stream reads this file in blocks of part of its size.
    PPDFile file(path);
    PPDFileStream stream(&file, PPDFileStream::kWholeLines);
    // For this file the whole-lines stream holds at most about half its size in one block.
    EXPECT_LE(stream.BlockCapacity(), static_cast<int64_t>(bytes.size()) / 2 + 1);
    EXPECT_EQ(readAll(stream), expected);

    PPDFile empty(dir.Write("empty.ppd", ""));
    PPDFileStream none(&empty, PPDFileStream::kWholeLines);
    std::string_view line = "junk";
    EXPECT_FALSE(none.NextLine(line));
    EXPECT_TRUE(line.empty());
}

// A small file is read in blocks of half of what is left, so in few reads,
// while the last block, held when the document is at its largest, stays an
// eighth of the file; bytes added after the open are read as well.
TEST_F(PPDFileStreamTest, SmallFileBlocksShrinkToTheLast) {
    std::string bytes;
    // About 16000 bytes of lines near 90 bytes each, small enough for the shrinking blocks.
    for (int i = 0; bytes.size() < 16000; ++i)
        bytes += "*Line" + std::to_string(i) + ": \"" + std::string(80, 'v') + "\"\n";
    std::string const path = dir.Write("small.ppd", bytes);
    int64_t const size = static_cast<int64_t>(bytes.size());

    PPDFile file(path);
    PPDFileStream stream(&file, PPDFileStream::kWholeLines);
    EXPECT_GE(stream.BlockCapacity(), size / 2);
    // Bytes appended after the stream was opened must still be read, as the last two expected
    // lines show.
    std::ofstream(path, std::ios::binary | std::ios::app) << "*Added: \"late\"\n*Last";
    std::vector<std::string> lines;
    std::string_view line;
    while (stream.NextLine(line)) {
        lines.emplace_back(line);
        // The block never grows back above half the original size while lines are read.
        EXPECT_LE(stream.BlockCapacity(), size / 2 + 1);
    }
    // By the end the block has shrunk to at most an eighth of the original size.
    EXPECT_LE(stream.BlockCapacity(), size / 8 + 1);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "*Line0: \"" + std::string(80, 'v') + "\"");
    EXPECT_EQ(lines[lines.size() - 2], "*Added: \"late\"");
    EXPECT_EQ(lines.back(), "*Last");
    // One line per LF in the original bytes, plus "*Added" and "*Last".
    EXPECT_EQ(lines.size(), static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 2);
}
