#include "PPDX/UIConstraints/ItemConstraintList.h"

ItemConstraintList::~ItemConstraintList() = default;

std::unique_ptr<KVPair> ItemConstraintList::operator[](long i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= mPairs.size())
        return nullptr;
    return std::make_unique<KVPair>(mPairs[static_cast<std::size_t>(i)]);
}

ItemConstraintList& ItemConstraintList::operator+=(const ItemConstraintList& other) {
    if (this == &other) {
        std::vector<KVPair> copy(mPairs);
        mPairs.insert(mPairs.end(), copy.begin(), copy.end());
    } else {
        mPairs.insert(mPairs.end(), other.mPairs.begin(), other.mPairs.end());
    }
    return *this;
}

ItemConstraintList ItemConstraintList::operator+(const ItemConstraintList& other) const {
    ItemConstraintList sum(*this);
    sum += other;
    return sum;
}
