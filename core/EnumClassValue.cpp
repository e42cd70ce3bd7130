// The record class name and table file name of each table kind.
#include "core/EnumClassValue.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Ties each table kind to its record class name and lower-case file name through one constant
// array, indexed by the kind's number. The lookups by kind go through Entry, which checks the
// range once and gives null outside it; each caller turns that null into its own fallback. The
// lookup by file name scans the same array the other way.
struct KindEntry {
  const char* member;
  const char* classType;
  const char* fileName;
};

// The order must follow the enum's numbers: EffectData is 12, so its entry stands at index 12. Too
// few entries would still compile and leave null pointers, from which no std::string can be built.
constexpr std::array<KindEntry, kEnumDataTablesCount> kKinds = {{
    {"None", "", ""},
    {"ItemData", "ItemData", "item"},
    {"StringData", "StringTableData", "string"},
    {"DialogueData", "DialogueData", "dialogue"},
    {"ForgingData", "ForgingData", "forging"},
    {"NpcData", "NpcData", "npc"},
    {"StageData", "StageData", "stage"},
    {"LevelData", "LevelData", "level"},
    {"MarketData", "MarketData", "market"},
    {"MissionData", "MissionData", "mission"},
    {"PlatformData", "PlatformData", "platform"},
    {"MapData", "MapData", "map"},
    {"EffectData", "EffectData", "effects"},
}};

const KindEntry* Entry(EnumDataTables value) {
  int index = static_cast<int>(value);
  if (index < 0 || index >= kEnumDataTablesCount) return nullptr;
  return &kKinds[index];
}

}  // namespace

std::string EnumClassValue::MemberName(EnumDataTables value) {
  const KindEntry* entry = Entry(value);
  return entry ? entry->member : std::to_string(static_cast<int>(value));
}

EnumClassValue::EnumClassValue(std::string classType, std::string_view fileName)
    : _fileName(fileName), _classType(std::move(classType)) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(_fileName.begin(), _fileName.end(), _fileName.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

bool EnumClassValue::Retrieve(EnumDataTables value, EnumClassValue& output) {
  const KindEntry* entry = Entry(value);
  if (!entry) return false;
  output = EnumClassValue(entry->classType, entry->fileName);
  return true;
}

std::string EnumClassValue::GetFileName(EnumDataTables value) {
  const KindEntry* entry = Entry(value);
  return entry ? entry->fileName : "";
}

std::string EnumClassValue::GetClassType(EnumDataTables value) {
  const KindEntry* entry = Entry(value);
  return entry ? entry->classType : "";
}

EnumDataTables EnumClassValue::GetEnumDataTables(std::string_view name) {
  // Starts past None; an empty name matches no entry and ends as None as well.
  for (int i = 1; i < kEnumDataTablesCount; ++i) {
    if (name == kKinds[i].fileName) return static_cast<EnumDataTables>(i);
  }
  return EnumDataTables::None;
}
