// PointerList, its iterators, and PtrLinkList.
#include "KWOUtils/PointerList.h"
#include "KWOUtils/PtrLinkList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Walks with the const iterator from Begin up to, not including, End.
std::vector<void const*> Contents(PointerList const& list) {
    std::vector<void const*> out;
    for (ConstPointerListItr i = list.Begin(); i != list.End(); ++i)
        out.push_back(*i);
    return out;
}

// Only the addresses of these serve, as distinct stored values.
int a, b, c, d;

TEST(PointerList, EmptyList) {
    PointerList list;
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(list.Begin(), list.End());
    // Front and Back give nullptr on an empty list, and popping an empty list does nothing.
    EXPECT_EQ(list.Front(), nullptr);
    EXPECT_EQ(list.Back(), nullptr);
    list.PopBack();
    list.PopFront();
    EXPECT_EQ(list.Size(), 0u);
    // End is a sentinel node; dereferencing it yields nullptr.
    EXPECT_EQ(*list.End(), nullptr); // the sentinel stores nothing
}

TEST(PointerList, PushInsertAndOrder) {
    PointerList list;
    // PushBack and InsertBefore return an iterator to the new element.
    PointerListItr ib = list.PushBack(&b);
    EXPECT_EQ(*ib, &b);
    list.PushFront(&a);
    list.PushBack(&d);
    // --End() is the last element, d, so c goes between b and d.
    PointerListItr ic = list.InsertBefore(--list.End(), &c);
    EXPECT_EQ(*ic, &c);
    list.PushBack(nullptr); // stored like any other value
    EXPECT_EQ(Contents(list), (std::vector<void const*>{&a, &b, &c, &d, nullptr}));
    EXPECT_EQ(list.Size(), 5u);
    EXPECT_EQ(list.Front(), &a);
    // Back gives the stored nullptr here, which looks the same as an empty list's result.
    EXPECT_EQ(list.Back(), nullptr);

    // Walking back from the end reaches the first element.
    PointerListItr i = list.End();
    // Five steps back from End land on Begin, so the links run both ways through all five
    // elements.
    for (int k = 0; k < 5; ++k)
        --i;
    EXPECT_EQ(i, list.Begin());
}

TEST(PointerList, IteratorPostfixReturnsOldPosition) {
    PointerList list;
    list.PushBack(&a);
    list.PushBack(&b);
    PointerListItr i = list.Begin();
    // Postfix ++ and -- move the iterator but return the position before the move.
    PointerListItr old = i++;
    EXPECT_EQ(*old, &a);
    EXPECT_EQ(*i, &b);
    old = i--;
    EXPECT_EQ(*old, &b);
    EXPECT_EQ(*i, &a);

    // A default iterator has no node: it dereferences to nullptr and ++ leaves it as it is.
    PointerListItr none;
    EXPECT_EQ(*none, nullptr);
    ++none; // stays without a node
    EXPECT_EQ(none, PointerListItr());
}

TEST(PointerList, Erase) {
    PointerList one;
    one.PushBack(&a);
    // Erase returns the position after the removed element; after the only element, that is End.
    EXPECT_EQ(one.Erase(one.Begin()), one.End());
    EXPECT_TRUE(one.Empty());

    PointerList list;
    for (int* p : {&a, &b, &c, &d})
        list.PushBack(p);
    // ++Begin is b; Erase gives back the following c.
    PointerListItr next = list.Erase(++list.Begin());
    EXPECT_EQ(*next, &c);
    EXPECT_EQ(Contents(list), (std::vector<void const*>{&a, &c, &d}));

    // An iterator without a node erases nothing and yields Begin().
    EXPECT_EQ(list.Erase(PointerListItr()), list.Begin());
    EXPECT_EQ(list.Size(), 3u);
    // The sentinels are never erased.
    EXPECT_EQ(list.Erase(list.End()), list.End());
    EXPECT_EQ(list.Size(), 3u);

    PointerListItr last = --list.End();
    // The range erase removes from Begin up to, not including, last: a and c go, and d stays and
    // is returned.
    EXPECT_EQ(list.Erase(list.Begin(), last), last);
    EXPECT_EQ(Contents(list), (std::vector<void const*>{&d}));

    list.PushBack(&a);
    list.PopBack();
    list.PopFront();
    EXPECT_TRUE(list.Empty());
}

TEST(PointerList, InsertBeforeWithoutPlaceInsertsNothing) {
    PointerList list;
    list.PushBack(&a);
    EXPECT_EQ(list.InsertBefore(PointerListItr(), &b), list.End());
    // --Begin is the head sentinel, before which nothing may go; a refused insertion returns End.
    EXPECT_EQ(list.InsertBefore(--list.Begin(), &b), list.End()); // the head sentinel
    EXPECT_EQ(Contents(list), (std::vector<void const*>{&a}));
}

// Copies and assignment copy only the pointers; clearing or destroying a copy leaves the ints
// alive.
TEST(PointerList, CopiesNeverOwnThePointees) {
    auto objects = std::vector<std::unique_ptr<int>>();
    PointerList list;
    for (int k = 0; k < 3; ++k) {
        objects.push_back(std::make_unique<int>(k));
        list.PushBack(objects.back().get());
    }
    {
        PointerList copy(list);
        EXPECT_EQ(Contents(copy), Contents(list));
        PointerList assigned;
        assigned.PushBack(&a);
        assigned = list;
        EXPECT_EQ(Contents(assigned), Contents(list));
        // Self-assignment keeps all three entries.
        assigned = assigned;
        EXPECT_EQ(assigned.Size(), 3u);
        copy.MakeEmpty();
        EXPECT_TRUE(copy.Empty());
    }
    // The pointees are alive (the sanitizer build would catch a delete).
    EXPECT_EQ(*static_cast<int*>(list.Back()), 2);
    EXPECT_EQ(list.Size(), 3u);
}

// Counts its own destruction through the shared counter, so a test can see how many elements the
// list deletes.
struct Element : LinkElement_Dual {
    explicit Element(int* deletions) : deletions(deletions) {}
    ~Element() override { ++*deletions; }
    int* deletions;
};

TEST(PtrLinkList, AddIndexAndOwnership) {
    int deletions = 0;
    {
        auto* first = new Element(&deletions);
        // The list starts with first as its head and owns every element added; leaving the scope
        // deletes all three.
        PtrLinkList list(first);
        EXPECT_TRUE(list.Constructed());
        EXPECT_EQ(*LinkElementDualIterator(list), first);
        auto* second = new Element(&deletions);
        auto* third = new Element(&deletions);
        EXPECT_TRUE(list.add(second));
        EXPECT_TRUE(list.add(third));
        // Adding a null element is refused.
        EXPECT_FALSE(list.add(nullptr));
        EXPECT_EQ(list.Count(), 3u);

        EXPECT_EQ(list.index(0), first);
        EXPECT_EQ(list.index(2), third);
        // index counts from 0, so index(Count()) is already past the end.
        EXPECT_EQ(list.index(3), nullptr); // at count
        EXPECT_EQ(list.index(4), nullptr); // beyond

        EXPECT_EQ(list.Head(), first);
        EXPECT_EQ(list.Tail(), third);
        EXPECT_EQ(first->prev, nullptr);
        EXPECT_EQ(second->prev, first);
        EXPECT_EQ(third->next, nullptr);
        list.dumpEntireList();
    }
    EXPECT_EQ(deletions, 3);

    PtrLinkList empty;
    EXPECT_TRUE(empty.Constructed());
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_EQ(empty.index(0), nullptr);
}

// Unlike PointerListItr, postfix here returns the position after the move.
TEST(PtrLinkList, IteratorPostfixYieldsNewPosition) {
    int deletions = 0;
    auto* first = new Element(&deletions);
    auto* second = new Element(&deletions);
    PtrLinkList list(first);
    list.add(second);

    // The iterator starts at the list's head.
    LinkElementDualIterator i(list);
    LinkElementDualIterator moved = i++;
    EXPECT_EQ(*moved, second);
    EXPECT_EQ(*i, second);
    // i-- from second leaves both moved and i at first.
    moved = i--;
    EXPECT_EQ(*moved, first);
    ++i;
    ++i;
    // Two steps from first pass second and reach the end, a null position.
    EXPECT_EQ(*i, nullptr);
    ++i; // a null position stays null
    EXPECT_EQ(i, LinkElementDualIterator());
}

} // namespace
