// PtrLinkList, its element base and iterator.
#include "KWOUtils/PtrLinkList.h"

LinkElement_Dual::~LinkElement_Dual() = default;

// Starts at the head, which is null for an empty list.
LinkElementDualIterator::LinkElementDualIterator(PtrLinkList const& list) : current(list.Head()) {}

// Stepping past the tail leaves current null; further steps keep it null.
LinkElementDualIterator& LinkElementDualIterator::operator++() {
    if (current)
        current = current->next;
    return *this;
}

LinkElementDualIterator& LinkElementDualIterator::operator--() {
    if (current)
        current = current->prev;
    return *this;
}

LinkElementDualIterator LinkElementDualIterator::operator++(int) {
    return ++*this;
}

LinkElementDualIterator LinkElementDualIterator::operator--(int) {
    return --*this;
}

// add fails only for null, so with a non-null first constructed stays true; the member iterator is
// set after the add so that it starts at first.
PtrLinkList::PtrLinkList(LinkElement_Dual* first)
    : head(nullptr), tail(nullptr), reserved(nullptr), count(0), constructed(true) {
    if (first)
        constructed = add(first);
    iterator = LinkElementDualIterator(head);
}

// next is read before the delete; deleting through the virtual destructor lets derived elements be
// destroyed whole.
PtrLinkList::~PtrLinkList() {
    LinkElement_Dual* e = head;
    while (e) {
        LinkElement_Dual* following = e->next;
        delete e;
        e = following;
    }
    head = tail = nullptr;
    count = 0;
}

void PtrLinkList::dumpEntireList() {}

bool PtrLinkList::add(LinkElement_Dual* e) {
    if (!e)
        return false;
    e->next = nullptr;
    e->prev = tail;
    if (tail)
        tail->next = e;
    else
        head = e;
    tail = e;
    ++count;
    return true;
}

// Walks i links from the head: with three elements, index(2) is the tail and index(3) is null.
LinkElement_Dual* PtrLinkList::index(uint16_t i) const {
    if (i >= count)
        return nullptr;
    LinkElement_Dual* e = head;
    while (e && i--)
        e = e->next;
    return e;
}
