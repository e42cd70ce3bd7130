// The hub: the shop with its entries to the forge, recipe book, bag, mail, platform upgrades and the two side
// tabs, the night tint, the two random visitors, and the platform-upgrade term of the evaluation score.
#include "presentation/UI_Main.h"

#include <nlohmann/json.hpp>

#include "core/CommonFunction.h"
#include "core/DataTableManager.h"
#include "core/GameMain.h"
#include "core/Pending.h"
#include "core/TransformUtil.h"
#include "core/UI_Common.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "forge/ForgingPanel.h"
#include "forge/ItemManager.h"
#include "online/CorutineInstance.h"
#include "presentation/FunctionPanel.h"
#include "presentation/SoundManager.h"
#include "progression/CommonAbility.h"

// Puts the hub on screen and routes its taps to the other panels. Wake has to run before Enter: it
// publishes Inst, looks up the children and loads the forge panel, while Enter redraws the hub
// from the save, the time of day and random draws. The tap handlers bound in Register switch the
// platform in view, open a panel or start a visitor's dialogue, whose follow-up may change the
// save. The bag's close callback and the visitors' follow-ups reach the hub through Inst, so they
// do nothing once it is gone.
UI_Main* UI_Main::Inst = nullptr;

namespace {

// String-table texts of the hub.
constexpr uint32_t kIntelligenceLockedText = 525;
constexpr uint32_t kEnhanceLockedText = 526;
constexpr uint32_t kTitleSuffixText = 527;
constexpr uint32_t kEnhanceTitleText = 712;
constexpr uint32_t kIntelligenceTitleText = 711;
constexpr uint32_t kForgingTitleText = 709;
constexpr uint32_t kFormulaTitleText = 710;
constexpr uint32_t kStorageTitleText = 713;
// The click sound of the hub.
constexpr const char* kClick = "s_004";
// A visitor shows on 50 of 1000 visits.
constexpr int kVisitorChance = 50;
constexpr int kVisitorDraw = 1000;
// The chicken's dialogues: one in ten group 100, four in ten group 99, the rest group 98 with the tax.
constexpr uint16_t kChickenRareGroup = 100;
constexpr uint16_t kChickenPlainGroup = 99;
constexpr uint16_t kChickenTaxGroup = 98;
constexpr float kTaxRate = 0.05f;
constexpr uint16_t kTaxGift = 3051;
// The "Takeit" visitor: after mission 122, at most five gifts a day, one of three dialogues, gift row 1102.
constexpr uint16_t kTakeitMission = 122;
constexpr int32_t kTakeitDailyGifts = 5;
constexpr uint16_t kTakeitFirstGroup = 105;
constexpr int kTakeitGroups = 3;
constexpr uint16_t kTakeitGift = 1102;
// The platform upgrades, in the order the upgrade panel lists them.
const std::vector<uint16_t> kPlatformUpgrades = {10006, 10007, 10008, 10010};
// A mail reply shorter than this is an error code, not a mail list.
constexpr size_t kMailReplyMin = 5;

const engine::Color kWhite{1, 1, 1, 1};

std::string Text(uint32_t id) { return DataTableManager::GetTableString(id); }

void Click() {
  if (SoundManager::Inst != nullptr) SoundManager::Inst->PlaySound(kClick);
}

void ShowHud(bool value) {
  if (FunctionPanel::Inst != nullptr) FunctionPanel::Inst->ActiveFunctionPanel(value);
}

void MessageBox(const std::string& text) {
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowCommonHint(text, {});
}

// Puts the level in place of each "%v" of a table text, so "Lv %v" with "30" becomes "Lv 30". The
// search goes on one character after the last hit, which ends because the levels passed in hold no
// "%v" themselves.
std::string WithLevel(uint32_t id, const char* level) {
  std::string text = Text(id);
  for (size_t at = text.find("%v"); at != std::string::npos; at = text.find("%v", at + 1)) text.replace(at, 2, level);
  return text;
}

int32_t StageLevel() { return GameMain::Inst != nullptr ? GameMain::Inst->saveData.Record_StageLevel : 0; }

}  // namespace

UI_Main::~UI_Main() {
  // Inst is cleared only while it still points here, so a newer hub that has already published
  // itself stays reachable.
  if (Inst == this) Inst = nullptr;
}

// A missing child is logged and returned as null, so callers have to cope with null.
engine::Node* UI_Main::Child(std::string_view path) const {
  engine::Node* child = Find(path);
  if (child == nullptr) engine::Log::Error("UI_Main: missing child " + std::string(path));
  return child;
}

engine::Node* UI_Main::Entry(std::string_view name) const { return Child(std::string(kEntries) + "/" + std::string(name)); }

void UI_Main::Wake() {
  Inst = this;
  // A repeated Wake only publishes Inst again; the children and the forge panel found the first
  // time are kept.
  if (_Main != nullptr) return;
  _Main = Child("PlatFormGroup/MainPlatform");
  _MainPlat = Child("PlatFormGroup/MainPlatform/Main");
  _Intellengence = Child("PlatFormGroup/Intellengence");
  _Enhance = Child("PlatFormGroup/Enhance");
  _backButton = Child("BackButton");
  _Texture = TransformUtil::FindChildComponent<engine::Sprite>(GetNode(), "Background");
  PlatTitle = TransformUtil::FindChildComponent<engine::Label>(GetNode(), "TitleBar/Title");
  FunctionGroup.clear();
  if (engine::Node* entries = Child(kEntries)) {
    // The list only borrows the nodes, which their parent goes on owning. An entry removed from
    // the hub later must leave this list too, as Enter walks it without a null test.
    for (const auto& entry : entries->Children()) FunctionGroup.push_back(entry.get());
  }
  _forPanel = engine::Templates::Load(kForgeTemplate, GetNode());
  // The forge panel is woken once here and then hidden; ShowForging later only activates it and
  // calls Show.
  if (auto* forge = _forPanel != nullptr ? _forPanel->GetComponent<ForgingPanel>() : nullptr) forge->Wake();
  TransformUtil::SetActive(_forPanel, false);
  TransformUtil::SetActive(_Main, true);
  Pending::NotBuiltYet("EnhanceManager.Wake");
  Pending::NotBuiltYet("SummonsManager.Wake");
  Pending::NotBuiltYet("UI_Intellengence.Wake");
}

void UI_Main::Enter() {
  GameMain* game = GameMain::Inst;
  if (game == nullptr) return;
  game->ShowUISingle(UIMember::UI_Main);
  if (FunctionPanel::Inst != nullptr) {
    FunctionPanel::Inst->UpdateStates();
    FunctionPanel::Inst->ShowBossButton(false);
  }
  // These two entries appear by the same strict comparison with which GoEnhance and GoIntellengent
  // refuse a tap, so a limit itself is still locked. Change both places together.
  TransformUtil::SetActive(Entry("GoEnhance"), StageLevel() > kEnhanceFromStage);
  TransformUtil::SetActive(Entry("GoIntellegent"), StageLevel() > kIntelligenceFromStage);
  bool night = GameMain::GetTimeSet();
  // By day the sprites are set back to white, since the same nodes may still carry the night tint
  // of an earlier visit.
  const engine::Color tint = night ? Night : kWhite;
  for (engine::Node* group : FunctionGroup) {
    TransformUtil::PlayerTweener(group->Find("Title"));
    engine::Node* sprite = group->Find("Sprite");
    if (auto* widget = sprite != nullptr ? sprite->GetComponent<engine::Sprite>() : nullptr) widget->SetColor(tint);
  }
  SetEntryTitle("GoEnhance", kEnhanceTitleText);
  SetEntryTitle("GoIntellegent", kIntelligenceTitleText);
  SetEntryTitle("Forging", kForgingTitleText);
  SetEntryTitle("Formula", kFormulaTitleText);
  SetEntryTitle("Storage", kStorageTitleText);
  // The icon follows HasNewMail as it stands now. CheckHasMail only sets the flag, so a reply that
  // arrives later shows at the next Enter.
  if (auto* mail = TransformUtil::FindChildComponent<engine::Sprite>(Entry("Mail"), "Sprite")) {
    mail->SetSpriteName(HasNewMail ? "mail_open" : "mail_close");
  }
  // The visitor is drawn anew at every Enter: a draw of 49 shows it, 50 hides it, even if it was
  // there on the visit before.
  TransformUtil::SetActive(Entry("Chicken"), engine::Random::Range(0, kVisitorDraw) < kVisitorChance);
  PlatSwitch(PlatformDefine::Main);
  // Dropping the back callback together with the button keeps an action left from another platform
  // from running in the hub.
  SetBackBt(false, nullptr);
  if (_Texture != nullptr) _Texture->SetColor(tint);
  if (PlatTitle != nullptr) PlatTitle->SetText(game->saveData.PlayerName + " " + Text(kTitleSuffixText));
  engine::Node* takeit = Entry("Takeit");
  // Hidden first, so that a visitor from an earlier visit does not stay when one of the conditions
  // below fails.
  TransformUtil::SetActive(takeit, false);
  const MissionSave* mission = game->MissionFlag.Find(kTakeitMission);
  // Find gives null for a mission without a record, so that is tested before its count is read. A
  // TakeitCount of 4 still allows the visitor, 5 does not.
  if (mission != nullptr && mission->CompeleteTimes > 0 && game->saveData.TakeitCount < kTakeitDailyGifts) {
    TransformUtil::SetActive(takeit, engine::Random::Range(0, kVisitorDraw) < kVisitorChance);
  }
}

void UI_Main::SetEntryTitle(std::string_view entry, uint32_t strID) const {
  engine::Node* node = Entry(entry);
  TransformUtil::SetLabel(node != nullptr ? node->Find("Title/text") : nullptr, Text(strID));
}

// Each platform is compared with the same value, so at most one is active. A new PlatformDefine
// value needs its own line here, or all three go dark.
void UI_Main::PlatSwitch(PlatformDefine p) {
  curPlat = p;
  TransformUtil::SetActive(_MainPlat, p == PlatformDefine::Main);
  TransformUtil::SetActive(_Intellengence, p == PlatformDefine::Intelligence);
  TransformUtil::SetActive(_Enhance, p == PlatformDefine::Enhance);
}

// Replaces any earlier callback; with none, a tap on the button merely hides it.
void UI_Main::SetBackBt(bool value, BackDel callback) {
  TransformUtil::SetActive(_backButton, value);
  backDel = std::move(callback);
}

void UI_Main::OnBackButtonClick() {
  // The callback is taken out and the button hidden before the call. A callback that itself calls
  // SetBackBt thus keeps its new button and action, which clearing afterwards would wipe out.
  BackDel callback = std::move(backDel);
  backDel = nullptr;
  TransformUtil::SetActive(_backButton, false);
  if (callback) callback();
  Click();
}

void UI_Main::HideTitleBar(bool hidden) const {
  // Title sits directly under TitleBar, so switching its parent hides the whole bar.
  if (PlatTitle != nullptr) TransformUtil::SetActive(PlatTitle->GetNode()->Parent(), !hidden);
}

void UI_Main::ShowForging() {
  TransformUtil::SetActive(_forPanel, true);
  if (ForgingPanel::Inst != nullptr) ForgingPanel::Inst->Show();
  Click();
  HideTitleBar(true);
}

void UI_Main::CloseForging() {
  TransformUtil::SetActive(_forPanel, false);
  ShowHud(true);
  Click();
  HideTitleBar(false);
}

void UI_Main::ShowFormulaPanel() {
  Pending::NotBuiltYet("FBookManager.Show");
  Click();
}

void UI_Main::ShowItem() {
  if (ItemManager::Inst != nullptr) {
    ItemManager& bag = *ItemManager::Inst;
    bag.ShowItem(bag.LastPage);
    // The callback looks the hub up through Inst instead of capturing this, because the bag may
    // keep it longer than the hub lives.
    bag.onItemClose = [] {
      if (Inst != nullptr) Inst->CloseItem();
    };
    bag.onItemClick = [](ItemUnit*) { Pending::NotBuiltYet("ItemManager.ShowHint"); };
    ShowHud(false);
    bag.ShowMask(true);
    bag.SetEquipPanel(true);
  }
  Click();
}

void UI_Main::CloseItem() {
  ShowHud(true);
  if (ItemManager::Inst != nullptr) {
    ItemManager::Inst->ShowMask(false);
    ItemManager::Inst->SetEquipPanel(false);
  }
}

void UI_Main::GoIntellengent() {
  if (StageLevel() <= kIntelligenceFromStage) {
    // The level in the message is written out here, so it has to be changed together with
    // kIntelligenceFromStage.
    MessageBox(WithLevel(kIntelligenceLockedText, "30"));
    return;
  }
  PlatSwitch(PlatformDefine::Intelligence);
  Pending::NotBuiltYet("UI_Intellengence.Enter");
  Click();
}

void UI_Main::GoEnhance() {
  if (StageLevel() <= kEnhanceFromStage) {
    MessageBox(WithLevel(kEnhanceLockedText, "70"));
    return;
  }
  PlatSwitch(PlatformDefine::Enhance);
  Pending::NotBuiltYet("UI_Enhance.Enter");
  Click();
}

void UI_Main::ClickPlatAB() {
  Click();
  TransformUtil::PlayerTweener(Child("PlatFormGroup/MainPlatform/Panel/Ability"));
  // These are the same four upgrades whose values GetPlatSuccedRate reads.
  if (CommonAbility::Inst != nullptr) CommonAbility::Inst->Show(kPlatformUpgrades, nullptr);
}

void UI_Main::ClickMail() {
  if (GameMain::Inst == nullptr) return;
  if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowLoadingFlower(true);
  engine::Node* mailbox = GameMain::Inst->LoadUIPrefab(UIMember::UI_Mail);
  if (mailbox == nullptr) {
    // Without a mailbox no mail is requested, so the loading sign has to come down here.
    if (UI_Common::Inst != nullptr) UI_Common::Inst->ShowLoadingFlower(false);
    return;
  }
  Pending::NotBuiltYet("UI_Mail.Wake");
  if (CorutineInstance::Inst != nullptr) {
    CorutineInstance::Inst->SendGetMail([](const std::string&) { Pending::NotBuiltYet("UI_Mail.ShowMail"); });
  }
}

// Turns the server's reply into HasNewMail. A reply under five characters, such as "-1", clears
// the flag, while a longer one that is not a JSON object is logged and leaves the flag as it was.
void UI_Main::CheckHasMail(const std::string& data) {
  if (data.size() < kMailReplyMin) {
    HasNewMail = false;
    return;
  }
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // test catches.
  nlohmann::json reply = nlohmann::json::parse(data, nullptr, false);
  if (reply.is_discarded() || !reply.is_object()) {
    engine::Log::Error("UI_Main: the mail reply is not a mail record");
    return;
  }
  auto mail = reply.find("mail");
  // An object with "mail":[] or without that key means no mail; one element in the array is enough
  // for true.
  HasNewMail = mail != reply.end() && mail->is_array() && !mail->empty();
}

void UI_Main::ShowDialogue(uint16_t group, std::function<void()> after) {
  // Until the dialogue box exists a visitor's dialogue ends as soon as it starts.
  Pending::NotBuiltYet("DialogueProcess.ShowDialogue");
  engine::Log::Info("UI_Main: visitor dialogue " + std::to_string(group));
  // The follow-up runs before this method returns, so a caller must finish whatever has to come
  // first before calling.
  if (after) after();
}

void UI_Main::ClickChicken() {
  int r = engine::Random::Range(0, 10);
  // The visitor disappears before its dialogue starts, so one appearance gives one dialogue.
  TransformUtil::SetActive(Entry("Chicken"), false);
  if (r == 0) {
    ShowDialogue(kChickenRareGroup, nullptr);
  } else if (r <= 4) {
    ShowDialogue(kChickenPlainGroup, nullptr);
  } else {
    ShowDialogue(kChickenTaxGroup, [] {
      if (Inst != nullptr) Inst->AfterTax();
    });
  }
}

void UI_Main::AfterTax() {
  GameMain* game = GameMain::Inst;
  if (game == nullptr) return;
  // Money of 1000 gives a tax of 50 and leaves 950. The message below states the 5% as fixed text,
  // so it must change along with kTaxRate.
  int64_t tax = CommonFunction::FloatToInt64(static_cast<float>(game->saveData.Money) * kTaxRate);
  game->saveData.Money -= tax;
  MessageBox("[FFFF00]Money -5%[-]");
  if (FunctionPanel::Inst != nullptr) {
    FunctionPanel::Inst->ShowAddMoney(-tax);
    FunctionPanel::Inst->UpdateStates();
  }
  if (ItemManager::Inst != nullptr) ItemManager::Inst->AddItem(ItemManager::CreateItem(kTaxGift, 1));
  // Saved last, so that the lost money and the gift are stored together.
  game->Save();
}

void UI_Main::ClickTakeit() {
  // The draw of 0 to 2 selects group 105, 106 or 107.
  auto group = static_cast<uint16_t>(kTakeitFirstGroup + engine::Random::Range(0, kTakeitGroups));
  ShowDialogue(group, [] {
    if (Inst != nullptr) Inst->AfterTakeit();
  });
}

void UI_Main::AfterTakeit() {
  Pending::NotBuiltYet("EffectProcess.ExcuteEffect");
  engine::Log::Info("UI_Main: visitor gift " + std::to_string(kTakeitGift));
  // Hiding the visitor ends this appearance, and the raised count is what Enter compares with the
  // daily limit.
  TransformUtil::SetActive(Entry("Takeit"), false);
  if (GameMain::Inst != nullptr) ++GameMain::Inst->saveData.TakeitCount;
}

float UI_Main::GetPlatSuccedRate() {
  GameMain* game = GameMain::Inst;
  if (game == nullptr) return 0.0f;
  // Read one by one: missing values are created in this order, and that order is saved.
  float bag = static_cast<float>(game->GetEffValue(10006).Value);
  float slots = static_cast<float>(game->GetEffValue(10007).Value);
  float batch = static_cast<float>(game->GetEffValue(10008).Value);
  float offline = static_cast<float>(game->GetEffValue(10010).Value);
  // The weights are about 1/96, 1/5, 1/20 and 1/24, so each upgrade adds 1 when its value reaches
  // 96, 5, 20 or 24, and the last factor takes the average of the four. A bag value of 48 alone
  // gives 0.5 * 0.25 = 0.125. Nothing limits the result, so larger values go above 1.
  return (bag * 0.010416667f + slots * 0.2f + batch * 0.05f + offline * 0.041666668f) * 0.25f;
}

void UI_Main::Register() {
  // Templates find the handlers by these strings, so a renamed method must keep its string or the
  // templates must change too.
  engine::Templates::RegisterComponent<UI_Main>("UI_Main", {
      {"OnBackButtonClick", &UI_Main::OnBackButtonClick},
      {"ShowForging", &UI_Main::ShowForging},
      {"ShowFormulaPanel", &UI_Main::ShowFormulaPanel},
      {"ShowItem", &UI_Main::ShowItem},
      {"GoIntellengent", &UI_Main::GoIntellengent},
      {"GoEnhance", &UI_Main::GoEnhance},
      {"ClickPlatAB", &UI_Main::ClickPlatAB},
      {"ClickMail", &UI_Main::ClickMail},
      {"ClickChicken", &UI_Main::ClickChicken},
      {"ClickTakeit", &UI_Main::ClickTakeit},
  });
  // The forge panel is registered along with the hub because Wake loads its template and looks for
  // this component on it.
  ForgingPanel::Register();
}
