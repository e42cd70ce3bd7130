// The content update run shared by the title and the backup notice: which files are newer or missing, and their download.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/OrderedMap.h"
#include "engine/Routine.h"
#include "online/UpdateInfo.h"

namespace engine {
class Node;
}
class UI_Login;

// Table files land in the data folder as "<name>.bytes", bundles as AssetManager::BundlePath(name). Only
// names that are one of the twelve table names (tables) or plain bundle names (bundles) are ever turned into
// a path or an address; any other entry of the record is logged and skipped.
class ContentDownload {
 public:
  // What a run does with the record's entries, each list in the record's order.
  struct Plan {
    // Up to date and present on disk: loaded from the downloaded file.
    std::vector<UpdateFileInfo> localTables;
    // Newer on the server, or recorded but missing on disk: downloaded.
    std::vector<UpdateFileInfo> tables;
    std::vector<UpdateFileInfo> bundles;
  };
  // Where a run fetches from: the table folder and the bundle folder, each ending with "/".
  struct Sources {
    std::string tables;
    std::string bundles;
  };
  // Gives the title whose loaders take the tables, or nullptr once it is gone (the run then stops).
  using TitleSource = std::function<UI_Login*()>;

  // Compares the record's versions with the version record (a local version equal or higher is up to date).
  static Plan Decide(const UpdateInfo& info, const OrderedMap<std::string, UpdateFileInfo>& fileDatas,
                     const OrderedMap<std::string, UpdateFileInfo>& assetDatas);
  // Loads the up-to-date tables, then downloads every planned table and then every bundle, one at a time, showing
  // the count on the panel ("Text" label, "progress" slider); it does not save, hide the panel or the busy indicator.
  static engine::Routine Run(UpdateInfo info, Sources sources, engine::Node* panel, TitleSource title);

  // Whether a name is one of the twelve table file names.
  static bool IsTableName(std::string_view name);
  // The downloaded file of a table, relative to the data folder.
  static std::string TableFilePath(std::string_view name);
};
