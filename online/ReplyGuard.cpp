// A screen's hold on its pending server replies: wrapped callbacks check a weak reference first.
#include "online/ReplyGuard.h"

std::function<void(const std::string&)> ReplyGuard::Wrap(std::function<void(const std::string&)> callback) const {
  if (!callback) return {};
  return [life = std::weak_ptr<bool>(life_), callback = std::move(callback)](const std::string& reply) {
    if (!life.expired()) callback(reply);
  };
}

std::function<void()> ReplyGuard::Wrap(std::function<void()> callback) const {
  if (!callback) return {};
  return [life = std::weak_ptr<bool>(life_), callback = std::move(callback)]() {
    if (!life.expired()) callback();
  };
}

void ReplyGuard::Cancel() { life_ = std::make_shared<bool>(true); }
