// PointerList, its nodes and iterators.
#include "KWOUtils/PointerList.h"

PNode::~PNode() {
    prev = nullptr;
    next = nullptr;
}

// The sentinels are built with null data, so dereferencing End() or a nodeless iterator gives
// null.
void* PointerListItr::operator*() const {
    return node ? const_cast<void*>(node->data) : nullptr;
}

// The tail's next and the head's prev stay null, so ++ on End() or -- past the head sentinel
// yields a nodeless iterator, and further steps leave it there.
PointerListItr& PointerListItr::operator++() {
    if (node)
        node = node->next;
    return *this;
}

PointerListItr& PointerListItr::operator--() {
    if (node)
        node = node->prev;
    return *this;
}

PointerListItr PointerListItr::operator++(int) {
    PointerListItr old = *this;
    ++*this;
    return old;
}

PointerListItr PointerListItr::operator--(int) {
    PointerListItr old = *this;
    --*this;
    return old;
}

void const* ConstPointerListItr::operator*() const {
    return node ? node->data : nullptr;
}

ConstPointerListItr& ConstPointerListItr::operator++() {
    if (node)
        node = node->next;
    return *this;
}

ConstPointerListItr& ConstPointerListItr::operator--() {
    if (node)
        node = node->prev;
    return *this;
}

ConstPointerListItr ConstPointerListItr::operator++(int) {
    ConstPointerListItr old = *this;
    ++*this;
    return old;
}

ConstPointerListItr ConstPointerListItr::operator--(int) {
    ConstPointerListItr old = *this;
    --*this;
    return old;
}

// With no elements the head links straight to the tail, so Begin() equals End().
PointerList::PointerList() : count(0) {
    head.next = &tail;
    tail.prev = &head;
}

PointerList::PointerList(PointerList const& r) : PointerList() {
    CopyFrom(r);
}

// Without the self check, MakeEmpty would empty r too and nothing would be copied back.
PointerList& PointerList::operator=(PointerList const& r) {
    if (this != &r) {
        MakeEmpty();
        CopyFrom(r);
    }
    return *this;
}

PointerList::~PointerList() {
    MakeEmpty();
}

void PointerList::CopyFrom(PointerList const& r) {
    for (ConstPointerListItr i = r.Begin(); i != r.End(); ++i)
        PushBack(*i);
}

void* PointerList::Front() const {
    return count ? const_cast<void*>(head.next->data) : nullptr;
}

void* PointerList::Back() const {
    return count ? const_cast<void*>(tail.prev->data) : nullptr;
}

PointerListItr PointerList::PushFront(void const* p) {
    return InsertBefore(Begin(), p);
}

PointerListItr PointerList::PushBack(void const* p) {
    return InsertBefore(End(), p);
}

// Inserting before End() appends: for a list holding A, the new node gets A as prev and the tail
// as next, and count goes from 1 to 2.
PointerListItr PointerList::InsertBefore(PointerListItr itr, void const* p) {
    PNode* at = itr.Node();
    // Nothing can stand before the head sentinel, and an empty iterator names no place.
    if (!at || at == &head || !at->prev)
        return End();
    PNode* node = new PNode(p, at->prev, at);
    at->prev->next = node;
    at->prev = node;
    ++count;
    return PointerListItr(node);
}

// A node with a missing link is left untouched and itr comes back as given.
PointerListItr PointerList::Erase(PointerListItr itr) {
    PNode* node = itr.Node();
    if (!node)
        return Begin();
    // The sentinels hold the list together; they are never erased.
    if (IsSentinel(node) || !node->prev || !node->next)
        return itr;
    PNode* following = node->next;
    node->prev->next = following;
    following->prev = node->prev;
    delete node;
    --count;
    return PointerListItr(following);
}

// If first meets a sentinel or a nodeless iterator before last, erasing stops there; last is
// returned either way.
PointerListItr PointerList::Erase(PointerListItr first, PointerListItr last) {
    while (first != last) {
        PNode* node = first.Node();
        if (!node || IsSentinel(node))
            break;
        first = Erase(first);
    }
    return last;
}

void PointerList::PopFront() {
    if (count)
        Erase(Begin());
}

// With count above zero, the tail's prev is the last element, not the head sentinel.
void PointerList::PopBack() {
    if (count)
        Erase(PointerListItr(tail.prev));
}

// Each PopFront lowers count by one through Erase, so the loop ends with only the sentinels
// linked.
void PointerList::MakeEmpty() {
    while (count)
        PopFront();
}
