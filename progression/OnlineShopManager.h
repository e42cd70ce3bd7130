// The ad shop (stand-in until the ad shop is built).
#pragma once

#include "engine/Component.h"

class OnlineShopManager : public engine::Component {
 public:
  ENGINE_COMPONENT(OnlineShopManager)
  // The single OnlineShopManager, published by Wake.
  static OnlineShopManager* Inst;
  ~OnlineShopManager() override;

  // Sets the ad shop up once, from the overlay's wake.
  void Wake();

  // Makes the class known to templates.
  static void Register();
};
