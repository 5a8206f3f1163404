// PointerList: a doubly linked list of untyped pointers between two sentinel
// nodes. The list owns its nodes, never the stored pointers: whoever stores
// heap objects deletes them before emptying the list.
#pragma once

#include "KWOUtils/PointerListIter.h"

#include <cstdint>

class PNode {
public:
    PNode(void const* data = nullptr, PNode* prev = nullptr, PNode* next = nullptr)
        : data(data), prev(prev), next(next) {}
    // Unlinks the node's own pointers; the stored pointer is left alone.
    ~PNode();

    PNode(PNode const&) = delete;
    PNode& operator=(PNode const&) = delete;

    void const* data;
    PNode* prev;
    PNode* next;
};

class PointerList {
public:
    PointerList();
    // Copies the stored pointers, not the pointees.
    PointerList(PointerList const& r);
    PointerList& operator=(PointerList const& r);
    ~PointerList();

    uint64_t Size() const { return count; }
    bool Empty() const { return count == 0; }

    PointerListItr Begin() { return PointerListItr(head.next); }
    PointerListItr End() { return PointerListItr(&tail); }
    ConstPointerListItr Begin() const { return ConstPointerListItr(head.next); }
    ConstPointerListItr End() const { return ConstPointerListItr(&tail); }

    // First or last stored pointer; null when the list is empty.
    void* Front() const;
    void* Back() const;

    PointerListItr PushFront(void const* p);
    PointerListItr PushBack(void const* p);
    // A new node before itr's node; an iterator at the new node.
    PointerListItr InsertBefore(PointerListItr itr, void const* p);
    // Unlinks itr's node; an iterator at the following node. An iterator
    // without a node erases nothing and yields Begin().
    PointerListItr Erase(PointerListItr itr);
    // Erases [first, last); returns last.
    PointerListItr Erase(PointerListItr first, PointerListItr last);
    void PopFront();
    void PopBack();
    void MakeEmpty();

private:
    void CopyFrom(PointerList const& r);
    bool IsSentinel(PNode const* n) const { return n == &head || n == &tail; }

    // The sentinels live inside the list: an empty list allocates nothing.
    uint64_t count;
    PNode head;
    PNode tail;
};
