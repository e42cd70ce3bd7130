// The chat board's post log (stand-in until the chat board is built).
#pragma once

#include <string>
#include "engine/Component.h"

class PostLogManager : public engine::Component {
 public:
  ENGINE_COMPONENT(PostLogManager)
  // The single PostLogManager, published by Wake.
  static PostLogManager* Inst;
  ~PostLogManager() override;

  // Sets the post log up once, from the overlay's wake.
  void Wake();
  // Opens the post log.
  void Show();
  // Shows or hides the post log without closing it.
  void SetActive(bool value);
  // Closes the post log.
  void ClosePost();
  // Adds a line to the post log.
  void AddPost(const std::string& text);

  // Makes the class known to templates.
  static void Register();
};
