// The root controller: start-up, frame tick, main-scene build, panels and app hooks; and the run-time save store.
#include "core/GameMain.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "adventure/BuffManager.h"
#include "adventure/OfflineGet.h"
#include "adventure/UI_Adventure.h"
#include "adventure/UI_Map.h"
#include "core/BuildConfig.h"
#include "core/DataTableManager.h"
#include "core/SaveLoadData.h"
#include "core/UI_Common.h"
#include "engine/Clock.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/UiCamera.h"
#include "forge/ItemManager.h"
#include "online/AssetManager.h"
#include "online/CorutineInstance.h"
#include "online/RankingManager.h"
#include "online/UI_Login.h"
#include "presentation/FunctionPanel.h"
#include "presentation/SoundManager.h"
#include "presentation/UI_Main.h"
#include "progression/UI_Guild.h"
#include "progression/UI_Market.h"
#include "progression/UI_Quest.h"

// Runs the game from one controller: StartUp loads the save and wakes the overlay, sound and
// title, OnPlayerLogin then starts StartLoadUI, which builds the main screens over several frames,
// and Update ticks the play time, the Escape key and the buffs. The save lives in two forms, the
// arrays of saveData and the keyed collections used in play. LoadData fills the collections from
// the arrays, and Save copies them back before writing, so a change made only in such an array is
// overwritten. Pause, quit and a confirmed exit each save.
GameMain* GameMain::Inst = nullptr;
float GameMain::CacheDeltaTime = 0.0f;

namespace {
// Set by a confirmed exit; a new controller is a new run of the app.
bool quitRequested = false;
}  // namespace

namespace {

// Effect group of the ad shop, whose watch counts the daily reset clears.
constexpr uint8_t kAdShopGroup = 99;
// The character whose effect lifts the job-level cap.
constexpr uint8_t kHighJobCharacter = 7;

// Refills a keyed collection from a save array; a repeated key keeps its first record and is logged.
template <class Key, class Value, class KeyOf>
void Refill(OrderedMap<Key, Value>& collection, const std::vector<Value>& records, const char* name, KeyOf keyOf) {
  // Emptied first, so that a second load through ReStart does not mix the old run's records with
  // the new ones.
  collection.Clear();
  for (const Value& record : records) {
    const auto key = keyOf(record);
    if (!collection.TryAdd(key, record).second) {
      engine::Log::Warning(std::string("save repaired: repeated key in ") + name + ", later record dropped");
    }
  }
}

// The reverse of Refill: copies the values out in the collection's order; the keys are left out
// because Refill derives them from the records again.
template <class Key, class Value>
std::vector<Value> Records(const OrderedMap<Key, Value>& collection) {
  std::vector<Value> records;
  records.reserve(collection.Size());
  for (const auto& entry : collection) records.push_back(entry.value);
  return records;
}

// Adds without wrapping. A sum can overflow only when both operands have the same sign, so the
// sign of b alone tells which limit was passed.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  int32_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

// (1 / denominator) x numerator in floats; an empty set counts nothing rather than dividing by zero.
float Ratio(size_t numerator, size_t denominator) {
  if (denominator == 0) return 0.0f;
  return (1.0f / static_cast<float>(denominator)) * static_cast<float>(numerator);
}

// Limits a term from above only; a negative term passes through unchanged.
float Capped(float term) { return std::min(1.0f, term); }

}  // namespace

GameMain::GameMain()
    : playerUnit(saveData.playerAB),
      platform(PlatformFromName(build_config::kPlatform)),
      buildSymbol(std::string_view(build_config::kBuildSymbol) == "Debug" ? BuildSymbol::Debug : BuildSymbol::Release),
      Version(build_config::kVersion),
      BuildVersion(build_config::kBuildVersion) {
  Inst = this;
  quitRequested = false;
}

GameMain::~GameMain() {
  // Cleared only while it still points here, so that destroying an old controller does not unhook
  // a newer one.
  if (Inst == this) Inst = nullptr;
}

// Without a controller the caller gets a function-local object, so the reference is valid at any
// time, but what is written there belongs to no controller's save.
BattleSave& GameMain::battleSave() {
  static BattleSave detached;
  return Inst != nullptr ? Inst->saveData.battleSave : detached;
}

void GameMain::LoadData() {
  // A save under the SAVE_NAME_J key takes precedence; the other reader is used only while that
  // key is absent.
  if (engine::Prefs::HasKey(SaveLoadData::SAVE_NAME_J)) {
    engine::Log::Info("Json Save Data 轉換");
    saveData = SaveLoadData::LoadDataJ();
  } else {
    saveData = SaveLoadData::LoadData();
  }
  // The player unit and the collections are built from saveData, so both steps must follow the
  // load.
  playerUnit = PlayerUnit(saveData.playerAB);
  FillCollections();
}

// Rebuilds the collections from the save arrays. Each one filled here needs its counterpart in
// WriteCollections, or its changes in play never reach the saved arrays.
void GameMain::FillCollections() {
  ItemPack.Clear();
  for (const ItemAbility& ability : saveData.ItemPackAbility) {
    if (!ItemPack.TryAdd(ability.Uid, ItemUnit(ability)).second) {
      engine::Log::Warning("save repaired: repeated item uid " + std::to_string(ability.Uid) + ", later stack dropped");
    }
  }
  Refill(PetPack, saveData.PetAB, "PetAB", [](const PetAbility& r) { return r.ID; });
  Refill(MarketSaveData, saveData.MarketSaves, "MarketSaves", [](const MarketSave& r) { return r.slotIndex; });
  Refill(EffectValues, saveData.EffValues, "EffValues", [](const EffectValueSave& r) { return r.EffID; });
  Refill(FormulaSaves, saveData.FormulaSaves, "FormulaSaves", [](const FormulaStruct& r) { return r.ID; });
  Refill(Illus_Monster, saveData.Illus_Monsters, "Illus_Monsters", [](const FormulaStruct& r) { return r.ID; });
  Refill(Illus_Food, saveData.Illus_Foods, "Illus_Foods", [](const FormulaStruct& r) { return r.ID; });
  Refill(Illus_Equip, saveData.Illus_Equip, "Illus_Equip", [](const FormulaStruct& r) { return r.ID; });
  Refill(DevelopSaves, saveData.DevelopSaves, "DevelopSaves", [](const DevelopSave& r) { return r.Index; });
  Refill(FileDatas, saveData.Datas, "Datas", [](const UpdateFileInfo& r) { return r.FileName; });
  Refill(AssetDatas, saveData.AssetDatas, "AssetDatas", [](const UpdateFileInfo& r) { return r.FileName; });
  CharacterList.clear();
  for (uint8_t id : saveData.characterList) {
    // Drops repeated ids without a log line and keeps the order in which they first appear.
    if (std::find(CharacterList.begin(), CharacterList.end(), id) == CharacterList.end()) CharacterList.push_back(id);
  }
  Refill(MissionFlag, saveData.MissionFlag, "MissionFlag", [](const MissionSave& r) { return r.ID; });
}

// The collections are copied back first; otherwise the arrays would still hold the state of the
// last load or save.
std::string GameMain::Save() {
  WriteCollections();
  return SaveLoadData::SaveDataJ(saveData);
}

void GameMain::WriteCollections() {
  saveData.ItemPackAbility.clear();
  saveData.ItemPackAbility.reserve(ItemPack.Size());
  // Only the Ability record of a stack is saved; FillCollections builds the ItemUnit around it
  // again.
  for (const auto& entry : ItemPack) saveData.ItemPackAbility.push_back(entry.value.Ability);
  saveData.PetAB = Records(PetPack);
  saveData.MarketSaves = Records(MarketSaveData);
  saveData.EffValues = Records(EffectValues);
  saveData.FormulaSaves = Records(FormulaSaves);
  saveData.Illus_Monsters = Records(Illus_Monster);
  saveData.Illus_Foods = Records(Illus_Food);
  saveData.Illus_Equip = Records(Illus_Equip);
  saveData.DevelopSaves = Records(DevelopSaves);
  saveData.Datas = Records(FileDatas);
  saveData.AssetDatas = Records(AssetDatas);
  saveData.characterList = CharacterList;
  saveData.MissionFlag = Records(MissionFlag);
}

// Looks up the saved value and creates it on first use with the effect row's ParmB, or 0 when the
// row is missing. Even a plain read can therefore add a record, which the next Save writes.
EffectValueSave& GameMain::GetEffValue(uint16_t ID) {
  if (EffectValueSave* value = EffectValues.Find(ID)) return *value;
  engine::Log::Info("加入效果存檔 ID: " + std::to_string(ID));
  int32_t start = DataTableManager::GetEffDataData(ID).ParmB;
  return *EffectValues.TryAdd(ID, EffectValueSave(ID, start)).first;
}

// Creates the record on first use, like GetEffValue, so a call that ignores the result still makes
// sure that the mission has one.
MissionSave& GameMain::GetMissionSave(uint16_t ID) {
  if (MissionSave* state = MissionFlag.Find(ID)) return *state;
  engine::Log::Info("加入任務存檔 ID: " + std::to_string(ID));
  return *MissionFlag.TryAdd(ID, MissionSave(ID)).first;
}

// The first call for an id only adds the record and does not use counter. Later calls add counter
// to Amount, which stops at the 32-bit limits instead of wrapping.
void GameMain::CheckFormulaRecord(uint16_t id, int32_t counter) {
  auto [record, added] = FormulaSaves.TryAdd(id, FormulaStruct(id, true));
  if (!added) record->Amount = SaturatingAdd(record->Amount, counter);
}

void GameMain::UpdateDataInfo(const UpdateFileInfo& info) { FileDatas.Set(info.FileName, info); }

void GameMain::UpdateAssetDataInfo(const UpdateFileInfo& info) { AssetDatas.Set(info.FileName, info); }

int32_t GameMain::MaxJob() const {
  bool owned = std::find(CharacterList.begin(), CharacterList.end(), kHighJobCharacter) != CharacterList.end();
  return owned ? 140 : 110;
}

// Runs the daily reset once at least a full day lies between the stored stamp and today's. The
// stamp moves to today, so several days away cause one reset, not one per day.
void GameMain::ChechDayTick() {
  int64_t today = engine::Clock::TodayTicks();
  int64_t elapsed = 0;
  // A day stamp from a save can be any value; only one far in the past overflows, and that is a new day.
  bool overflow = __builtin_sub_overflow(today, saveData.DayCheckTicks, &elapsed);
  // With the clock set back, elapsed is negative and counts as less than a day, so nothing is
  // reset until today's ticks are a day past the stamp.
  if (!overflow && elapsed < engine::Clock::kTicksPerDay) return;
  engine::Log::Info("---重置時間---");
  saveData.DayCheckTicks = today;
  for (const auto& row : DataTableManager::GetEffectGroup(kAdShopGroup)) {
    // Uses Find rather than GetEffValue, so that rows without a saved count do not get a record
    // just to be cleared.
    if (EffectValueSave* value = EffectValues.Find(row.ID)) value->Value = 0;
  }
  saveData.TakeitCount = 0;
  saveData.Brimo_days = 0;
  saveData.Tarsk_days = 0;
}

// Averages thirteen progress terms. It is not a pure read: GetEffValue may add the record of
// effect 10009 on the first call.
float GameMain::GetSuccedRate() {
  size_t bookSize = 0;
  for (const auto& npc : DataTableManager::GetAllNpc()) {
    if (npc.UseByIllustration) ++bookSize;
  }
  size_t weapons = 0;
  for (const auto& item : DataTableManager::GetItemByType(1)) {
    // Items with State 0 always count towards the total, others only once they have a formula
    // record; an item outside State 0 thus raises the total only after it is obtained. The gear
    // loop below does the same with Illus_Equip.
    if (item.State == 0 || FormulaSaves.Contains(item.ID)) ++weapons;
  }
  size_t consumables = DataTableManager::GetItemByType(9).size();
  size_t gear = 0;
  for (const auto& item : DataTableManager::GetItemByType(2, 3)) {
    if (item.State == 0 || Illus_Equip.Contains(item.ID)) ++gear;
  }
  const PlayerAbility& hero = saveData.playerAB;
  // The donation level's term reads the value plus one, summed wide so that no stored value overflows.
  int64_t donation = static_cast<int64_t>(GetEffValue(10009).Value) + 1;

  // The factor is the inverse of the amount that fills the term: 100,000,000 money gives 1, and
  // 50,000,000 gives 0.5.
  float sum = Capped(static_cast<float>(saveData.Money) * 1e-8f);
  sum += Capped(Ratio(Illus_Monster.Size(), bookSize));
  sum += Ratio(FormulaSaves.Size(), weapons);
  sum += Capped(Ratio(FormulaSaves.Size(), consumables));
  // Full at level 200; level 50 gives 0.25.
  sum += Capped(static_cast<float>(hero.Lv) * 0.005f);
  // Full at job level 110, the cap MaxJob gives without the special character; levels above that
  // add nothing more.
  sum += Capped(static_cast<float>(hero.Job) * 0.009090909f);
  // Full with six characters; three give about 0.5.
  sum += Capped(static_cast<float>(CharacterList.size()) * 0.16666667f);
  // A stored value of 99 becomes 100 with the added one and fills the term.
  sum += Capped(static_cast<float>(donation) * 0.01f);
  sum += UI_Main::GetPlatSuccedRate();
  sum += Capped(Ratio(PetPack.Size(), bookSize));
  // Full at 20 rebirths.
  sum += Capped(static_cast<float>(saveData.RebornTimes) * 0.05f);
  // Full at a stage level of 400; 100 gives 0.25.
  sum += Capped(static_cast<float>(saveData.Record_StageLevel) * 0.0025f);
  sum += Capped(Ratio(Illus_Equip.Size(), gear));
  // The divisor is the number of terms added above and must change together with them.
  return sum / 13.0f;
}

// The thresholds are tested from the highest down, so the first match is the grade: 0.72 fails
// 0.95 and 0.9, passes 0.7 and gives "A". A value exactly on a threshold gets the better grade.
std::string GameMain::GetSuccedRateStr(float p) {
  if (p >= 0.95f) return "SS";
  if (p >= 0.9f) return "S";
  if (p >= 0.7f) return "A";
  if (p >= 0.5f) return "B";
  if (p >= 0.2f) return "C";
  if (p >= 0.05f) return "D";
  return "E";
}

namespace {

// String-table texts of the controller.
constexpr uint32_t kExitQuestionText = 906;
constexpr uint32_t kOfflineReminderText = 729;
// This text is not shown itself; GetTipsStr reads it as the first and last string id of the tips,
// separated by "/".
constexpr uint32_t kTipRangeText = 48001;
// The offline-hours upgrade; the reminder waits 30 minutes per level of it.
constexpr uint16_t kOfflineHoursEffect = 10010;
// Kept as 64-bit, so that the product with a 32-bit level cannot overflow before it is clamped.
constexpr int64_t kReminderMinutesPerLevel = 30;
// The tutorial event that follows the first entry into the adventure.
constexpr uint16_t kFirstAdventureMission = 2;
// Night for the music and the tint: from 17:00 up to 06:00.
constexpr int kNightFrom = 17;
// The first hour that is day again; the night runs over midnight.
constexpr int kNightUntil = 6;
// The seconds the adventure and the HUD show under the loading screen before it fades.
constexpr float kLoadingHoldSeconds = 2.0f;

std::string DateTimeText(int64_t ticks) {
  engine::LocalDateTime t = engine::Clock::FromTicks(ticks);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// Accepts a text only if, after trimming, all of it is one number in the unsigned 32-bit range: "
// 48002 " passes, while "48a", "-5" and an empty text fail. The upper bound lets GetTipsStr cast
// an id to uint32_t without loss.
bool ParseId(std::string_view text, int64_t& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && out >= 0 &&
         out <= std::numeric_limits<uint32_t>::max();
}

}  // namespace

// Passes a null node on as null, so the start-up routine simply skips the wake call of a screen
// that failed to load.
template <class T>
T* GameMain::ScreenOf(engine::Node* screen) {
  return screen != nullptr ? screen->GetComponent<T>() : nullptr;
}

void GameMain::Start() { StartUp(); }

void GameMain::ReStart() { StartUp(); }

// Shared by the first start and a restart, so each step here must bear being repeated.
void GameMain::StartUp() {
  Inst = this;
  if (GetNode() != nullptr) engine::Scene::KeepAcrossScenes(GetNode());
  if (_UIRoot != nullptr) engine::Scene::KeepAcrossScenes(_UIRoot);
  // Loaded before the overlay, sound and title wake, so that they find the loaded save and not the
  // previous or an empty one.
  LoadData();
  if (_common != nullptr) _common->Wake();
  // The sound player wakes with the first start-up only; a restart keeps the one it has.
  if (soundManager == nullptr && GetNode() != nullptr && GetNode()->ChildCount() > 0) {
    // Relies on CreateFirstScene making the sound node the controller's first child; another child
    // placed before it would leave soundManager null.
    soundManager = GetNode()->Child(0)->GetComponent<SoundManager>();
    if (soundManager != nullptr) soundManager->Wake();
  }
  if (_login != nullptr) _login->WakeLogin();
  engine::Log::Info("Player Name:" + saveData.PlayerName + "    UID:" + std::to_string(saveData.UID));
  // Zero means the save has no day stamp yet. Stamping it now keeps ChechDayTick from taking the
  // gap since tick zero as a passed day.
  if (saveData.DayCheckTicks == 0) {
    saveData.DayCheckTicks = engine::Clock::TodayTicks();
    engine::Log::Info("--Record DayCheckTicks--:" + DateTimeText(saveData.DayCheckTicks));
  }
  ItemManager::CheckItemCorrect();
}

void GameMain::Update() {
  CacheDeltaTime = engine::Time::DeltaTime();
  saveData.Record_Times += CacheDeltaTime;
  if (engine::Input::GetKeyDown(engine::Key::Escape)) {
    if (_common != nullptr) {
      _common->ShowConfirmWindow(DataTableManager::GetTableString(kExitQuestionText), [this] { ExitGame(); }, {});
    }
    // Saves as soon as Escape is pressed, whatever the player answers; ExitGame saves again,
    // because play goes on behind the question.
    Save();
  }
  // The flag is set in StartLoadUI once the HUD has woken, so no buff ticks while the title is
  // showing.
  if (StartUpdateBuff && BuffManager::Inst != nullptr) BuffManager::Inst->DoUpdate();
}

void GameMain::OnPlayerLogin() {
  if (loginStarted_) {
    engine::Log::Warning("OnPlayerLogin: the main scene is already built");
    return;
  }
  // Set before the routine starts, because building takes many frames and a second login in that
  // time must already be turned away.
  loginStarted_ = true;
  StartRoutine(StartLoadUI());
}

// Builds the main scene in steps: each screen is loaded, given a frame, and woken before the next
// one loads, which spreads the work over frames instead of one long stall. A screen that fails to
// load stays null and is skipped.
engine::Routine GameMain::StartLoadUI() {
  engine::Scene::LoadScene("Main");
  if (soundManager != nullptr) soundManager->PlayBGM(GetTimeSet() ? "bgm_004" : "bgm_003");
  // The HUD comes first, so that LoadUIPrefab can move it back above each panel loaded after it.
  _UI_Function = LoadUIPrefab(UIMember::UI_Functions);
  co_await engine::NextFrame();

  if (auto* hud = ScreenOf<FunctionPanel>(_UI_Function)) hud->Wake();
  StartUpdateBuff = true;
  _UI_Map = LoadUIPrefab(UIMember::UI_Map);
  co_await engine::NextFrame();

  if (auto* map = ScreenOf<UI_Map>(_UI_Map)) map->Wake();
  _UI_Quest = LoadUIPrefab(UIMember::UI_Quest);
  co_await engine::NextFrame();

  if (auto* quest = ScreenOf<UI_Quest>(_UI_Quest)) quest->Wake();
  _UI_Adventure = LoadUIPrefab(UIMember::UI_Adventure);
  co_await engine::NextFrame();

  // The adventure screen, loaded just before, gets no wake call here; it is entered after the
  // loading hold below.
  _UI_Main = LoadUIPrefab(UIMember::UI_Main);
  co_await engine::NextFrame();

  if (auto* main = ScreenOf<UI_Main>(_UI_Main)) main->Wake();
  _UI_Market = LoadUIPrefab(UIMember::UI_Market);
  co_await engine::NextFrame();

  if (auto* market = ScreenOf<UI_Market>(_UI_Market)) market->Wake();
  _UI_Guild = LoadUIPrefab(UIMember::UI_Guild);
  co_await engine::NextFrame();

  if (auto* guild = ScreenOf<UI_Guild>(_UI_Guild)) guild->Wake();
  RankingManager::SendData();
  // Comes after the last panel is loaded, because ShowUISingle can switch only panels that exist.
  ShowUISingle(UIMember::UI_Adventure);
  if (auto* hud = ScreenOf<FunctionPanel>(_UI_Function)) hud->ActiveFunctionPanel(true);
  co_await engine::Seconds(kLoadingHoldSeconds);

  if (_common != nullptr) _common->FadeOutLoading();
  if (UI_Adventure::Inst != nullptr) UI_Adventure::Inst->Enter();
  if (OfflineGet::Inst != nullptr) OfflineGet::Inst->Check();
  // Called only for its side effect of creating the record if it is missing.
  GetMissionSave(kFirstAdventureMission);
  CorutineInstance* server = CorutineInstance::Inst;
  if (server != nullptr) server->SendCheckAnnounce();
  ChechDayTick();
  if (server != nullptr) {
    server->SendInheritData(saveData.UID, {});
    server->SendGetMail([](const std::string& reply) {
      // Checked when the reply arrives, not when the request is sent, since the screen may be gone
      // by then.
      if (UI_Main::Inst != nullptr) UI_Main::Inst->CheckHasMail(reply);
    });
    server->SendDailyCheck(saveData.UID, {});
  }
}

// Loads a screen under the UI root and names its node after the member. Without a root, or for
// None or a member without a name, it logs an error and returns null.
engine::Node* GameMain::LoadUIPrefab(UIMember member) {
  std::string name(UIMemberName(member));
  if (_UIRoot == nullptr || name.empty() || member == UIMember::None) {
    engine::Log::Error("LoadUIPrefab: no screen " + std::to_string(static_cast<int32_t>(member)));
    return nullptr;
  }
  engine::Node* screen = engine::Templates::Load("UIPrefab/" + name, _UIRoot);
  if (screen != nullptr) screen->SetName(name);
  // The HUD lies over the main panels (the battle fills the screen) and the shared overlay over
  // everything: they stay the last two children, drawn last and hit first.
  if (_UI_Function != nullptr && _UI_Function->Parent() == _UIRoot) {
    _UI_Function->SetSiblingIndex(_UIRoot->ChildCount() - 1);
  }
  if (_common != nullptr && _common->GetNode()->Parent() == _UIRoot) {
    // Must follow the move of the HUD: with five children the HUD goes to index 4, then the
    // overlay takes 4 and the HUD ends at 3.
    _common->GetNode()->SetSiblingIndex(_UIRoot->ChildCount() - 1);
  }
  return screen;
}

// Shows the panel of one member and hides the other five. The HUD and the overlay are not in the
// list and keep their state; a member outside the list hides all six.
void GameMain::ShowUISingle(UIMember member) {
  CurrentUI = member;
  const std::pair<engine::Node*, UIMember> panels[] = {
      {_UI_Adventure, UIMember::UI_Adventure}, {_UI_Main, UIMember::UI_Main}, {_UI_Market, UIMember::UI_Market},
      {_UI_Guild, UIMember::UI_Guild},         {_UI_Map, UIMember::UI_Map},   {_UI_Quest, UIMember::UI_Quest},
  };
  for (const auto& [panel, shownFor] : panels) {
    if (panel != nullptr) panel->SetActive(shownFor == member);
  }
}

engine::Vec3 GameMain::GetUICamClickPos() { return engine::UiCamera::ScreenToWorld(engine::Input::MousePosition()); }

bool GameMain::GetTimeSet() {
  int hour = engine::Clock::Hour();
  // The two tests are joined by "or" because the span crosses midnight: 23 passes the first, 2 the
  // second, and 6 to 16 pass neither.
  return hour >= kNightFrom || hour < kNightUntil;
}

std::string GameMain::GetTipsStr() {
  std::string range = DataTableManager::GetTableString(kTipRangeText);
  size_t slash = range.find('/');
  int64_t first = 0;
  int64_t last = 0;
  // The missing slash is tested first, so the parts are cut only at a real position. The width
  // limit at the end keeps the difference plus one within int for the draw below.
  if (slash == std::string::npos || !ParseId(std::string_view(range).substr(0, slash), first) ||
      !ParseId(std::string_view(range).substr(slash + 1), last) || last < first ||
      last - first >= std::numeric_limits<int32_t>::max()) {
    engine::Log::Error("GetTipsStr: text 48001 is not a range of string ids: " + range);
    return "";
  }
  // For "48002/48010" the largest offset is 8, so Range is called with 0 and 9.
  int64_t id = first + engine::Random::Range(0, static_cast<int>(last - first) + 1);
  return DataTableManager::GetTableString(static_cast<uint32_t>(id));
}

// Does not end the process itself; it saves and raises the flag that QuitRequested reports.
void GameMain::ExitGame() {
  Save();
  quitRequested = true;
}

bool GameMain::QuitRequested() { return quitRequested; }

void GameMain::OnApplicationPause() {
  if (CorutineInstance::Inst != nullptr) {
    int64_t minutes = kReminderMinutesPerLevel * GetEffValue(kOfflineHoursEffect).Value;
    // Level 4 gives 120 minutes; a negative stored level gives 0, and a huge one stops at the
    // 32-bit limit instead of being cut by the cast.
    minutes = std::clamp<int64_t>(minutes, 0, std::numeric_limits<int32_t>::max());
    CorutineInstance::Inst->NotificationMessage("offline_get", DataTableManager::GetTableString(kOfflineReminderText),
                                                static_cast<int32_t>(minutes));
  }
  // A phone may end a paused app without another word, so the save is written now.
  Save();
}

void GameMain::OnApplicationResume() {
  // Runs the same offline check as after login, since a resumed app does not go through
  // StartLoadUI again.
  if (OfflineGet::Inst != nullptr) OfflineGet::Inst->Check();
}

void GameMain::OnApplicationQuit() { Save(); }

GameMain::D_Platform GameMain::PlatformFromName(std::string_view name) {
  // Compares against PlatformName, so the spellings live in one place; a new platform must be
  // added both to this list and to that switch.
  for (D_Platform p : {D_Platform::Unset, D_Platform::Android, D_Platform::Ios, D_Platform::Tervik, D_Platform::Brolla}) {
    if (name == PlatformName(p)) return p;
  }
  engine::Log::Error("unknown build target: " + std::string(name));
  return D_Platform::Unset;
}

const char* GameMain::PlatformName(D_Platform platform) {
  switch (platform) {
    case D_Platform::Unset: return "Unset";
    case D_Platform::Android: return "Android";
    case D_Platform::Ios: return "Ios";
    case D_Platform::Tervik: return "Tervik";
    case D_Platform::Brolla: return "Brolla";
  }
  // Reached only by a value that names no enumerator. Having no default case lets compilers warn
  // about a platform missing from the switch.
  return "Unset";
}

void GameMain::RegisterTypes() {
  UI_Common::Register();
  UI_Login::Register();
  SoundManager::Register();
  CorutineInstance::Register();
  AssetManager::Register();
  FunctionPanel::Register();
  UI_Map::Register();
  UI_Quest::Register();
  UI_Adventure::Register();
  UI_Main::Register();
  UI_Market::Register();
  UI_Guild::Register();
}

// Builds the nodes that exist before login and links the overlay and title to the controller.
// Returns null when either lacks its component, so the caller must check the result before
// starting the game.
GameMain* GameMain::CreateFirstScene(engine::Node& sceneRoot) {
  // Registration comes before any template is loaded or component looked up below.
  RegisterTypes();
  // Everything of the main scene lives under the kept UI root, so the scene itself adds nothing.
  if (!engine::Scene::HasBuilder("Main")) engine::Scene::RegisterBuilder("Main", [](engine::Node&) {});

  engine::Node* controller = engine::Node::Create("GameMain", &sceneRoot);
  // Must stay the controller's first child, because StartUp fetches the sound player from child 0.
  engine::Node::Create("SoundManager", controller)->AddComponent<SoundManager>();
  // The GameMain constructor sets Inst, so the controller can be reached from here on, though its
  // save is loaded only in StartUp.
  auto* game = controller->AddComponent<GameMain>();

  engine::Node* host = engine::Node::Create("CorutineInstance", &sceneRoot);
  host->AddComponent<CorutineInstance>();
  // This host and the asset node are kept here so that they outlast the load of "Main"; the
  // controller and the UI root are kept by StartUp.
  engine::Scene::KeepAcrossScenes(host);
  engine::Node* assets = engine::Node::Create("AssetManager", &sceneRoot);
  assets->AddComponent<AssetManager>();
  engine::Scene::KeepAcrossScenes(assets);

  engine::Node* uiRoot = engine::Node::Create("UI Root", &sceneRoot);
  float scale = engine::UiCamera::kUiRootScale;
  uiRoot->SetLocalScale({scale, scale, scale});
  game->_UIRoot = uiRoot;
  engine::Node* common = engine::Templates::Load("UIPrefab/UI_Common", uiRoot);
  engine::Node* login = engine::Templates::Load("UIPrefab/UI_Login", uiRoot);
  game->_common = common != nullptr ? common->GetComponent<UI_Common>() : nullptr;
  game->_login = login != nullptr ? login->GetComponent<UI_Login>() : nullptr;
  if (game->_common == nullptr || game->_login == nullptr) {
    engine::Log::Error("the first scene lacks its overlay or its title");
    return nullptr;
  }
  return game;
}
