// The served folder's layout, kept in step with the build; edits to the records' other fields survive a rerun.
#include "tools/game-server/RootPreparer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace gameserver {

namespace fs = std::filesystem;

namespace {

// Mirrors the build's tables and bundles into a served folder and keeps a versioned record of
// them. Prepare loads the stored update record first, since its versions decide the numbers of the
// new copies. The two copy steps look each file up by name, write what changed and collect Copied
// entries, from which UpdateRecord builds the next record along with the stored fields. The record
// is written after the files it lists. A failed file is logged and turns the result false, but the
// remaining steps still run.
struct Copied {
  std::string name;
  int version = 1;
};

// An empty file gives an empty string, while nothing means that it could not be opened or read.
// CopyVersioned treats nothing as an error for the source, but as "not served yet" for the copy.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return bytes;
}

// Writes by temporary file and rename, so that a server reading the folder never sees half a file.
bool WriteFile(const fs::path& path, std::string_view bytes) {
  std::error_code error;
  // The error is not tested here: if the folder could not be made, the open below fails and the
  // flush test reports it.
  fs::create_directories(path.parent_path(), error);
  const fs::path temporary = path.string() + ".tmp";
  {
    // The inner block closes the stream before the rename. The temporary file lies in the target's
    // own folder, so the rename stays within one file system.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes out the buffered bytes, so that a full disk shows up here and the old file stays in
    // place. A failed open or write ends here too.
    if (!file.flush()) {
      engine::Log::Error("game-server: cannot write " + temporary.string());
      return false;
    }
  }
  fs::rename(temporary, path, error);
  if (error) {
    engine::Log::Error("game-server: cannot write " + path.string() + ": " + error.message());
    return false;
  }
  return true;
}

// The versions that the current update record lists, by list name and file name.
std::map<std::string, std::map<std::string, int>> ListedVersions(const pugi::xml_document& record) {
  std::map<std::string, std::map<std::string, int>> versions;
  for (const char* list : {"Datas", "AssetDatas"}) {
    // Missing nodes in pugixml are empty handles, so a record without these elements gives an
    // empty result. When a name is listed twice, the later entry wins.
    for (const pugi::xml_node entry : record.child("UpdateInfo").child(list).children("UpdateFileInfo")) {
      versions[list][entry.child_value("FileName")] = entry.child("VersionNum").text().as_int(1);
    }
  }
  return versions;
}

// Copies one file; its version stays while the served copy is the same and goes up by one when it changes.
std::optional<Copied> CopyVersioned(const fs::path& from, const fs::path& to, std::string name,
                                    const std::map<std::string, int>& listed) {
  const auto bytes = ReadFile(from);
  if (!bytes) {
    engine::Log::Error("game-server: cannot read " + from.string());
    return std::nullopt;
  }
  const auto known = listed.find(name);
  // With 3 listed, an identical served copy stays at 3 and is not rewritten, while a changed or
  // missing one becomes 4. A name that is not listed starts at 1 and is written even if the same
  // bytes are already there.
  int version = known == listed.end() ? 1 : known->second;
  const auto served = ReadFile(to);
  if (served && known != listed.end() && *served == *bytes) return Copied{std::move(name), version};
  // A negative listed number counts as 0, so -5 is followed by 1.
  if (known != listed.end()) version = std::max(version, 0) + 1;
  if (!WriteFile(to, *bytes)) return std::nullopt;
  return Copied{std::move(name), version};
}

bool CopyTables(const ServerOptions& options, const fs::path& folder, const std::map<std::string, int>& listed,
                std::vector<Copied>& copied) {
  bool ok = true;
  for (const char* table : RootPreparer::kTables) {
    const fs::path from = fs::path(options.assets) / "json" / (std::string(table) + ".bytes");
    std::error_code error;
    // A table that has not been built yet is no failure; it is left out of the copies and so out
    // of the new record.
    if (!fs::is_regular_file(from, error)) {
      engine::Log::Info("game-server: no table file " + from.string() + " yet; skipped");
      continue;
    }
    // The record names the table without its extension while the copy keeps it: "item" is listed
    // for "item.bytes".
    const auto entry = CopyVersioned(from, folder / from.filename(), table, listed);
    if (entry) copied.push_back(*entry);
    // The result is folded in after the copy, so one failure does not keep the later tables from
    // being copied.
    ok = ok && entry.has_value();
  }
  return ok;
}

bool CopyBundles(const ServerOptions& options, const fs::path& folder, const std::map<std::string, int>& listed,
                 std::vector<Copied>& copied) {
  std::error_code error;
  if (!fs::is_directory(options.bundles, error)) {
    engine::Log::Info("game-server: no bundle folder " + options.bundles + " yet; skipped");
    return true;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(options.bundles, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting gives the record the same order on every run over the
  // same files.
  std::sort(files.begin(), files.end());
  bool ok = true;
  for (const fs::path& from : files) {
    // The stem drops just the last extension, so "a.b.c" is listed as "a.b".
    const auto entry = CopyVersioned(from, folder / from.filename(), from.stem().string(), listed);
    if (entry) copied.push_back(*entry);
    ok = ok && entry.has_value();
  }
  return ok;
}

void AppendList(pugi::xml_node record, const char* list, const std::vector<Copied>& copied) {
  // An xml_node is a handle, so appending through this by-value parameter changes the caller's
  // document. Without entries the empty list element is still written.
  pugi::xml_node node = record.append_child(list);
  for (const Copied& entry : copied) {
    pugi::xml_node file = node.append_child("UpdateFileInfo");
    file.append_child("FileName").text().set(entry.name.c_str());
    file.append_child("VersionNum").text().set(entry.version);
  }
}

std::string UpdateRecord(const pugi::xml_document& stored, int buildVersion, const std::vector<Copied>& tables,
                         const std::vector<Copied>& bundles) {
  // The build number is a starting value for both platforms; once a record stores its own, that
  // one is kept.
  const std::string build = std::to_string(buildVersion);
  // The record's fields in order, with the values a new record starts with.
  const std::pair<const char*, std::string> fields[] = {
      {"Android_Build_Version", build}, {"Android_Flag", "false"}, {"Android_Url", ""},
      {"Android_Url_Jp", ""},           {"Android_Url_En", ""},    {"Android_Url_Cn", ""},
      {"Ios_Build_Version", build},     {"Ios_Flag", "false"},     {"Ios_Url", ""},
      {"Ios_Url_Jp", ""},               {"Ios_Url_En", ""},        {"Ios_Url_Cn", ""},
      {"UseServerData", "true"},        {"Div", "0"},              {"Dia", "0"},
  };
  pugi::xml_document document;
  pugi::xml_node record = document.append_child("UpdateInfo");
  const pugi::xml_node old = stored.child("UpdateInfo");
  for (const auto& [name, initial] : fields) {
    // Looks for the element and not its text, so a field that was deliberately emptied stays empty
    // and does not fall back to the initial value. Elements outside this table and the two lists
    // are not carried over.
    const pugi::xml_node kept = old.child(name);
    record.append_child(name).text().set(kept ? kept.child_value() : initial.c_str());
  }
  AppendList(record, "Datas", tables);
  AppendList(record, "AssetDatas", bundles);
  std::ostringstream text;
  document.save(text, "  ");
  return text.str();
}

constexpr std::string_view kQuietAnnouncement =
    "<?xml version=\"1.0\"?>\n<AnnounceInfo>\n  <Flag>false</Flag>\n  <Parm>0</Parm>\n  <Content></Content>\n"
    "  <Url_Ios></Url_Ios>\n  <Url_Android></Url_Android>\n</AnnounceInfo>\n";

bool WriteWhenMissing(const fs::path& path, std::string_view text) {
  std::error_code error;
  // An existing file counts as success and is left as it is, so edited announcements and flags
  // survive a rerun.
  return fs::exists(path, error) || WriteFile(path, text);
}

}  // namespace

bool RootPreparer::Prepare(const ServerOptions& options) {
  const fs::path root = options.root;
  std::error_code error;
  // Creates the root along with "Texture". Everything below is written under the root, so this
  // failure ends the run at once.
  fs::create_directories(root / "Texture", error);
  if (error) {
    engine::Log::Error("game-server: cannot create " + root.string() + ": " + error.message());
    return false;
  }
  pugi::xml_document stored;
  // On a first run there is no record; stored then stays empty, so files start at version 1 and
  // fields at their initial values.
  if (const auto text = ReadFile(root / "update_info.xml")) stored.load_buffer(text->data(), text->size());
  // Not const, because operator[] below adds an empty list when the record had none.
  auto listed = ListedVersions(stored);

  std::vector<Copied> tables;
  std::vector<Copied> bundles;
  bool ok = CopyTables(options, root / (options.backup ? "JsonAes" : "JsonAes2"), listed["Datas"], tables);
  // The call stands left of "&& ok", so that it runs even after an earlier failure; the lines
  // below follow the same pattern.
  ok = CopyBundles(options, root / "AssetBundlesLZMA_Android", listed["AssetDatas"], bundles) && ok;
  ok = WriteFile(root / "update_info.xml", UpdateRecord(stored, options.buildVersion, tables, bundles)) && ok;
  for (const char* folder : kAnnounceFolders) {
    ok = WriteWhenMissing(root / "Announce" / folder / "Announce_info.xml", kQuietAnnouncement) && ok;
  }
  if (options.backup) ok = WriteWhenMissing(root / "flag", "1") && ok;
  engine::Log::Info("game-server: prepared " + root.string() + " with " + std::to_string(tables.size()) +
                    " tables and " + std::to_string(bundles.size()) + " bundles");
  return ok;
}

}  // namespace gameserver
