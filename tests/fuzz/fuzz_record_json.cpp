// Fuzzes reading JSON into a record; whatever is read must write and read back to the same text.
#include "engine/Log.h"
#include "engine/RecordJson.h"
#include "tests/fuzz/FuzzRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz::Root record;
  std::string error;
  if (!engine::FromJson(text, record, &error)) return 0;
  std::string written = engine::ToJson(record);
  fuzz::Root again;
  if (!engine::FromJson(written, again, &error) || engine::ToJson(again) != written) std::abort();
  return 0;
}
