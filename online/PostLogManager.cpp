// The chat board's post log (stand-in until the chat board is built).
#include "online/PostLogManager.h"

#include "core/Pending.h"
#include "engine/Templates.h"

// Publishes the post log through a static pointer and registers it for templates; its other
// operations only report themselves as not built yet.
PostLogManager* PostLogManager::Inst = nullptr;

PostLogManager::~PostLogManager() {
  // Another instance's Wake may have taken over Inst, so it is cleared only while it still points
  // here.
  if (Inst == this) Inst = nullptr;
}

void PostLogManager::Wake() {
  Inst = this;
  Pending::NotBuiltYet("PostLogManager.Wake");
}

void PostLogManager::Show() {
  Pending::NotBuiltYet("PostLogManager.Show");
}

void PostLogManager::SetActive(bool value) {
  Pending::NotBuiltYet("PostLogManager.SetActive");
  (void)value;
}

void PostLogManager::ClosePost() {
  Pending::NotBuiltYet("PostLogManager.ClosePost");
}

void PostLogManager::AddPost(const std::string& text) {
  Pending::NotBuiltYet("PostLogManager.AddPost");
  (void)text;
}

void PostLogManager::Register() { engine::Templates::RegisterComponent<PostLogManager>("PostLogManager"); }
