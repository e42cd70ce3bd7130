// Validating a table source and enciphering it with the game's own table cipher and file layout.
#include "tools/table-pack/TablePack.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include <nlohmann/json.hpp>

#include "core/AES.h"
#include "core/AESTools.h"
#include "engine/Sha256.h"

namespace {

using Corvane::Cryptography::AES;

// Returns false in every case, so a caller can report and leave in one statement. The reason is
// dropped when the caller passed no error string.
bool Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

// A view of the same memory, not a copy, so the text must outlive the span.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

bool TablePack::Validate(std::string_view text, std::string* error) {
  // The game's table reader refuses a leading byte-order mark and would load the table as empty.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return Fail(error, "starts with a byte-order mark; save it as UTF-8 without one");
  }
  nlohmann::json value;
  try {
    // The parser must consume the whole text, so an empty file or a second value after the array
    // also throws.
    value = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return Fail(error, std::string("is not valid JSON: ") + e.what());
  }
  if (!value.is_array()) return Fail(error, std::string("is a JSON ") + value.type_name() + ", not an array of rows");
  // Elements count from 0: for [{}, 5] the message names element 1 as a number. An empty array
  // passes.
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_object()) {
      return Fail(error, "element " + std::to_string(i) + " is a JSON " + value[i].type_name() + ", not a row object");
    }
  }
  return true;
}

std::optional<std::vector<uint8_t>> TablePack::Pack(std::string_view text, std::string* error) {
  if (!Validate(text, error)) return std::nullopt;
  const auto key = engine::Sha256::Digest(Bytes(text));
  // The vector is the first kIvSize bytes of the hash of the key, that is, a hash of the text's
  // hash. The span below points into ivSource, which must stay alive until the vector has been
  // copied into the file.
  const auto ivSource = engine::Sha256::Digest(key);
  std::span<const uint8_t> iv(ivSource.data(), AES::kIvSize);
  std::optional<std::vector<uint8_t>> cipher = AES::EncryptBytesToBytes(Bytes(text), key, iv, error);
  if (!cipher) return std::nullopt;
  std::vector<uint8_t> file;
  file.reserve(Corvane::AESTools::kHeaderSize + cipher->size());
  // The order is the file layout: key, then vector, then ciphertext. A reader needs the first two
  // to decipher the rest.
  file.insert(file.end(), key.begin(), key.end());
  file.insert(file.end(), iv.begin(), iv.end());
  file.insert(file.end(), cipher->begin(), cipher->end());
  return file;
}

bool TablePack::PackFile(const std::string& sourcePath, const std::string& outputPath, std::string* error) {
  // Binary mode keeps line endings as they are on disk. The key is a hash of these bytes, so a
  // translated line ending would change the whole output.
  std::ifstream source(sourcePath, std::ios::binary);
  if (!source) return Fail(error, sourcePath + ": cannot be read");
  std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  if (source.bad()) return Fail(error, sourcePath + ": read failed");

  // A local string, because the caller's error may be null and the reason still needs the path put
  // in front.
  std::string reason;
  std::optional<std::vector<uint8_t>> file = Pack(text, &reason);
  if (!file) return Fail(error, sourcePath + ": " + reason);

  std::error_code code;
  const std::filesystem::path output(outputPath);
  // A bare file name has no parent folder, so nothing is created and code stays clear for the
  // check below.
  if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path(), code);
  if (code) return Fail(error, outputPath + ": cannot create its folder: " + code.message());
  // Lies beside the output, as in x.bytes.tmp for x.bytes, so the rename stays within one folder.
  const std::filesystem::path temporary = output.string() + ".tmp";
  {
    // The inner scope closes the stream before the rename, since Windows may refuse to rename an
    // open file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file->data()), static_cast<std::streamsize>(file->size()));
    // A failed open or write leaves the stream in a failed state, so this one check covers both as
    // well as the flush.
    if (!out.flush()) {
      std::filesystem::remove(temporary, code);
      return Fail(error, outputPath + ": write failed");
    }
  }
  // Replaces an existing output in one step; until then the old table file remains in place.
  std::filesystem::rename(temporary, output, code);
  if (code) {
    std::filesystem::remove(temporary, code);
    return Fail(error, outputPath + ": cannot replace it: " + code.message());
  }
  return true;
}
