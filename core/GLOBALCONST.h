// Constants of layers, sizes, fractions, file names, extensions and folders that the game keeps for its tools.
#pragma once

#include <string>

class GLOBALCONST {
 public:
  static constexpr int UI_LAYER = 9;
  static constexpr int UI_DEFAULT_WIDTH = 960;
  static constexpr int UI_DEFAULT_HEIGHT = 1240;
  static constexpr float CONN_WAIT_SECOND = 5.0f;
  static constexpr int IP_VERSION_NUM = 13;

  static constexpr float VALUE_TENTH = 0.1f;
  static constexpr float VALUE_HUNDREDTH = 0.01f;
  static constexpr float VALUE_THOUSANDTH = 0.001f;
  static constexpr float VALUE_TENTHOUSANDTH = 0.0001f;

  // Language numbers of an older scheme; they do not match the save's language index.
  static constexpr int LANG_JP = 0;
  static constexpr int LANG_EN = 1;

  class DataTableFileName {
   public:
    static constexpr const char* Item = "item";
    static constexpr const char* String = "string";
    static constexpr const char* Dialogue = "dialogue";
    static constexpr const char* Forging = "forging";
    static constexpr const char* Npc = "npc";
    static constexpr const char* Stage = "stage";
    static constexpr const char* Level = "level";
    static constexpr const char* Market = "market";
    static constexpr const char* Mission = "mission";
    static constexpr const char* Platform = "platform";
    static constexpr const char* Map = "map";
    static constexpr const char* Effects = "effects";
  };

  class SceneID {
   public:
    static constexpr int Empty = 1;
  };

  static constexpr const char* EXT_JSON = ".json";
  static constexpr const char* EXT_BYTES = ".bytes";
  static constexpr const char* EXT_ASSET = ".asset";
  static constexpr const char* EXT_XML = ".xml";
  static constexpr const char* EXT_BUNDLE = ".bundle";
  static constexpr const char* FILE_PREFIX = "file:///";

  static constexpr const char* PATH_JSON = "json/";
  static constexpr const char* PATH_XML = "xml/";
  static constexpr const char* PATH_WEAPON_ATLAS = "Atlas/weapon/WP_";
  static constexpr const char* PATH_DUNGEONS = "Atlas/Dungeons/";
  static constexpr const char* PATH_PARTICLE = "Particle/";

  static constexpr const char* FILE_HOST_LIST = "filehostlist";
  static constexpr const char* FILE_UPDATE_INFO = "update_info";
  static constexpr const char* FILE_MOVIE = "moviefile";

  // The local test server of the tools; no host of the game.
  static constexpr const char* TEST_SERVER_ROOT = "http://127.0.0.1:8080/";
  static constexpr const char* TEST_FILE_HOST_LIST = "http://127.0.0.1:8080/filehostlist.xml";
  static constexpr const char* TEST_UPDATE_INFO = "http://127.0.0.1:8080/update_info.xml";
  static constexpr const char* TEST_BUNDLE_FOLDER = "http://127.0.0.1:8080/Bundles/";

  static constexpr const char* EDITOR_BUNDLE_OUTPUT = "BundleOutput";
  static constexpr const char* EDITOR_TABLE_OUTPUT = "TableOutput";

  // The persistent data folder followed by "/".
  static const std::string& DIR_DATA_ROOT();
  // The persistent data folder followed by "/JSON/".
  static const std::string& DIR_DATA_JSON();
};
