// Helpers on the scene tree.
#include "core/TransformUtil.h"

#include "core/CommonFunction.h"
#include "core/DataTableManager.h"
#include "engine/Label.h"
#include "engine/Tween.h"

// Null-tolerant shortcuts over scene nodes, so callers can pass the result of a lookup straight
// in. A null node makes each call do nothing or return false, except SetLabel, which logs an
// error. The tween helpers find the component on the node itself and leave the restart to
// CommonFunction::CommonPlayTweener.
void TransformUtil::SetActive(engine::Node* t, bool value) {
  if (t != nullptr) t->SetActive(value);
}

void TransformUtil::HideAllChilds(engine::Node* t) {
  if (t == nullptr) return;
  for (const auto& child : t->Children()) child->SetActive(false);
}

bool TransformUtil::HasChild(engine::Node* t, std::string_view childName) {
  return t != nullptr && t->Find(childName) != nullptr;
}

void TransformUtil::SetLabel(engine::Node* t, std::string_view text) {
  // A null node and a node without a label both end as a null label, so one check covers them.
  engine::Label* label = t != nullptr ? t->GetComponent<engine::Label>() : nullptr;
  if (label == nullptr) {
    engine::Log::Error("no label on " + (t ? t->Path() : std::string("(none)")));
    return;
  }
  label->SetText(std::string(text));
}

void TransformUtil::SetLabel(engine::Node* t, uint16_t strID) { SetLabel(t, DataTableManager::GetTableString(strID)); }

void TransformUtil::PlayerTweener(engine::Node* t) {
  CommonFunction::CommonPlayTweener(t != nullptr ? t->GetComponent<engine::Tween>() : nullptr);
}

void TransformUtil::PlayerTweener(engine::Node* t, std::function<void()> onfinish) {
  engine::Tween* tween = t != nullptr ? t->GetComponent<engine::Tween>() : nullptr;
  // Without a tween there is nothing to finish, so onfinish is dropped and does not run.
  if (tween == nullptr) return;
  tween->AddOnFinishedOnce(std::move(onfinish));
  CommonFunction::CommonPlayTweener(tween);
}

void TransformUtil::PlayerAllTweener(engine::Node* t) {
  if (t == nullptr) return;
  for (const auto& component : t->Components()) {
    if (auto* tween = dynamic_cast<engine::Tween*>(component.get())) CommonFunction::CommonPlayTweener(tween);
  }
}

void TransformUtil::SetLocalPositionX(engine::Node* t, engine::Vec3 pos) {
  // All three coordinates are replaced, not only x, so pass the y and z to keep as well.
  if (t != nullptr) t->SetLocalPosition(pos);
}
