// The title screen (stand-in until the title is built): it hands straight over to the main scene.
#include "online/UI_Login.h"

#include "core/GameMain.h"
#include "core/Pending.h"
#include "core/UI_Common.h"
#include "engine/Templates.h"

UI_Login* UI_Login::Inst = nullptr;

UI_Login::~UI_Login() {
  if (Inst == this) Inst = nullptr;
}

void UI_Login::WakeLogin() {
  Inst = this;
  if (woken_) return;
  woken_ = true;
  Pending::NotBuiltYet("UI_Login.WakeLogin");
  StartRoutine(LoginNextFrame());
}

// Does what the start button does once the tables are in: the loading screen, the login, the title gone.
engine::Routine UI_Login::LoginNextFrame() {
  co_await engine::NextFrame();
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowLoading(true, "");
  if (GameMain::Inst != nullptr) GameMain::Inst->OnPlayerLogin();
  GetNode()->SetActive(false);
}

void UI_Login::Register() { engine::Templates::RegisterComponent<UI_Login>("UI_Login"); }
