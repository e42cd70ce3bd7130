// The keyed run-time collection of the save: lookup by key, enumeration in slot order, removed slots reused last-first.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// Entries live in numbered slots and are enumerated by slot number. A new key takes the slot freed
// most recently, or else a new slot at the end; so a bag stack added after removals takes the place
// of the most recently removed one, and the save writes the stacks in that order. Values keep their
// address until they are removed, so a reference taken from Find or Add stays good across later adds.
template <class Key, class Value>
class OrderedMap {
 public:
  struct Entry {
    const Key key;
    Value value;
  };

  template <bool Const>
  class Iterator {
   public:
    using Slots = std::conditional_t<Const, const std::vector<std::unique_ptr<Entry>>, std::vector<std::unique_ptr<Entry>>>;
    using Reference = std::conditional_t<Const, const Entry&, Entry&>;

    Iterator(Slots* slots, size_t index) : slots_(slots), index_(index) { SkipFree(); }
    Reference operator*() const { return *(*slots_)[index_]; }
    auto* operator->() const { return (*slots_)[index_].get(); }
    Iterator& operator++() {
      ++index_;
      SkipFree();
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    void SkipFree() {
      while (index_ < slots_->size() && !(*slots_)[index_]) ++index_;
    }
    Slots* slots_;
    size_t index_;
  };

  // The value of a key, or null when the key is absent.
  Value* Find(const Key& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &slots_[it->second]->value;
  }
  const Value* Find(const Key& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &slots_[it->second]->value;
  }

  // Whether the key is present.
  bool Contains(const Key& key) const { return index_.count(key) != 0; }

  // Adds the value under a new key and returns it with true; a present key keeps its value, returned with false.
  std::pair<Value*, bool> TryAdd(const Key& key, Value value) {
    if (Value* present = Find(key)) return {present, false};
    size_t slot = TakeSlot();
    slots_[slot] = std::make_unique<Entry>(Entry{key, std::move(value)});
    index_.emplace(key, slot);
    return {&slots_[slot]->value, true};
  }

  // Sets the value of a key: a present key is replaced in its own slot, a new key is added.
  Value& Set(const Key& key, Value value) {
    auto [stored, added] = TryAdd(key, value);
    if (!added) *stored = std::move(value);
    return *stored;
  }

  // Removes a key and frees its slot for the next add; false when the key was absent.
  bool Remove(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    slots_[it->second].reset();
    freeSlots_.push_back(it->second);
    index_.erase(it);
    return true;
  }

  // Removes every entry and every slot, so the next add starts from the first slot again.
  void Clear() {
    slots_.clear();
    freeSlots_.clear();
    index_.clear();
  }

  size_t Size() const { return index_.size(); }
  bool Empty() const { return index_.empty(); }

  Iterator<false> begin() { return {&slots_, 0}; }
  Iterator<false> end() { return {&slots_, slots_.size()}; }
  Iterator<true> begin() const { return {&slots_, 0}; }
  Iterator<true> end() const { return {&slots_, slots_.size()}; }

 private:
  size_t TakeSlot() {
    if (freeSlots_.empty()) {
      slots_.emplace_back();
      return slots_.size() - 1;
    }
    size_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
  }

  std::vector<std::unique_ptr<Entry>> slots_;
  std::vector<size_t> freeSlots_;
  std::unordered_map<Key, size_t> index_;
};
