// BoyerMoore byte search with a bad-character skip table.
#include "KWOUtils/BoyerMoore.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

unsigned char Lower(unsigned char c) {
    return static_cast<unsigned char>(std::tolower(c));
}

} // namespace

BoyerMoore::BoyerMoore()
    : patternLength(0), data(nullptr), dataLength(0), start(0), preparedData(nullptr),
      ignoreCase(false) {
    // An empty pattern with a built table leaves the object usable at once. Search finds nothing
    // until a pattern is set.
    pattern[0] = 0;
    BuildSkipTable();
}

BoyerMoore::BoyerMoore(char const* text, size_t length, void const* block, int64_t blockLength)
    : BoyerMoore() {
    // Not through the virtual members: a derived class is not built yet.
    BoyerMoore::SetSearchString(text, length);
    if (block)
        BoyerMoore::SetSearchData(block, blockLength);
}

BoyerMoore::~BoyerMoore() = default;

void BoyerMoore::SetSearchString(char const* text, size_t length) {
    // A pattern that does not fit is refused rather than cut: a cut pattern
    // would report matches of its prefix as matches of the whole.
    if (!text || length > static_cast<size_t>(kMaxPatternLength))
        length = 0;
    // A refused or empty pattern still writes a terminator at pattern[0]. The extra array byte
    // holds the terminator after a 255-byte pattern.
    if (length)
        std::memcpy(pattern, text, length);
    pattern[length] = 0;
    patternLength = static_cast<int16_t>(length);
    BuildSkipTable();
}

void BoyerMoore::SetSearchString(unsigned char const* pstr) {
    if (!pstr) {
        SetSearchString(nullptr, 0);
        return;
    }
    // The first byte is the length, so such a string holds at most 255 bytes and always fits.
    SetSearchString(reinterpret_cast<char const*>(pstr + 1), pstr[0]);
}

void BoyerMoore::GetSearchString(char* out) const {
    if (!out)
        return;
    std::memcpy(out, pattern, static_cast<size_t>(patternLength));
    // out receives patternLength + 1 bytes, at most 256.
    out[patternLength] = 0;
}

void BoyerMoore::SetSearchData(void const* block, int64_t length) {
    data = static_cast<unsigned char const*>(block);
    // A null block, or a zero or negative length, leaves nothing to search.
    dataLength = block && length > 0 ? length : 0;
    start = 0;
}

void BoyerMoore::SetCaseSensitve(bool caseSensitive) {
    // Rebuilding only on a real change keeps repeated calls cheap.
    if (ignoreCase == !caseSensitive)
        return;
    ignoreCase = !caseSensitive;
    BuildSkipTable();
}

void BoyerMoore::BuildSkipTable() {
    uint8_t const length = static_cast<uint8_t>(patternLength);
    // Bytes not in the pattern skip a whole pattern length. Each pattern byte then takes its
    // distance from the pattern's end, and later occurrences overwrite earlier ones. For "abca"
    // this gives a = 0, b = 2, c = 1.
    std::memset(skipTable, length, sizeof skipTable);
    for (int i = 0; i < patternLength; ++i) {
        uint8_t const skip = static_cast<uint8_t>(patternLength - i - 1);
        unsigned char const c = pattern[i];
        skipTable[c] = skip;
        // Ignoring case, a data byte of either case must find the entry of the
        // pattern byte, or a match could be skipped over.
        if (ignoreCase) {
            skipTable[Lower(c)] = skip;
            skipTable[static_cast<unsigned char>(std::toupper(c))] = skip;
        }
    }
}

void BoyerMoore::PrepareSearchData() {
    // A start outside 0..dataLength leaves no prepared data, so Search reports -1.
    preparedData = data && start >= 0 && start <= dataLength ? data + start : nullptr;
}

void BoyerMoore::CleanupSearchData() {}

int64_t BoyerMoore::Search() {
    PrepareSearchData();
    int64_t result = -1;
    int64_t const remaining = preparedData ? dataLength - start : -1;
    if (preparedData && patternLength > 0 && remaining >= patternLength) {
        int64_t const last = patternLength - 1;
        // The pattern's last byte is aligned at data offset t, and bytes are compared right to
        // left.
        int64_t t = last;
        int64_t p = last;
        while (t < remaining) {
            unsigned char d = preparedData[t];
            unsigned char c = pattern[p];
            if (ignoreCase) {
                d = Lower(d);
                c = Lower(c);
            }
            if (d == c) {
                if (p == 0) {
                    // After a full right-to-left match, t is at the match's first byte, counted
                    // from start.
                    result = t;
                    break;
                }
                --t;
                --p;
            } else {
                // The shift is the larger of the bad-character skip and what moves past the
                // compared bytes. For example, a 5-byte pattern mismatching at p = 2 shifts by at
                // least 3, one beyond the first compared offset. The data byte is not case-folded
                // here; with ignoreCase the table already holds both cases.
                t += std::max<int64_t>(skipTable[preparedData[t]], patternLength - p);
                p = last;
            }
        }
    }
    // Pairs with PrepareSearchData as a hook around each search, which derived classes may
    // override.
    CleanupSearchData();
    return result;
}

int64_t BoyerMoore::Search(int64_t from, char const* text, size_t length) {
    if (text)
        SetSearchString(text, length);
    // from is relative to the block given to SetSearchData, and the result is relative to from.
    start = from;
    return Search();
}

int64_t BoyerMoore::Search(int64_t from, unsigned char const* pstr) {
    if (pstr)
        SetSearchString(pstr);
    start = from;
    return Search();
}
