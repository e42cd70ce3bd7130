// The root controller: start-up, the frame tick, the main-scene build and panels, app hooks, and the save store.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "adventure/PetAbility.h"
#include "core/EffectData.h"
#include "core/OrderedMap.h"
#include "core/PlayerSaveData.h"
#include "core/PlayerUnit.h"
#include "core/UIMember.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Vector.h"
#include "forge/ItemUnit.h"

class SoundManager;
class UI_Common;
class UI_Login;

class GameMain : public engine::Component {
 public:
  // The build target.
  enum class D_Platform : int32_t { Unset = 0, Android = 1, Ios = 2, Tervik = 3, Brolla = 4 };
  // The build kind.
  enum class BuildSymbol : int32_t { Debug = 0, Release = 1 };

  // The single controller, published on creation and cleared when it is destroyed.
  static GameMain* Inst;

  GameMain();
  ~GameMain() override;
  GameMain(const GameMain&) = delete;
  GameMain& operator=(const GameMain&) = delete;

  PlayerSaveData saveData;
  PlayerUnit playerUnit;

  // The run-time collections; between a load and the next save they, not the save's arrays, are the truth.
  OrderedMap<uint64_t, ItemUnit> ItemPack;
  OrderedMap<uint16_t, PetAbility> PetPack;
  OrderedMap<uint8_t, MarketSave> MarketSaveData;
  OrderedMap<uint16_t, EffectValueSave> EffectValues;
  OrderedMap<uint16_t, MissionSave> MissionFlag;
  OrderedMap<uint16_t, FormulaStruct> FormulaSaves;
  OrderedMap<uint16_t, FormulaStruct> Illus_Monster;
  OrderedMap<uint16_t, FormulaStruct> Illus_Food;
  OrderedMap<uint16_t, FormulaStruct> Illus_Equip;
  OrderedMap<uint8_t, DevelopSave> DevelopSaves;
  OrderedMap<std::string, UpdateFileInfo> FileDatas;
  OrderedMap<std::string, UpdateFileInfo> AssetDatas;
  std::vector<uint8_t> CharacterList;
  // The stage-reward effect rows, filled when the tables have loaded; not saved.
  std::vector<EffectData> StageRewardGroup;

  // The current frame's duration in seconds, stored by the frame tick; every per-frame timer reads it.
  static float CacheDeltaTime;

  // The UI root under which every screen is created; kept across scene loads.
  engine::Node* _UIRoot = nullptr;
  // The screen that ShowUISingle last selected.
  UIMember CurrentUI = UIMember::None;
  // The tutorial-event panel.
  engine::Node* _UI_Missions = nullptr;
  // The main scene's screens, empty until the main-scene build creates them.
  engine::Node* _UI_Adventure = nullptr;
  engine::Node* _UI_Main = nullptr;
  engine::Node* _UI_Market = nullptr;
  engine::Node* _UI_Guild = nullptr;
  engine::Node* _UI_Function = nullptr;
  engine::Node* _UI_Map = nullptr;
  engine::Node* _UI_Quest = nullptr;
  // The sound player, found at start-up on the controller's first child.
  SoundManager* soundManager = nullptr;
  // The build settings.
  D_Platform platform = D_Platform::Android;
  BuildSymbol buildSymbol = BuildSymbol::Release;
  std::string Version;
  int32_t BuildVersion = 0;
  // Set once the HUD has been woken during the main-scene build; the tick then advances the buffs.
  bool StartUpdateBuff = false;
  // The title and the shared overlay.
  UI_Login* _login = nullptr;
  UI_Common* _common = nullptr;

  const char* TypeName() const override { return "GameMain"; }
  // Runs the start-up sequence when the controller starts with the first scene.
  void Start() override;
  // The frame tick: frame time, play time, the back key and the buffs.
  void Update() override;
  // Runs the start-up sequence again after a new save was stored (the wakes run only once).
  void ReStart();
  // Starts the main-scene build, one step per frame; called once per run by the title's start button.
  void OnPlayerLogin();
  // Creates the member's screen template under the UI root, named after the member; nullptr (logged) when missing.
  engine::Node* LoadUIPrefab(UIMember member);
  // Records the member as the current screen and shows exactly the main panel that matches it (None: all hidden).
  void ShowUISingle(UIMember member);
  // The pointer position in world coordinates of the UI camera.
  static engine::Vec3 GetUICamClickPos();
  // Whether it is night by the local clock: from 17:00 and before 06:00.
  static bool GetTimeSet();
  // A random loading tip from the range of string ids that text 48001 names as "first/last".
  static std::string GetTipsStr();
  // Writes the save and asks the app to quit.
  void ExitGame();
  // The app goes to the background: the reminder is requested and the save written.
  void OnApplicationPause();
  // The app returns from the background: the offline earnings are checked again.
  void OnApplicationResume();
  // The app is closing: the save is written.
  void OnApplicationQuit();
  // Whether ExitGame asked the app to quit.
  static bool QuitRequested();

  // The build target named by a build setting ("Android"); Unset (logged) for an unknown name.
  static D_Platform PlatformFromName(std::string_view name);
  // The name of a build target, as the title shows it and the ranking record sends it.
  static const char* PlatformName(D_Platform platform);
  // Makes every game class that templates use known to them, with its button handlers.
  static void RegisterTypes();
  // Builds the first scene under the scene root: the controller with its sound player, the request host, the
  // asset manager and the UI root holding the overlay and the title; returns the controller (nullptr when a
  // template is missing).
  static GameMain* CreateFirstScene(engine::Node& sceneRoot);

  // The saved adventure state of the running controller (a default record while there is none).
  static BattleSave& battleSave();

  // Reads the save from the store, rebuilds the hero over it and refills every collection from its arrays.
  void LoadData();
  // Copies every collection back into the save's arrays, stores and commits the save, and returns its JSON text.
  std::string Save();

  // The value record of an effect id, created from the effect row's ParmB when missing.
  EffectValueSave& GetEffValue(uint16_t ID);
  // The state of a mission id, created open when missing.
  MissionSave& GetMissionSave(uint16_t ID);
  // Records a recipe made: a new id with an amount of 1, or a known id's amount raised by counter.
  void CheckFormulaRecord(uint16_t id, int32_t counter);
  // Puts a downloaded table's version in, replacing the entry of the same file name.
  void UpdateDataInfo(const UpdateFileInfo& info);
  // Puts a downloaded bundle's version in, replacing the entry of the same file name.
  void UpdateAssetDataInfo(const UpdateFileInfo& info);
  // The highest job level the hero can reach: 140 with character 7 owned, else 110.
  int32_t MaxJob() const;

  // Once a new local day has begun, clears the per-day counters and moves the day stamp to today's midnight.
  void ChechDayTick();
  // The evaluation score, 0 and up: the mean of thirteen progress terms.
  float GetSuccedRate();
  // The grade of an evaluation score, "SS" down to "E".
  static std::string GetSuccedRateStr(float p);

 private:
  // The start-up sequence shared by Start and ReStart.
  void StartUp();
  // The main-scene build, one step per frame.
  engine::Routine StartLoadUI();
  // Finds the screen's component on a created screen object (nullptr when it is missing).
  template <class T>
  static T* ScreenOf(engine::Node* screen);
  void FillCollections();
  void WriteCollections();

  bool loginStarted_ = false;
};
