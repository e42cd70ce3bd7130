// The main screen (stand-in until the main screen is built).
#include "presentation/UI_Main.h"

#include "core/Pending.h"
#include "engine/Templates.h"

UI_Main* UI_Main::Inst = nullptr;

UI_Main::~UI_Main() {
  if (Inst == this) Inst = nullptr;
}

void UI_Main::Wake() {
  Inst = this;
  Pending::NotBuiltYet("UI_Main.Wake");
}

void UI_Main::CheckHasMail(const std::string& reply) {
  Pending::NotBuiltYet("UI_Main.CheckHasMail");
  (void)reply;
}

void UI_Main::Register() { engine::Templates::RegisterComponent<UI_Main>("UI_Main"); }
