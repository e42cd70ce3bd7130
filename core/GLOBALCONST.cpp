// The data-folder constants, set on first use.
#include "core/GLOBALCONST.h"

#include "engine/DataFolder.h"

const std::string& GLOBALCONST::DIR_DATA_ROOT() {
  static const std::string root = engine::DataFolder::Root() + "/";
  return root;
}

const std::string& GLOBALCONST::DIR_DATA_JSON() {
  static const std::string json = DIR_DATA_ROOT() + "JSON/";
  return json;
}
