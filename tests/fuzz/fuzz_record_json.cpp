// Fuzzes reading JSON into a record; whatever is read must write and read back to the same text.
#include "engine/Log.h"
#include "engine/RecordJson.h"
#include "tests/fuzz/FuzzRecord.h"

#include <cstddef>
#include <cstdint>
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
  fuzz::CheckRoundTrip(record);
  return 0;
}
