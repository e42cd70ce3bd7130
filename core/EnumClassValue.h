// The record class name and table file name that belong to each table kind.
#pragma once

#include <string>
#include <string_view>

#include "core/EnumDataTables.h"

class EnumClassValue {
 public:
  EnumClassValue() = default;
  // Keeps the record class name and the file name lower-cased.
  EnumClassValue(std::string classType, std::string_view fileName);

  // The table's file name, lower case ("item"); empty for None.
  const std::string& FileName() const { return _fileName; }
  // The name of the table's record class ("ItemData"); empty for None.
  const std::string& ClassType() const { return _classType; }

  // The attribute of a table kind; false (output untouched) for a value that names no member.
  static bool Retrieve(EnumDataTables value, EnumClassValue& output);
  // The file name of a table kind, empty when it has none.
  static std::string GetFileName(EnumDataTables value);
  // The record class name of a table kind, empty when it has none.
  static std::string GetClassType(EnumDataTables value);
  // The member's name ("ItemData"), or its number in decimal for a value that names no member.
  static std::string MemberName(EnumDataTables value);
  // The table kind whose file name equals name exactly (case-sensitive); None for any other name.
  static EnumDataTables GetEnumDataTables(std::string_view name);

 private:
  std::string _fileName;
  std::string _classType;
};
