// The ranking board (stand-in until the ranking is built).
#pragma once

#include "engine/Component.h"

class RankingManager : public engine::Component {
 public:
  ENGINE_COMPONENT(RankingManager)
  // The single RankingManager, published by Wake.
  static RankingManager* Inst;
  ~RankingManager() override;

  // Sets the ranking board up once, from the guild hall's wake.
  void Wake();
  // Uploads the ranking record at the end of start-up.
  void SendData();

  // Makes the class known to templates.
  static void Register();
};
