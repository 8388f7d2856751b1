#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// A text-keyed dictionary that keeps its entries in insertion order, so a
// record written to a file and read back lists them the same way.
//
// Entries live in a std::list: a reference to a value stays valid when other
// entries are added. Managers hold on to entries of the save record (a room
// object's look record, an outfit part's ownership list) while other objects
// add their own entries, so this matters.
//
// Look-ups and inserts go through a hash of the keys, so reading a map from a
// file costs time linear in its size whatever the file holds.
template <typename V>
class OrderedMap {
 public:
  using mapped_type = V;
  using value_type = std::pair<std::string, V>;
  using iterator = typename std::list<value_type>::iterator;
  using const_iterator = typename std::list<value_type>::const_iterator;

  OrderedMap() = default;
  OrderedMap(const OrderedMap& other) { *this = other; }
  OrderedMap(OrderedMap&&) noexcept = default;  // list nodes move whole: the index stays valid
  OrderedMap& operator=(OrderedMap&&) noexcept = default;
  OrderedMap& operator=(const OrderedMap& other) {
    if (this == &other) return *this;
    clear();
    for (const auto& [key, value] : other) Append(key, value);
    return *this;
  }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() {
    index_.clear();
    entries_.clear();
  }

  iterator find(std::string_view key) {
    auto it = index_.find(key);
    return it == index_.end() ? entries_.end() : it->second;
  }
  const_iterator find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? entries_.end() : const_iterator(it->second);
  }
  bool contains(std::string_view key) const { return find(key) != end(); }

  // Pointer to the value under key, or null.
  V* get(std::string_view key) {
    auto it = find(key);
    return it == end() ? nullptr : &it->second;
  }
  const V* get(std::string_view key) const {
    auto it = find(key);
    return it == end() ? nullptr : &it->second;
  }

  V& at(std::string_view key) {
    if (V* v = get(key)) return *v;
    throw std::out_of_range("OrderedMap: no entry \"" + std::string(key) + "\"");
  }
  const V& at(std::string_view key) const {
    if (const V* v = get(key)) return *v;
    throw std::out_of_range("OrderedMap: no entry \"" + std::string(key) + "\"");
  }

  // The value under key; a default value is appended when the key is new.
  V& operator[](std::string_view key) {
    if (V* v = get(key)) return *v;
    return Append(key, V{});
  }

  // Sets the value under key: replaced in place when present, else appended.
  V& set(std::string_view key, V value) {
    if (V* v = get(key)) {
      *v = std::move(value);
      return *v;
    }
    return Append(key, std::move(value));
  }

  // Removes the entry under key; returns whether there was one.
  bool erase(std::string_view key) {
    auto it = find(key);
    if (it == end()) return false;
    index_.erase(std::string_view(it->first));
    entries_.erase(it);
    return true;
  }

  // Equal entries in the same order.
  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

 private:
  // Keys are never changed in place, so the index's views into the list's
  // strings stay valid as long as their entries.
  V& Append(std::string_view key, V value) {
    value_type& e = entries_.emplace_back(std::string(key), std::move(value));
    index_.emplace(std::string_view(e.first), std::prev(entries_.end()));
    return e.second;
  }

  std::list<value_type> entries_;
  std::unordered_map<std::string_view, iterator> index_;
};
