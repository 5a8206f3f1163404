// KeyForest: the choices of every key, in PPD order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

class KVCache;

class KeyForest {
public:
    KeyForest();
    KeyForest(const KeyForest&) = delete;
    KeyForest& operator=(const KeyForest&) = delete;
    virtual ~KeyForest();

    // Appends a choice to the key (no duplicate check).
    void insert(long key, long option);
    // Room for that many more choices of the key.
    void reserve(long key, std::size_t count);
    // The key's choices, or null when none were recorded.
    const std::vector<long>* GetItems(long key) const;
    // Fills *out (made when null, emptied otherwise) with every (key, choice),
    // keys in identifier order, choices in PPD order.
    void GetKeys(KVCache** out) const;
    // Sets marks[option] to 1 for every choice of any key below marks.size().
    void MarkChoices(std::vector<std::uint8_t>& marks) const;
    void clear();

private:
    static bool IsDense(long key);

    // The choices of a key given by a small identifier, made on first use.
    std::vector<long>& DenseChoices(long key);

    // Interned identifiers are small and dense: they index a table of
    // positions in mChoices (0 for a key without choices, else position + 1;
    // most identifiers are options, which have none, so the table holds four
    // bytes per identifier, not a whole array). A deque, so that GetItems
    // answers stay valid as keys are added. Any other key is kept in the map.
    std::vector<std::uint32_t> mDenseSlot;
    std::deque<std::vector<long>> mChoices;
    std::map<long, std::vector<long>> mSparse;
};
