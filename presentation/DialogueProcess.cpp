// The story dialogue box (stand-in until the dialogue is built).
#include "presentation/DialogueProcess.h"

#include "core/Pending.h"
#include "engine/Templates.h"

DialogueProcess* DialogueProcess::Inst = nullptr;

DialogueProcess::~DialogueProcess() {
  if (Inst == this) Inst = nullptr;
}

void DialogueProcess::Wake() {
  Inst = this;
  Pending::NotBuiltYet("DialogueProcess.Wake");
}

void DialogueProcess::Register() { engine::Templates::RegisterComponent<DialogueProcess>("DialogueProcess"); }
