// A text entry widget: value, placeholder child, masked mode, change and submit events.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {

// The field shows its value (or stars when masked) in the Label at labelPath and shows the
// placeholder node at placeholderPath only while the value is empty. A tap on its collider selects
// it; typed text, Backspace and Return then go to it until another tap lands elsewhere.
// Template keys: "value", "masked", "characterLimit", "label" (path, default "Label"), "placeholder" (path).
class InputField : public Component {
 public:
  ENGINE_COMPONENT(InputField)
  InputField() = default;
  InputField(const InputField&) = default;
  ~InputField() override;

  const std::string& Value() const { return value_; }
  // Sets the value (cut to the character limit); change listeners run when it changed.
  void SetValue(std::string value);
  // The text as displayed: the value, or one '*' per character when masked.
  std::string DisplayText() const;
  bool Masked() const { return masked_; }
  void SetMasked(bool on);
  // Most characters (code points) the value may hold; 0 for no limit.
  int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  void SetLabelPath(std::string path);
  void SetPlaceholderPath(std::string path);

  // The selected field (receives typed text), or nullptr.
  static InputField* Selected();
  // Selects this field (or none with nullptr).
  static void Select(InputField* field);
  bool IsSelected() const { return Selected() == this; }

  // Appends typed UTF-8 text (the input step calls it for the selected field).
  void Type(std::string_view text);
  // Removes the last character.
  void Backspace();
  // Submits the value to the submit listeners.
  void Submit();

  // Called with the new value after each change.
  Event<const std::string&> onChange;
  // Called with the value when Return is pressed in the field.
  Event<const std::string&> onSubmit;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  void Refresh();

  std::string value_;
  bool masked_ = false;
  int characterLimit_ = 0;
  std::string labelPath_ = "Label";
  std::string placeholderPath_;
};

}  // namespace engine
