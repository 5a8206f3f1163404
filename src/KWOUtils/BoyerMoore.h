// BoyerMoore: byte-pattern search in a raw block, used to find keywords in
// file data. The pattern holds at most 255 bytes; a longer one is refused
// (the pattern is left empty and nothing is found).
#pragma once

#include <cstddef>
#include <cstdint>

class BoyerMoore {
public:
    static constexpr int16_t kMaxPatternLength = 255;

    BoyerMoore();
    // A null data pointer leaves no data.
    BoyerMoore(char const* pattern, size_t patternLength, void const* data, int64_t dataLength);
    virtual ~BoyerMoore();

    virtual void SetSearchString(char const* text, size_t length);
    // A length-prefixed string: one length byte followed by the bytes.
    virtual void SetSearchString(unsigned char const* pstr);
    // The pattern as a terminated string; out must hold 256 bytes.
    virtual void GetSearchString(char* out) const;
    // Sets the block and resets the start offset to 0.
    virtual void SetSearchData(void const* data, int64_t length);
    // Offset of the first match relative to the start offset, or -1.
    virtual int64_t Search();
    // Sets the pattern (when text is not null) and the start offset, then searches.
    virtual int64_t Search(int64_t start, char const* text, size_t length);
    virtual int64_t Search(int64_t start, unsigned char const* pstr);
    virtual void PrepareSearchData();
    virtual void CleanupSearchData();
    virtual void BuildSkipTable();

    int16_t GetSearchStringLength() const { return patternLength; }
    void SetCaseSensitve(bool caseSensitive);
    bool GetCaseSensitive() const { return !ignoreCase; }

protected:
    uint8_t skipTable[256];
    unsigned char pattern[kMaxPatternLength + 1];
    int16_t patternLength;
    unsigned char const* data;
    int64_t dataLength;
    int64_t start;
    unsigned char const* preparedData;
    bool ignoreCase;
};
