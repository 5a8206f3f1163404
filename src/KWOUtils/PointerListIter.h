// Iterators over a PointerList: each holds one node (the current position).
#pragma once

class PNode;
class PointerList;

class PointerListItr {
public:
    PointerListItr(PNode* node = nullptr) : node(node) {}

    // The node's stored pointer, or null when the iterator holds no node.
    void* operator*() const;
    PointerListItr& operator++();
    PointerListItr& operator--();
    PointerListItr operator++(int);
    PointerListItr operator--(int);
    bool operator==(PointerListItr const& r) const { return node == r.node; }
    bool operator!=(PointerListItr const& r) const { return node != r.node; }

    PNode* Node() const { return node; }

private:
    PNode* node;
};

class ConstPointerListItr {
public:
    ConstPointerListItr(PNode const* node = nullptr) : node(node) {}
    ConstPointerListItr(PointerListItr const& r) : node(r.Node()) {}

    void const* operator*() const;
    ConstPointerListItr& operator++();
    ConstPointerListItr& operator--();
    ConstPointerListItr operator++(int);
    ConstPointerListItr operator--(int);
    bool operator==(ConstPointerListItr const& r) const { return node == r.node; }
    bool operator!=(ConstPointerListItr const& r) const { return node != r.node; }

    PNode const* Node() const { return node; }

private:
    PNode const* node;
};
