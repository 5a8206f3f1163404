// PtrLinkList: an intrusive doubly linked list of LinkElement_Dual elements.
// Unlike PointerList, this list owns its elements and deletes them.
#pragma once

#include <cstdint>

class LinkElement_Dual {
public:
    LinkElement_Dual() : next(nullptr), prev(nullptr) {}
    virtual ~LinkElement_Dual();

    LinkElement_Dual* next;
    LinkElement_Dual* prev;
};

class PtrLinkList;

class LinkElementDualIterator {
public:
    LinkElementDualIterator(LinkElement_Dual* current = nullptr) : current(current) {}
    // Positioned at the list's head.
    LinkElementDualIterator(PtrLinkList const& list);

    LinkElement_Dual* operator*() const { return current; }
    LinkElementDualIterator& operator++();
    LinkElementDualIterator& operator--();
    // Unlike the usual convention, the postfix forms yield the new position.
    LinkElementDualIterator operator++(int);
    LinkElementDualIterator operator--(int);
    bool operator==(LinkElementDualIterator const& r) const { return current == r.current; }
    bool operator!=(LinkElementDualIterator const& r) const { return current != r.current; }

private:
    LinkElement_Dual* current;
};

class PtrLinkList {
public:
    // Adds first when it is not null; Constructed() reports that add.
    explicit PtrLinkList(LinkElement_Dual* first = nullptr);
    // Deletes every element.
    virtual ~PtrLinkList();
    virtual void dumpEntireList();

    PtrLinkList(PtrLinkList const&) = delete;
    PtrLinkList& operator=(PtrLinkList const&) = delete;

    // Appends e at the tail; false (and no change) for a null e.
    bool add(LinkElement_Dual* e);
    // The element at 0-based position i, or null when i is count or more.
    LinkElement_Dual* index(uint16_t i) const;

    LinkElement_Dual* Head() const { return head; }
    LinkElement_Dual* Tail() const { return tail; }
    uint32_t Count() const { return count; }
    bool Constructed() const { return constructed; }

protected:
    LinkElement_Dual* head;
    LinkElement_Dual* tail;
    void* reserved;
    uint32_t count;
    bool constructed;
    LinkElementDualIterator iterator;
};
