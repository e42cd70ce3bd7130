// The collection book window (stand-in until the collection book is built).
#pragma once

#include "engine/Component.h"

class IllustrationManager : public engine::Component {
 public:
  ENGINE_COMPONENT(IllustrationManager)
  // The single IllustrationManager, published by Wake.
  static IllustrationManager* Inst;
  ~IllustrationManager() override;

  // Sets the collection book up once, from the overlay's wake.
  void Wake();

  // Makes the class known to templates.
  static void Register();
};
