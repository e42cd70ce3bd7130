// A list of callbacks that widgets invoke on clicks, changes and moves.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  Event() = default;
  // A copy starts empty: a cloned widget does not share the original's code-added callbacks.
  Event(const Event&) {}
  Event& operator=(const Event&) {
    entries_.clear();
    return *this;
  }

  // Adds a callback and returns its id for Remove.
  int Add(Callback callback) {
    entries_.push_back({++lastId_, std::move(callback)});
    return lastId_;
  }
  // Removes one callback by its id.
  void Remove(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }
  int Count() const { return static_cast<int>(entries_.size()); }
  // Calls every callback in the order added; callbacks added or removed meanwhile take effect next time.
  void Invoke(Args... args) const {
    auto copy = entries_;
    for (auto& e : copy)
      if (e.callback) e.callback(args...);
  }

 private:
  struct Entry {
    int id;
    Callback callback;
  };
  std::vector<Entry> entries_;
  int lastId_ = 0;
};

}  // namespace engine
