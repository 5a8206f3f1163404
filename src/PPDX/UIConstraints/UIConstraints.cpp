#include "PPDX/UIConstraints/UIConstraints.h"

#include "PPDX/KVEngine/ConstraintsEngine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <strings.h>

UIConstraints::UIConstraints() = default;

UIConstraints::~UIConstraints() = default;

void UIConstraints::KVSInsert(const char* key, const char* option) {
    if (key == nullptr || option == nullptr)
        return;
    long keyId = mStrings.Insert(key);
    long optionId = mStrings.Insert(option);
    mKeyForest.insert(keyId, optionId);
}

void UIConstraints::KVSInsert(long key, long option) {
    mKeyForest.insert(key, option);
}

void UIConstraints::KVSReserve(long key, std::size_t count) {
    mKeyForest.reserve(key, count);
}

void UIConstraints::UpdateKVCache(const char* key, const char* option) {
    if (key == nullptr || option == nullptr)
        return;
    long keyId = mStrings.Insert(key);
    long optionId = mStrings.Insert(option);
    mCurrentValues.Insert(keyId, optionId);
}

void UIConstraints::UpdateKVCache(long key, long option) {
    mCurrentValues.Insert(key, option);
}

void UIConstraints::Add(const char* key1, const char* option1, const char* key2,
                        const char* option2, bool requiresFlag) {
    // A line without both keys cannot say what it constrains.
    if (key1 == nullptr || key2 == nullptr)
        return;
    AddWords(key1, option1 ? option1 : "", key2, option2 ? option2 : "", requiresFlag);
}

long UIConstraints::InternWord(std::string_view word) {
    const std::size_t n = word.size();
    if (!mRecent || n == 0 || n > sizeof RecentWord::bytes)
        return mStrings.InsertView(word);
    // Keys share their first byte ('*'): the length and the last four bytes
    // tell recent words apart well enough.
    std::uint32_t tail = 0;
    if (n >= 4) {
        std::memcpy(&tail, word.data() + n - 4, 4);
    } else {
        for (char c : word)
            tail = (tail << 8) | static_cast<unsigned char>(c);
    }
    const std::uint32_t hash = (tail ^ (static_cast<std::uint32_t>(n) * 0x9E3779B9u)) * 0x85EBCA6Bu;
    RecentWord& recent = mRecent[hash >> (32 - kRecentBits)];
    if (recent.length == n && CStringSoup::SameBytes(recent.bytes, word.data(), n))
        return recent.id;
    const long id = mStrings.InsertView(word);
    if (id >= 0 && id <= static_cast<long>(UINT32_MAX)) {
        recent.id = static_cast<std::uint32_t>(id);
        recent.length = static_cast<std::uint8_t>(n);
        std::memcpy(recent.bytes, word.data(), n);
    }
    return id;
}

void UIConstraints::AddWords(std::string_view key1, std::string_view option1,
                             std::string_view key2, std::string_view option2, bool requiresFlag) {
    if (mRecent && mRecentGeneration != mStrings.Generation()) {
        std::fill_n(mRecent.get(), std::size_t{1} << kRecentBits, RecentWord{});
        mRecentGeneration = mStrings.Generation();
    } else if (!mRecent && ++mLinesAdded == kRecentAfterLines) {
        mRecent = std::make_unique<RecentWord[]>(std::size_t{1} << kRecentBits);
        mRecentGeneration = mStrings.Generation();
    }
    long k1 = InternWord(key1);
    long o1 = InternWord(option1);
    long k2 = InternWord(key2);
    long o2 = InternWord(option2);
    // The empty option is the wildcard.
    if (!option1.empty() && !option2.empty()) {
        ConstraintForest& forest = requiresFlag ? mRequiresForest : mConstraintForest;
        forest.insert(k1, o1, k2, o2, requiresFlag ? kConstraintRequires : kConstraintExcludes);
        return;
    }
    mDeferred.push_back({k1, o1, k2, o2, requiresFlag});
}

void UIConstraints::Resolve() {
    MatchChoiceCase();
    ExpandDeferred();
    // The lists are built here, once, rather than on the first question.
    mConstraintForest.Settle();
    mRequiresForest.Settle();
}

void UIConstraints::MatchChoiceCase() {
    // Real files write a choice in another letter case now and then ("*Jog
    // true" for the choice True); the print system matches them regardless.
    // A constraint's choice that is no choice of any key, and one choice of
    // its own key in another case, stands for that choice.
    std::vector<std::uint8_t> isChoice(mStrings.size(), 0);
    mKeyForest.MarkChoices(isChoice);
    // Most files name only choices and keys: then no pair needs a look.
    bool stray = false;
    for (std::size_t id = 0; id < isChoice.size() && !stray; ++id) {
        if (isChoice[id])
            continue;
        const char* text = mStrings.Find(static_cast<long>(id));
        stray = text && *text && *text != '*';
    }
    if (!stray)
        return;
    auto matched = [&](long key, long option) {
        if (option < 0 || static_cast<std::size_t>(option) >= isChoice.size() ||
            isChoice[static_cast<std::size_t>(option)])
            return option;
        const std::vector<long>* choices = mKeyForest.GetItems(key);
        const char* text = mStrings.Find(option);
        if (!choices || !text || !*text)
            return option;
        long found = -1;
        for (long choice : *choices) {
            const char* candidate = mStrings.Find(choice);
            if (candidate && strcasecmp(candidate, text) == 0) {
                if (found >= 0 && found != choice)
                    return option; // two candidates: none is meant more than the other
                found = choice;
            }
        }
        return found >= 0 ? found : option;
    };
    mConstraintForest.RemapPending(matched);
    mRequiresForest.RemapPending(matched);
    for (SpecialConstraint& line : mDeferred) {
        line.option1 = matched(line.key1, line.option1);
        line.option2 = matched(line.key2, line.option2);
    }
}

void UIConstraints::ExpandDeferred() {
    long wildcard = mStrings.Find("");
    if (wildcard < 0)
        return;
    const long none = mStrings.Insert("None");
    const long no = mStrings.Insert("False");
    // "None" and "False" are the choices that switch a feature off; a line
    // about any choice of a key does not mean those.
    auto expands = [&](long choice) { return choice != none && choice != no; };
    static const std::vector<long> kNoChoices;
    auto choicesOf = [&](long key) -> const std::vector<long>& {
        const std::vector<long>* choices = mKeyForest.GetItems(key);
        return choices ? *choices : kNoChoices;
    };

    for (const SpecialConstraint& line : mDeferred) {
        ConstraintForest& forest = line.requiresFlag ? mRequiresForest : mConstraintForest;
        const ConstraintType type = line.requiresFlag ? kConstraintRequires : kConstraintExcludes;
        const bool any1 = line.option1 == wildcard;
        const bool any2 = line.option2 == wildcard;
        if (!any1 && any2) {
            for (long o : choicesOf(line.key2)) {
                if (expands(o))
                    forest.insert(line.key1, line.option1, line.key2, o, type);
            }
        } else if (any1 && !any2) {
            for (long o : choicesOf(line.key1)) {
                if (expands(o))
                    forest.insert(line.key1, o, line.key2, line.option2, type);
            }
        } else if (any1 && any2) {
            for (long o : choicesOf(line.key1)) {
                if (!expands(o))
                    continue;
                for (long p : choicesOf(line.key2)) {
                    if (expands(p))
                        forest.insert(line.key1, o, line.key2, p, type);
                }
            }
        }
    }
    mDeferred.clear();
}

ConstraintsEngine& UIConstraints::GetEngine() const {
    if (!mEngine) {
        mEngine = std::make_unique<ConstraintsEngine>(&mCurrentValues, &mConstraintForest,
                                                      &mKeyForest, nullptr);
    }
    return *mEngine;
}

bool UIConstraints::ValidateDelta(const KVCache& delta) const {
    return !GetEngine().FindsConflict(delta);
}

bool UIConstraints::IsKVConstrained(long key, long option) const {
    if (key < 0)
        return false; // an empty delta breaks nothing
    return GetEngine().FindsConflict(key, option);
}

bool UIConstraints::IsKVConstrained(const char* key, const char* option) const {
    long keyId = mStrings.Find(key);
    long optionId = mStrings.Find(option);
    // An option never interned is named by no constraint; as -1 it would stand
    // for every choice of the key.
    if (keyId < 0 || optionId < 0)
        return false;
    return IsKVConstrained(keyId, optionId);
}
