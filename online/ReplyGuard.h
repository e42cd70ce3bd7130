// A screen's hold on its pending server replies: callbacks wrapped by it do nothing once it is gone or cancelled.
#pragma once

#include <functional>
#include <memory>
#include <string>

// A screen keeps one as a member and wraps the callbacks it hands to CorutineInstance; a reply that
// arrives after the screen was destroyed (or after Cancel, for a screen that closes by hiding) is dropped.
class ReplyGuard {
 public:
  ReplyGuard() = default;
  // A copied screen (a cloned node) starts with a guard of its own, not the original's replies.
  ReplyGuard(const ReplyGuard&) {}
  ReplyGuard& operator=(const ReplyGuard&) { Cancel(); return *this; }

  // Wraps a reply callback so that it runs only while this guard lives and has not been cancelled since.
  std::function<void(const std::string&)> Wrap(std::function<void(const std::string&)> callback) const;
  // Wraps a callback without arguments the same way.
  std::function<void()> Wrap(std::function<void()> callback) const;
  // Drops every callback wrapped so far; later wraps work again.
  void Cancel();

 private:
  std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
};
