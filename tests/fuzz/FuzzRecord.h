// A record with every field kind, nested records and vectors, that the record fuzz targets read into.
#pragma once

#include "engine/Record.h"
#include "engine/RecordJson.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace fuzz {

struct Leaf {
  bool B = false;
  int8_t I8 = 0;
  uint16_t U16 = 0;
  int32_t I32 = 0;
  uint32_t U32 = 0;
  int64_t I64 = 0;
  uint64_t U64 = 0;
  float F = 0;
  double D = 0;
  std::string S;
  std::vector<uint8_t> Bytes;
  ENGINE_RECORD(B, I8, U16, I32, U32, I64, U64, F, D, S, Bytes)
};

struct Branch {
  Leaf Item;
  std::vector<Leaf> Items;
  ENGINE_RECORD(Item, Items)
};

struct Root {
  int16_t Id = 0;
  std::string Name;
  std::vector<bool> Flags;
  std::vector<std::string> Names;
  std::vector<float> Rates;
  std::vector<std::vector<int32_t>> Grid;
  Leaf Single;
  std::vector<Leaf> Leaves;
  std::vector<Branch> Branches;
  std::optional<Leaf> Maybe;
  ENGINE_RECORD(Id, Name, Flags, Names, Rates, Grid, Single, Leaves, Branches, Maybe)
};

// Whatever a reader accepted must write, read back and write again to the same text.
inline void CheckRoundTrip(const Root& record) {
  std::string written = engine::ToJson(record);
  Root again;
  std::string error;
  if (!engine::FromJson(written, again, &error) || engine::ToJson(again) != written) std::abort();
}

}  // namespace fuzz
