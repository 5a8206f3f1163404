// ControlFlagWords: packing, walking and saving the flag words.
#include "PPDX/PPDObjects/Controls/ControlFlagWords.h"

#include "KWOUtils/CString.h"
#include "KWOUtils/PointerList.h"

#include <cstring>

void ControlFlagWords::Take(std::string const& packed, std::uint32_t count) {
    // Any earlier block is released first, so a count of 0 leaves no words at all.
    mBytes.reset();
    mSize = 0;
    mCount = 0;
    if (count > 0) {
        mBytes = std::make_unique_for_overwrite<char[]>(packed.size());
        std::memcpy(mBytes.get(), packed.data(), packed.size());
        mSize = static_cast<std::uint32_t>(packed.size());
        mCount = count;
    }
    // The cursor rests at the end, so Next() before any First() returns null.
    mCursor = mSize;
}

void ControlFlagWords::Adopt(PointerList& words) {
    std::string packed;
    std::uint32_t count = 0;
    for (PointerListItr it = words.Begin(); it != words.End(); ++it) {
        auto* word = static_cast<CString*>(*it);
        // Null entries and words without text are skipped. Every entry is deleted, kept or not,
        // because its bytes are copied into packed.
        if (word && static_cast<char const*>(*word)) {
            packed.append(*word, word->Size());
            packed += '\0';
            ++count;
        }
        delete word;
    }
    words.MakeEmpty();
    Take(packed, count);
}

void ControlFlagWords::AssignSaved(std::string_view record) {
    // Everything after the first NUL is ignored. For example, "Dynamic|Setup|" followed by a NUL
    // and more bytes gives Dynamic and Setup, a count of 2.
    record = record.substr(0, record.find('\0'));
    std::string packed;
    std::uint32_t count = 0;
    while (!record.empty()) {
        std::size_t const bar = record.find('|');
        std::string_view const word = record.substr(0, bar);
        if (!word.empty()) {
            packed.append(word);
            packed += '\0';
            ++count;
        }
        // A last word without a trailing bar is still kept, so "A|B" gives A and B, and "A||B"
        // gives the same because the empty word is dropped.
        if (bar == std::string_view::npos)
            break;
        record.remove_prefix(bar + 1);
    }
    Take(packed, count);
}

char const* ControlFlagWords::First() {
    mCursor = 0;
    return mCursor < mSize ? mBytes.get() : nullptr;
}

char const* ControlFlagWords::Next() {
    if (mCursor >= mSize)
        return nullptr;
    // Steps past the current word and its NUL. In "Dynamic\0Setup\0" the cursor moves from 0 to 8.
    mCursor += static_cast<std::uint32_t>(std::strlen(mBytes.get() + mCursor)) + 1;
    // At the end the cursor equals mSize, and every later Next() returns null.
    return mCursor < mSize ? mBytes.get() + mCursor : nullptr;
}

bool ControlFlagWords::Contains(char const* word) const {
    if (!word)
        return false;
    for (std::uint32_t at = 0; at < mSize;) {
        char const* here = mBytes.get() + at;
        if (std::strcmp(here, word) == 0)
            return true;
        at += static_cast<std::uint32_t>(std::strlen(here)) + 1;
    }
    return false;
}

void ControlFlagWords::AppendSaved(std::string& out) const {
    for (std::uint32_t at = 0; at < mSize;) {
        char const* here = mBytes.get() + at;
        std::size_t const length = std::strlen(here);
        out.append(here, length);
        // This writes the same form AssignSaved reads back, for example "Dynamic|Setup|".
        out += '|';
        at += static_cast<std::uint32_t>(length) + 1;
    }
}
