// The nodes a walk gathers, in the order met, with a membership test that stays cheap however
// many nodes the walk gathers (a flat sum of many thousand terms gathers every term).
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <utility>
#include <vector>

namespace VLX {

class GenericExpr;

class ExprCollection {
public:
    using value_type = GenericExpr*;
    using const_iterator = std::vector<GenericExpr*>::const_iterator;
    using iterator = const_iterator;

    ExprCollection() = default;
    ExprCollection(const ExprCollection&) = default;
    ExprCollection& operator=(const ExprCollection&) = default;
    ExprCollection(ExprCollection&& other) noexcept
        : nodes_(std::move(other.nodes_)), index_(std::move(other.index_)), indexed_(other.indexed_)
    {
        other.clear();
    }
    ExprCollection& operator=(ExprCollection&& other) noexcept
    {
        if (this != &other) {
            nodes_ = std::move(other.nodes_);
            index_ = std::move(other.index_);
            indexed_ = other.indexed_;
            other.clear();
        }
        return *this;
    }

    const_iterator begin() const { return nodes_.begin(); }
    const_iterator end() const { return nodes_.end(); }
    bool empty() const { return nodes_.empty(); }
    size_t size() const { return nodes_.size(); }
    GenericExpr* operator[](size_t i) const { return nodes_[i]; }
    GenericExpr* front() const { return nodes_.front(); }
    GenericExpr* back() const { return nodes_.back(); }
    const std::vector<GenericExpr*>& nodes() const { return nodes_; }
    void reserve(size_t count) { nodes_.reserve(count); }

    // Appends the node, also one already held: a list of written targets keeps each write.
    void push_back(GenericExpr* node) { nodes_.push_back(node); }
    // Appends the node unless it is already held; true when it was appended.
    bool addOnce(GenericExpr* node)
    {
        if (contains(node)) return false;
        nodes_.push_back(node);
        return true;
    }
    bool contains(const GenericExpr* node) const
    {
        if (nodes_.size() <= kLinearSearchSize)
            return std::find(nodes_.begin(), nodes_.end(), node) != nodes_.end();
        // The nodes only ever grow at the end: the index takes in those appended since.
        for (; indexed_ < nodes_.size(); ++indexed_) index_.insert(nodes_[indexed_]);
        return index_.count(node) != 0;
    }
    void swap(ExprCollection& other) noexcept
    {
        nodes_.swap(other.nodes_);
        index_.swap(other.index_);
        std::swap(indexed_, other.indexed_);
    }
    void clear()
    {
        nodes_.clear();
        index_.clear();
        indexed_ = 0;
    }

private:
    // Up to this many nodes a search is quicker than an index.
    static constexpr size_t kLinearSearchSize = 32;

    std::vector<GenericExpr*> nodes_;
    // The first indexed_ nodes, built the first time the collection outgrows a search.
    mutable std::unordered_set<const GenericExpr*> index_;
    mutable size_t indexed_ = 0;
};

} // namespace VLX
