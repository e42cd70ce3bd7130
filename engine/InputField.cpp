// Input fields: the value, its display through a label, the placeholder and typed text.
#include "engine/InputField.h"

#include <algorithm>

#include "engine/FieldReader.h"
#include "engine/Label.h"

namespace engine {
namespace {
// One pointer shared by all fields, so at most one is selected. It does not own the field, which
// is why a field clears it when disabled or destroyed.
InputField*& SelectedField() {
  static InputField* selected = nullptr;
  return selected;
}

size_t CodePoints(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code
  // points.
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The first `count` code points of text.
std::string Cut(std::string_view text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // seen grows only at the first byte of a code point, so the cut never splits one. With count
    // 2, "aéb" is cut at byte 3, giving "aé".
    if ((text[i] & 0xC0) != 0x80 && seen++ == count) return std::string(text.substr(0, i));
  }
  return std::string(text);
}
}  // namespace

InputField::~InputField() {
  if (IsSelected()) Select(nullptr);
}

InputField* InputField::Selected() { return SelectedField(); }

void InputField::Select(InputField* field) { SelectedField() = field; }

void InputField::SetValue(std::string value) {
  if (characterLimit_ > 0 && CodePoints(value) > static_cast<size_t>(characterLimit_))
    value = Cut(value, static_cast<size_t>(characterLimit_));
  // Compared after cutting, so typing into a full field neither refreshes nor calls onChange.
  if (value == value_) return;
  value_ = std::move(value);
  // The label and placeholder are updated before the handlers run.
  Refresh();
  onChange.Invoke(value_);
}

std::string InputField::DisplayText() const {
  // One star for each code point, so a two-byte character shows as one star.
  return masked_ ? std::string(CodePoints(value_), '*') : value_;
}

void InputField::SetMasked(bool on) {
  masked_ = on;
  Refresh();
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  // Passing the value through SetValue again applies the new limit, and onChange fires only if
  // something was cut off.
  SetValue(value_);
}

void InputField::SetLabelPath(std::string path) {
  labelPath_ = std::move(path);
  Refresh();
}

void InputField::SetPlaceholderPath(std::string path) {
  placeholderPath_ = std::move(path);
  Refresh();
}

void InputField::Type(std::string_view text) {
  std::string typed;
  // Drops control characters such as tabs and line ends. The unsigned cast lets the bytes of
  // multi-byte characters through.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) typed += c;
  if (!typed.empty()) SetValue(value_ + typed);
}

void InputField::Backspace() {
  if (value_.empty()) return;
  // Steps back over continuation bytes to the start of the last code point: "aé" has 3 bytes, end
  // goes from 2 to 1, and "a" remains.
  size_t end = value_.size() - 1;
  while (end > 0 && (value_[end] & 0xC0) == 0x80) --end;
  SetValue(value_.substr(0, end));
}

void InputField::Submit() { onSubmit.Invoke(value_); }

void InputField::Refresh() {
  // Setters may run before the field has a node; Awake refreshes the display later.
  if (!GetNode()) return;
  if (Node* labelNode = labelPath_.empty() ? nullptr : Find(labelPath_)) {
    if (auto* label = labelNode->GetComponent<Label>()) {
      // Turned off so that the value is shown as typed, not read as markup.
      label->SetMarkup(false);
      label->SetText(DisplayText());
    }
  }
  if (Node* placeholder = placeholderPath_.empty() ? nullptr : Find(placeholderPath_)) placeholder->SetActive(value_.empty());
}

void InputField::Awake() { Refresh(); }

void InputField::OnDisable() {
  if (IsSelected()) Select(nullptr);
}

void InputField::OnDestroy() {
  if (IsSelected()) Select(nullptr);
}

void InputField::ReadFields(const nlohmann::json& fields, const std::string& where) {
  Component::ReadFields(fields, where);
  FieldReader r(fields, where);
  r.Read("masked", masked_);
  int limit = characterLimit_;
  if (r.Read("characterLimit", limit)) characterLimit_ = std::max(0, limit);
  r.Read("label", labelPath_);
  r.Read("placeholder", placeholderPath_);
  std::string value;
  // Assigned directly, so loading does not call onChange. The limit is read first, so it applies
  // whatever the order of the keys in the template.
  if (r.Read("value", value)) value_ = characterLimit_ > 0 ? Cut(value, static_cast<size_t>(characterLimit_)) : value;
}

}  // namespace engine
