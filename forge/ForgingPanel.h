// The forge screen: laying bag units into the material slots, recipe matching with its preview, loading a
// recipe into the slots, and the forge itself with its roll, rewards, records, result page and job bar.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EffectData.h"
#include "core/ForgingData.h"
#include "engine/Component.h"

namespace engine {
class Label;
class TweenSlider;
}  // namespace engine

struct ItemData;
class ForgingSlot;
class ItemUnit;

// The screen's children, found by path: "Title/Text", "FPanel" (the slot page with "Grid", "AddMsg",
// "MatText", "ResultItem" with "Name", "Pic" and "Requit", the buttons "FBt" and "BBt", and "Recent" with
// "Text" and the buttons "0" and "1", each with a "Pic") and "ResultPanel" (the result page).
class ForgingPanel : public engine::Component {
 public:
  ENGINE_COMPONENT(ForgingPanel)
  // A one-shot hook without arguments or result.
  using SimpleDelegate = std::function<void()>;

  // MergeItemID of a random forge (no recipe matched, at least three slots filled).
  static constexpr uint16_t kRandomForging = 0xFFFF;
  // The fewest filled slots that offer a random forge.
  static constexpr int kRandomMinMaterials = 3;

  // The single forge screen, published by Wake.
  static ForgingPanel* Inst;
  ~ForgingPanel() override;

  // Every slot under "FPanel/Grid" in child order, and the usable first F_SLOT_COUNT of them.
  std::vector<ForgingSlot*> allSlots;
  std::vector<ForgingSlot*> forgingSlot;
  // What the forge button does: 0 nothing, kRandomForging a random forge, else the matched recipe's id.
  uint16_t MergeItemID = 0;
  // Job levels gained by the last forge that the job bar has still to fill.
  uint8_t LevelUpStep = 0;
  // Hooks a tutorial sets; each runs once and is cleared.
  SimpleDelegate OnStartForging;
  SimpleDelegate OnCloseForgingResult;
  // The press-and-hold of the forge button.
  float b_PressTimer = 0;
  bool b_IsPress = false;
  engine::Node* _FPanel = nullptr;
  engine::Node* _RPanel = nullptr;
  engine::Node* slotsGrid = nullptr;
  engine::Label* AddMsg = nullptr;
  engine::Node* ResultItem = nullptr;
  engine::Node* FBt = nullptr;
  engine::Node* BBt = nullptr;
  std::array<engine::Node*, 2> RecentItem{};
  // Which of the two recent entries the next forge writes; not saved.
  int recentIndex = 0;
  // The all-zero recipe row, whose preview is the empty preview.
  ForgingData EmptyFdata;
  // The random forging result tables by average material level 1 to 4.
  std::vector<EffectData> RandonGroup_Lv1;
  std::vector<EffectData> RandonGroup_Lv2;
  std::vector<EffectData> RandonGroup_Lv3;
  std::vector<EffectData> RandonGroup_Lv4;
  // The filled usable slots by material type 0, 1 and 2, set by a random forge just before its draw.
  std::array<int, 3> RandomFRateMatType{};

  // The number of usable slots: the forging slot level + 3.
  int F_SLOT_COUNT() const;
  // The largest batch: the batch size level x 10 + 1.
  int F_BATCH_COUNT() const;

  // Sets the screen up once: finds its parts and slots and fetches the random forging tables.
  void Wake();
  // Opens the forge with empty slots over the bag window, which then lays units in and closes the forge.
  void Show();
  // Closes the forge, brings back the main screen's HUD and title bar, and releases every reserved unit.
  void Close();
  // A tap on a bag stack while the forge is open: lays one free unit into a slot and matches again.
  void OnItemClick(ItemUnit* stack);
  // A tap on the slot area: takes the unit of the tapped slot back out.
  void OnFSlotClick();
  // A recent-recipe button ("0" or "1"): loads that recipe into the slots.
  void ClickRecent(engine::Node* button);
  // Empties the slots and lays in the materials of a recipe from the bag.
  void LoadForging(uint16_t fid);
  // Matches the filled slots again and shows the preview; true when a recipe matched.
  bool CheckForging();
  // The recipe key of the filled usable slots: their item ids sorted ascending, joined without separator.
  std::string ParseFSlotHashKey() const;
  // The id of the first recipe in table order whose key equals key, or 0.
  uint16_t FindForgingItem(const std::string& key) const;
  // Whether enough usable slots are filled for a random forge.
  bool CheckRandomForging() const;
  // Shows the preview of a recipe (the all-zero row clears it).
  void SetResultItem(const ForgingData& row);
  // Shows the random forging preview.
  void SetResultItem();
  // The integer mean item level of the filled usable slots; 0 when none is filled.
  int GetRanForgingAvgLv() const;
  // The number of filled usable slots.
  int GetMatCount() const;
  // The filled usable slots counted by material type 0, 1 and 2.
  std::array<int, 3> GetMatTypes() const;
  // The random forging table of an average level (1, 2, 3; any other value the fourth).
  const std::vector<EffectData>& GetRandomForGroup(int lv) const;
  // Releases and empties every usable slot.
  void SlotBackAll();

  // The forge button: forges the matched recipe or at random, or says why not.
  void StartForging();
  // A forge by recipe succeeded: the new item, rewards, result page, records and save.
  void ShowForgingResult(const ForgingData& row);
  // A random forge succeeded with this result item: the new item, rewards, result page and records.
  void ShowForgingResult(const ItemData& item);
  // Records count more of a made weapon or cooked dish and writes the result page's record line.
  void CheckForgingRecord(const ItemData& item, int count);
  // The job experience base of a result item level 0 to 4 (0, logged, beyond the table).
  static uint16_t GetForgingJobBaseExp(uint16_t lv);
  // The reputation of a result item level 0 to 4 (0, logged, beyond the table).
  static uint16_t GetForgingReputation(uint16_t lv);
  // Puts a recipe of a weapon or dish into the recent entries unless it is one already.
  void AddRecentItem(const ForgingData& row);
  // The job bar's finish: counts the level label up and fills the bar again while levels remain.
  void CheckLvUpFinish();
  // The result page's close button: back to the slot page, then the close hook.
  void CloseForgingResult();

  // A forge hidden by any path gives its reserved units back.
  void OnDisable() override;

  // Makes the screen and its slots known to templates, with the screen's button handlers.
  static void Register();

 private:
  // The child at a path below the screen; logged when missing.
  engine::Node* Child(std::string_view path) const;
  // Releases every filled slot's unit (the slots keep their icons).
  void ReleaseAll();
  // The filled usable slots.
  std::vector<ForgingSlot*> FilledSlots() const;
  // Whether a filled usable slot holds a worn or locked stack, or one that has left the bag (logged).
  bool SlotsHoldUnusable() const;
  // The index 0 to 3 of the random forging tables for an average level; false (logged) outside 1 to 4.
  static bool RandomLevelIndex(int avg, int& index);
  // The random forge behind the forge button.
  void RandomForging();
  // A failed roll: the red message, the empty preview, the bag redrawn and the failure sound.
  void ForgingFailed(const std::string& close);
  // What follows every forge by recipe, made or refused: the hold ends, the hook runs, save and upload.
  void ForgingTail();
  // The result page's parts shared by both kinds of success; returns the new stack as created.
  ItemUnit ShowResultItem(uint16_t itemID, const std::string& levelText, bool showStats);
  // Fills the job bar from before the gain, adds the experience and reputation and animates the levels.
  void JobBar(uint32_t exp, uint32_t rep);
  // Fills the job bar to the end while level-ups remain (one taken, the next step queued), else to the fill.
  void PlayJobBarStep(engine::TweenSlider& tween);
  // The recent entry i (0 when the saved list lacks it).
  uint16_t RecentEntry(size_t i) const;
  // Writes a recipe id into the recent entry at recentIndex and moves the index on.
  void WriteRecent(uint16_t id);
  // Sets the label at a path below a node.
  void SetLabel(engine::Node* parent, std::string_view path, const std::string& text) const;
};
