// Fills a served folder from the build: enciphered tables, packed bundles, announcement records, the update record.
#pragma once

#include "tools/game-server/ServerOptions.h"

namespace gameserver {

class RootPreparer {
 public:
  // The twelve table files the game downloads, by name without extension.
  static constexpr const char* kTables[] = {"item",  "string",  "dialogue", "forging", "npc", "stage",
                                            "level", "market",  "mission",  "platform", "map", "effects"};
  // Announcement folders: the five languages and the one build target with its own board.
  static constexpr const char* kAnnounceFolders[] = {"Tw", "Jp", "En", "Cn", "Kn", "Tk"};

  // Copies <assets>/json/<table>.bytes into the table folder ("JsonAes2", or "JsonAes" for the backup host) and
  // every file of the bundle folder into "AssetBundlesLZMA_Android"; writes "update_info.xml" listing what was
  // copied (a file keeps its version while unchanged and goes up by one when it changes; the record's other
  // fields keep their stored values); adds an announcement record that shows nothing to each language folder
  // that has none, the "Texture" folder and, for the backup host, the "flag" file reading "1" when missing.
  // Missing inputs are skipped with a message. False (logged) when a file cannot be written.
  static bool Prepare(const ServerOptions& options);
};

}  // namespace gameserver
