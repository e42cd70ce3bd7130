// A queue that serves the lowest priority number first and equal priorities in arrival order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "online/Pair.h"
#include "online/PairComparer.h"

// Every entry is keyed by (priority, arrival number); arrival numbers are never reused, so keys are unique.
// Items are found by T's own equality (a pointer type compares by identity).
template <class T>
class PriorityQueue {
 public:
  using Key = Pair<int32_t>;

  // Adds the item behind everything of the same or a lower priority number.
  void Enqueue(T item, int32_t priority) {
    Key key(priority, serialNumber++);
    auto at = std::upper_bound(_list.begin(), _list.end(), key,
                               [](const Key& k, const Entry& entry) { return PairComparer<int32_t>{}(k, entry.first); });
    _list.emplace(at, std::move(key), std::move(item));
  }
  // Removes and returns the first item; nothing when the queue is empty.
  std::optional<T> Dequeue() {
    if (_list.empty()) return std::nullopt;
    T item = std::move(_list.front().second);
    _list.erase(_list.begin());
    return item;
  }
  // Removes and returns the first entry holding this value; nothing (queue unchanged) when none does.
  std::optional<T> Dequeue(const T& specificValue) {
    auto at = Find(specificValue);
    if (at == _list.end()) return std::nullopt;
    T item = std::move(at->second);
    _list.erase(at);
    return item;
  }
  // The first item, left in place; nothing when the queue is empty.
  std::optional<T> Front() const { return Item(0); }
  // The item at a position in key order; nothing outside 0 .. Count() - 1.
  std::optional<T> Item(int index) const {
    if (index < 0 || index >= Count()) return std::nullopt;
    return _list[static_cast<size_t>(index)].second;
  }
  // The key at a position in key order; nothing outside 0 .. Count() - 1.
  std::optional<Key> GetKey(int index) const {
    if (index < 0 || index >= Count()) return std::nullopt;
    return _list[static_cast<size_t>(index)].first;
  }
  // Moves the entry holding this value to a new priority as a new arrival; a value not queued changes nothing.
  void Reinsert(const T& specificValue, int32_t priority) {
    if (std::optional<T> item = Dequeue(specificValue)) Enqueue(std::move(*item), priority);
  }
  // The number of entries.
  int Count() const { return static_cast<int>(_list.size()); }
  // Empties the queue; arrival numbers go on from where they were.
  void Clear() { _list.clear(); }

 private:
  using Entry = std::pair<Key, T>;

  typename std::vector<Entry>::iterator Find(const T& value) {
    return std::find_if(_list.begin(), _list.end(), [&value](const Entry& entry) { return entry.second == value; });
  }

  // Sorted by key; the queues this serves hold a handful of entries, so a vector beats a tree.
  std::vector<Entry> _list;
  int32_t serialNumber = 1;
};
