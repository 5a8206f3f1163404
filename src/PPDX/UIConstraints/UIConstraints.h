// UIConstraints: a document's constraint store. It owns the interned strings,
// the choices of every key, the constraint pairs read from the PPD, the
// current choice of every key as the controls report it, and the solver that
// answers which choices the current setting excludes.
#pragma once

#include <string_view>

#include <memory>
#include <span>
#include <vector>

#include "PPDX/UIConstraints/CStringSoup.h"
#include "PPDX/UIConstraints/ConstraintForest.h"
#include "PPDX/UIConstraints/KVCache.h"
#include "PPDX/UIConstraints/KeyForest.h"

#include <cstddef>
#include <cstdint>

class ConstraintsEngine;

class UIConstraints {
public:
    // A constraint line naming no option for one of its keys, kept until Resolve().
    struct SpecialConstraint {
        long key1;
        long option1;
        long key2;
        long option2;
        bool requiresFlag;
    };

    UIConstraints();
    UIConstraints(const UIConstraints&) = delete;
    UIConstraints& operator=(const UIConstraints&) = delete;
    virtual ~UIConstraints();

    // Records option as a choice of key (the parser, for every choice).
    void KVSInsert(const char* key, const char* option);
    void KVSInsert(long key, long option);
    // Room for that many more choices of the key, before they are inserted.
    void KVSReserve(long key, std::size_t count);
    // Sets the key's current option (the controls, on every change).
    void UpdateKVCache(const char* key, const char* option);
    void UpdateKVCache(long key, long option);

    // One constraint line: (key1, option1) excludes (key2, option2), or requires
    // it. An empty (or null) option stands for every choice of its key and is
    // expanded by Resolve().
    void Add(const char* key1, const char* option1, const char* key2, const char* option2,
             bool requiresFlag);
    // The same for one line's words (an empty option is the wildcard).
    void AddWords(std::string_view key1, std::string_view option1, std::string_view key2,
                  std::string_view option2, bool requiresFlag);
    // Expands the lines held by Add(); called once the whole PPD is read.
    void Resolve();

    // True when applying delta to the current setting breaks no constraint.
    bool ValidateDelta(const KVCache& delta) const;
    // True when setting that one pair would break a constraint.
    bool IsKVConstrained(long key, long option) const;
    // The same by text; a key or option never interned is never constrained.
    bool IsKVConstrained(const char* key, const char* option) const;

    ConstraintForest* GetConstraintForest() { return &mConstraintForest; }
    const ConstraintForest* GetConstraintForest() const { return &mConstraintForest; }
    ConstraintForest* GetRequiresForest() { return &mRequiresForest; }
    const ConstraintForest* GetRequiresForest() const { return &mRequiresForest; }
    CStringSoup* GetConstraintStrings() { return &mStrings; }
    const CStringSoup* GetConstraintStrings() const { return &mStrings; }

    const KVCache& GetCurrentValues() const { return mCurrentValues; }
    const KeyForest& GetKeyForest() const { return mKeyForest; }
    std::span<const SpecialConstraint> GetDeferredConstraints() const { return mDeferred; }
    // The store's solver (Test, Solve and the listings), made on first use.
    ConstraintsEngine& GetEngine() const;

private:
    // Identifier of one word of a constraint line, through the cache of
    // recent words.
    long InternWord(std::string_view word);
    void ExpandDeferred();
    void MatchChoiceCase();

    ConstraintForest mConstraintForest;
    ConstraintForest mRequiresForest;
    CStringSoup mStrings;
    mutable std::unique_ptr<ConstraintsEngine> mEngine;
    KVCache mCurrentValues;
    KeyForest mKeyForest;
    std::vector<SpecialConstraint> mDeferred;
    // Constraint lines come in runs naming the same few keys and options
    // (a line and its mirror, then the next choice): the words seen last, by
    // a cheap hash of their length and last bytes, with their bytes, are
    // checked before the table. Made once a file has shown many lines; wiped
    // when the table is cleared.
    struct RecentWord {
        std::uint32_t id;
        std::uint8_t length; // 0 for an empty place
        char bytes[27];
    };
    static constexpr unsigned kRecentBits = 6;
    static constexpr std::size_t kRecentAfterLines = 32;
    std::unique_ptr<RecentWord[]> mRecent;
    std::uint32_t mRecentGeneration = 0;
    std::size_t mLinesAdded = 0;
};
