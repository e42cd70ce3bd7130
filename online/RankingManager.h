// The ranking board (stand-in until the ranking is built) and the start-up upload of the ranking record.
#pragma once

#include <string>

#include "engine/Component.h"

class RankingManager : public engine::Component {
 public:
  ENGINE_COMPONENT(RankingManager)
  // The single RankingManager, published by Wake.
  static RankingManager* Inst;
  ~RankingManager() override;

  // Sets the ranking board up once, from the guild hall's wake.
  void Wake();
  // Uploads the ranking record at the end of start-up; a new player takes the id the reply gives.
  // It needs nothing of the board, so it runs before the guild hall has woken it.
  static void SendData();
  // Reads the start-up upload's reply: while the save's UID is 0 it becomes the reply's SelfUid.
  static void SendDataCallback(const std::string& text);

  // Makes the class known to templates.
  static void Register();
};
