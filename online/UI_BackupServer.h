// The backup notice: shown when the game server is down and the backup host is on; it runs the content update from there.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "online/AnnounceInfo.h"
#include "online/UpdateInfo.h"

namespace engine {
class Node;
}

class UI_BackupServer : public engine::Component {
 public:
  ENGINE_COMPONENT(UI_BackupServer)

  // The notice text label, the progress panel and the close button.
  engine::Node* _content = nullptr;
  engine::Node* _download = nullptr;
  engine::Node* _close = nullptr;

  // Finds the notice's child objects.
  void Awake() override;
  // A run cut short by the notice's end does not leave the busy indicator spinning.
  void OnDestroy() override;

  // Shows the backup announcement and fetches the backup update record; without a record the notice removes itself.
  void Show(const std::optional<AnnounceInfo>& info);
  // Fetches the backup update record again (a button); ignored while a run is under way.
  void SendCheckUpdateInfo();
  // Removes the notice.
  void Close();
  // The backup host's bundle folder, ending with "/".
  static std::string GetAssetBundleWWWPath();

  // Makes the class known to templates, with its button handlers.
  static void Register();

 private:
  engine::Routine CheckUpdateInfo();
  engine::Routine WaitingLoading(UpdateInfo updateInfo);

  bool runActive_ = false;
};
