// ControlFlagWords: a control's flag words ("Dynamic", "Setup", ...) in the
// order given, packed one after another in a single block. Most controls
// have a few short words; a list node, a string and a text block per word
// cost several times the words themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class PointerList;

class ControlFlagWords {
public:
    // Takes over the list's CString words (a null entry or a word without
    // text is dropped) and leaves the list empty.
    void Adopt(PointerList& words);
    // The words of a saved record: "|" ends each word, a NUL ends them all,
    // empty words are dropped.
    void AssignSaved(std::string_view record);

    std::uint32_t Count() const { return mCount; }
    // The walk over the words; null at the end or when there are none.
    char const* First();
    char const* Next();
    bool Contains(char const* word) const;
    // Every word, each followed by "|", as a record keeps them.
    void AppendSaved(std::string& out) const;

private:
    // Takes the packed words (each NUL-terminated) of a builder.
    void Take(std::string const& packed, std::uint32_t count);

    std::unique_ptr<char[]> mBytes;
    std::uint32_t mSize = 0;
    std::uint32_t mCount = 0;
    // The offset of the walk's current word; mSize before the first First().
    std::uint32_t mCursor = 0;
};
