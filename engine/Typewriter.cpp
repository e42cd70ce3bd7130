// Typewriter: reveals a label's text by code points, markup tags at once.
#include "engine/Typewriter.h"

#include "engine/FieldReader.h"
#include "engine/Label.h"
#include "engine/Time.h"

namespace engine {
namespace {

// Length in bytes of the markup tag at text[i], or 0 when none starts there.
size_t TagLength(const std::string& text, size_t i) {
  if (text[i] != '[') return 0;
  size_t close = text.find(']', i);
  if (close == std::string::npos) return 0;
  std::string tag = text.substr(i, close - i + 1);
  if (tag == "[-]" || tag == "[u]" || tag == "[/u]") return tag.size();
  if (tag.size() == 8 && TextMarkup::Plain(tag).empty()) return 8;
  return 0;
}

// The prefix of text holding `count` visible code points and every tag before the next one.
std::string Prefix(const std::string& text, size_t count) {
  size_t i = 0, seen = 0;
  while (i < text.size()) {
    if (size_t tag = TagLength(text, i)) {
      i += tag;
      continue;
    }
    if (seen == count) break;
    ++i;
    while (i < text.size() && (text[i] & 0xC0) == 0x80) ++i;
    ++seen;
  }
  return text.substr(0, i);
}

}  // namespace

void Typewriter::Restart() {
  auto* label = GetComponent<Label>();
  if (!label) return;
  full_ = label->Text();
  shown_ = 0;
  playing_ = true;
  label->SetText(Prefix(full_, 0));
}

void Typewriter::Finish() {
  if (!playing_) return;
  playing_ = false;
  if (auto* label = GetComponent<Label>()) label->SetText(full_);
}

void Typewriter::Update() {
  if (!playing_) return;
  auto* label = GetComponent<Label>();
  if (!label) return;
  shown_ += static_cast<double>(charsPerSecond) * Time::DeltaTime();
  const double limit = static_cast<double>(full_.size());
  size_t count = shown_ <= 0 ? 0 : shown_ >= limit ? full_.size() : static_cast<size_t>(shown_);
  std::string prefix = Prefix(full_, count);
  if (prefix.size() >= full_.size()) {
    Finish();
    return;
  }
  label->SetText(std::move(prefix));
}

void Typewriter::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Component::ReadFields(fields, where);
  FieldReader(fields, where).Read("charsPerSecond", charsPerSecond);
}

}  // namespace engine
