// _KVErrorSet: what a test or a solve found: the pairs that break a
// constraint and the pairs that could replace them.
#pragma once

#include "PPDX/UIConstraints/KVCache.h"

class _KVErrorSet {
public:
    _KVErrorSet();
    _KVErrorSet(const _KVErrorSet& other);
    _KVErrorSet(_KVErrorSet&& other) noexcept;
    _KVErrorSet& operator=(const _KVErrorSet& other);
    _KVErrorSet& operator=(_KVErrorSet&& other) noexcept;
    ~_KVErrorSet();

    // Pairs of the current or proposed setting that break a constraint; empty
    // means consistent.
    KVCache conflicts;
    // Pairs that could replace a conflicting choice.
    KVCache alternatives;
};
