/*
 * Copying or moving an error set copies or moves its conflicts and alternatives caches member by
 * member; every special member is defaulted.
 */
#include "PPDX/KVEngine/_KVErrorSet.h"

_KVErrorSet::_KVErrorSet() = default;
_KVErrorSet::_KVErrorSet(const _KVErrorSet& other) = default;
_KVErrorSet::_KVErrorSet(_KVErrorSet&& other) noexcept = default;
_KVErrorSet& _KVErrorSet::operator=(const _KVErrorSet& other) = default;
_KVErrorSet& _KVErrorSet::operator=(_KVErrorSet&& other) noexcept = default;
_KVErrorSet::~_KVErrorSet() = default;
