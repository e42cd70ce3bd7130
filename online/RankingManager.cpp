// The ranking board (stand-in until the ranking is built) and the start-up upload of the ranking record.
#include "online/RankingManager.h"

#include <cstdint>

#include "core/GameMain.h"
#include "core/Pending.h"
#include "engine/Log.h"
#include "engine/Record.h"
#include "engine/RecordJson.h"
#include "engine/Templates.h"
#include "online/CorutineInstance.h"

namespace {
// The part of the ranking reply that the start-up upload reads; the lists come with the board.
struct StartUpReply {
  int32_t SelfUid = 0;
  ENGINE_RECORD(SelfUid)
};
}  // namespace

RankingManager* RankingManager::Inst = nullptr;

RankingManager::~RankingManager() {
  if (Inst == this) Inst = nullptr;
}

void RankingManager::Wake() {
  Inst = this;
  Pending::NotBuiltYet("RankingManager.Wake");
}

void RankingManager::SendData() {
  if (GameMain::Inst == nullptr || CorutineInstance::Inst == nullptr) return;
  CorutineInstance* server = CorutineInstance::Inst;
  server->SendRankRequest(GameMain::Inst->saveData.UID, server->PlayerDataPack(), 0, &RankingManager::SendDataCallback);
}

void RankingManager::SendDataCallback(const std::string& text) {
  if (GameMain::Inst == nullptr) return;
  StartUpReply reply;
  std::string error;
  if (!engine::FromJson(text, reply, &error)) {
    engine::Log::Warning("ranking reply is not a ranking record: " + error);
    return;
  }
  if (GameMain::Inst->saveData.UID == 0 && reply.SelfUid > 0) GameMain::Inst->saveData.UID = reply.SelfUid;
}

void RankingManager::Register() { engine::Templates::RegisterComponent<RankingManager>("RankingManager"); }
