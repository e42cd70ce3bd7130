// The host of every request to the game server (stand-in until the request layer is built).
#include "online/CorutineInstance.h"

#include "core/Pending.h"
#include "engine/Templates.h"

CorutineInstance* CorutineInstance::Inst = nullptr;

CorutineInstance::~CorutineInstance() {
  if (Inst == this) Inst = nullptr;
}

void CorutineInstance::Awake() { Inst = this; }

void CorutineInstance::SendCheckAnnounce() { Pending::NotBuiltYet("CorutineInstance.SendCheckAnnounce"); }

void CorutineInstance::SendInheritData(int32_t, OnRequestCallback) {
  Pending::NotBuiltYet("CorutineInstance.SendInheritData");
}

void CorutineInstance::SendGetMail(OnRequestCallback) { Pending::NotBuiltYet("CorutineInstance.SendGetMail"); }

void CorutineInstance::SendDailyCheck(int32_t, OnRequestCallback) {
  Pending::NotBuiltYet("CorutineInstance.SendDailyCheck");
}

void CorutineInstance::NotificationMessage(const std::string&, const std::string&, int32_t) {
  Pending::NotBuiltYet("CorutineInstance.NotificationMessage");
}

void CorutineInstance::Register() { engine::Templates::RegisterComponent<CorutineInstance>("CorutineInstance"); }
