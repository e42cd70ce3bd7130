// The story dialogue box (stand-in until the dialogue is built).
#pragma once

#include "engine/Component.h"

class DialogueProcess : public engine::Component {
 public:
  ENGINE_COMPONENT(DialogueProcess)
  // The single DialogueProcess, published by Wake.
  static DialogueProcess* Inst;
  ~DialogueProcess() override;

  // Sets the dialogue box up once, from the overlay's wake.
  void Wake();

  // Makes the class known to templates.
  static void Register();
};
