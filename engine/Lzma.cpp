// LZMA packing and unpacking through liblzma, with the unpacked size bounded before any memory is taken.
#include "engine/Lzma.h"

#include <lzma.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr size_t kPropsSize = 5;
constexpr size_t kHeaderSize = kPropsSize + 8;
constexpr uint64_t kUnknownSize = std::numeric_limits<uint64_t>::max();
constexpr uint32_t kMinDictionary = 4096;
constexpr uint32_t kPreset = 6;

uint64_t ReadLe(const uint8_t* bytes, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

void WriteLe(uint8_t* bytes, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

std::nullopt_t Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

// Frees the coder however the function is left.
struct Coder {
  lzma_stream strm = LZMA_STREAM_INIT;
  ~Coder() { lzma_end(&strm); }
};

const char* Reason(lzma_ret ret) {
  switch (ret) {
    case LZMA_FORMAT_ERROR:
    case LZMA_OPTIONS_ERROR: return "the header's properties are not valid";
    case LZMA_DATA_ERROR: return "the data is damaged";
    case LZMA_BUF_ERROR: return "the data is truncated";
    case LZMA_MEM_ERROR:
    case LZMA_MEMLIMIT_ERROR: return "out of memory";
    default: return "the decoder failed";
  }
}

// Grows the output so that the coder has room again, never beyond cap bytes in all.
void Grow(std::vector<uint8_t>& out, lzma_stream& strm, size_t cap) {
  size_t used = out.size() - strm.avail_out;
  size_t size = std::min(cap, std::max<size_t>(out.size() * 2, 65536));
  out.resize(size);
  strm.next_out = out.data() + used;
  strm.avail_out = size - used;
}

}  // namespace

std::optional<std::vector<uint8_t>> Lzma::Decode(std::span<const uint8_t> data, uint64_t maxSize, std::string* error) {
  if (data.size() < kHeaderSize) return Fail(error, "the header is truncated");
  const uint64_t declared = ReadLe(data.data() + kPropsSize, 8);
  const bool known = declared != kUnknownSize;
  if (known && declared > maxSize) {
    return Fail(error, "the declared size " + std::to_string(declared) + " is above the limit " + std::to_string(maxSize));
  }
  // Room for one byte past the limit must stay countable in memory.
  const uint64_t limit = std::min<uint64_t>(known ? declared : maxSize, std::numeric_limits<size_t>::max() - 1);

  // The dictionary never needs to exceed the output, so a header asking for more is cut down: the result is the
  // same and a hostile header cannot make us reserve gigabytes.
  std::array<uint8_t, kHeaderSize> header;
  std::memcpy(header.data(), data.data(), kHeaderSize);
  uint64_t dictionary = ReadLe(header.data() + 1, 4);
  uint64_t needed = std::max<uint64_t>(limit, kMinDictionary);
  if (needed < dictionary) WriteLe(header.data() + 1, needed, 4);

  Coder coder;
  lzma_ret ret = lzma_alone_decoder(&coder.strm, UINT64_MAX);
  if (ret != LZMA_OK) return Fail(error, Reason(ret));

  // One byte of room beyond an unknown size's limit shows a stream that runs on past it. The decoder reads
  // nothing, not even the header, without some room for output, and never writes past a known size.
  const size_t cap = std::max<size_t>(static_cast<size_t>(known ? limit : limit + 1), 1);
  std::vector<uint8_t> out;
  coder.strm.next_in = header.data();
  coder.strm.avail_in = header.size();
  bool inHeader = true;
  while (true) {
    if (inHeader && coder.strm.avail_in == 0) {
      inHeader = false;
      coder.strm.next_in = data.data() + kHeaderSize;
      coder.strm.avail_in = data.size() - kHeaderSize;
    }
    if (coder.strm.avail_out == 0 && out.size() < cap) Grow(out, coder.strm, cap);
    const bool inputDone = !inHeader && coder.strm.avail_in == 0;
    ret = lzma_code(&coder.strm, inputDone ? LZMA_FINISH : LZMA_RUN);
    if (ret == LZMA_STREAM_END) break;
    if (ret != LZMA_OK) return Fail(error, Reason(ret));
    if (!known && coder.strm.total_out > limit) {
      return Fail(error, "the data unpacks to more than the limit " + std::to_string(maxSize));
    }
    if (!inHeader && coder.strm.avail_in == 0 && coder.strm.avail_out > 0) return Fail(error, "the data is truncated");
  }
  out.resize(static_cast<size_t>(coder.strm.total_out));
  if (coder.strm.avail_in > 0) {
    Log::Warning("Lzma: " + std::to_string(coder.strm.avail_in) + " bytes after the end of the stream ignored");
  }
  return out;
}

std::vector<uint8_t> Lzma::Encode(std::span<const uint8_t> plain) {
  lzma_options_lzma options{};
  if (lzma_lzma_preset(&options, kPreset)) {
    Log::Error("Lzma: the encoder preset is not available");
    return {};
  }
  // A dictionary larger than the input only costs the decoder memory.
  options.dict_size = static_cast<uint32_t>(
      std::clamp<uint64_t>(plain.size(), kMinDictionary, options.dict_size));
  options.ext_flags = 0;
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

  std::vector<uint8_t> out(kHeaderSize);
  if (lzma_properties_encode(&filters[0], out.data()) != LZMA_OK) {
    Log::Error("Lzma: cannot write the properties");
    return {};
  }
  WriteLe(out.data() + kPropsSize, plain.size(), 8);

  Coder coder;
  lzma_ret ret = lzma_raw_encoder(&coder.strm, filters);
  if (ret != LZMA_OK) {
    Log::Error(std::string("Lzma: cannot start the encoder: ") + Reason(ret));
    return {};
  }
  coder.strm.next_in = plain.data();
  coder.strm.avail_in = plain.size();
  out.resize(kHeaderSize + plain.size() / 2 + 1024);
  coder.strm.next_out = out.data() + kHeaderSize;
  coder.strm.avail_out = out.size() - kHeaderSize;
  while ((ret = lzma_code(&coder.strm, LZMA_FINISH)) == LZMA_OK) {
    if (coder.strm.avail_out == 0) Grow(out, coder.strm, std::numeric_limits<size_t>::max());
  }
  if (ret != LZMA_STREAM_END) {
    Log::Error(std::string("Lzma: the encoder failed: ") + Reason(ret));
    return {};
  }
  out.resize(kHeaderSize + static_cast<size_t>(coder.strm.total_out));
  return out;
}

}  // namespace engine
