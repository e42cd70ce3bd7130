// Reads the input files, builds the bundle archive and writes it LZMA-packed.
#include "tools/bundle-pack/BundlePack.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Lzma.h"
#include "online/AssetBundle.h"

namespace fs = std::filesystem;

namespace {

// Turns a list of input files into one compressed bundle and puts it at the output path. PackFiles
// reads and checks each input, collects the entries in input order, then packs and LZMA-encodes
// them together; a single bad input abandons the whole bundle. Main maps that result to an exit
// code and writes through a temporary file, so the output name is only replaced by a fully written
// bundle.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsSpriteList(const std::vector<uint8_t>& data) {
  // With exceptions switched off, malformed JSON yields a discarded value, which is not an array
  // and so is refused by the next line. An empty array passes.
  nlohmann::json list = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
  if (!list.is_array()) return false;
  for (const nlohmann::json& sprite : list) {
    if (!sprite.is_string()) return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> BundlePack::PackFiles(const std::vector<std::string>& inputs) {
  std::vector<AssetBundle::Entry> entries;
  for (const std::string& input : inputs) {
    std::optional<std::vector<uint8_t>> data = ReadFile(input);
    if (!data) {
      engine::Log::Error("bundle-pack: cannot read " + input);
      return std::nullopt;
    }
    const fs::path path(input);
    AssetBundle::Entry entry;
    // The folder and last extension are dropped: "art/hero.png" becomes "hero".
    entry.name = path.stem().string();
    // The comparison is case-sensitive, so ".JSON" is packed as a picture.
    entry.kind = path.extension() == ".json" ? AssetBundle::Kind::Atlas : AssetBundle::Kind::Texture;
    if (entry.kind == AssetBundle::Kind::Atlas && !IsSpriteList(*data)) {
      engine::Log::Error("bundle-pack: " + input + " is not a JSON array of sprite names");
      return std::nullopt;
    }
    // The limits are 65535 bytes for a name and 4294967295 for the data. This has to run before
    // the move below, which takes the bytes out of data.
    if (entry.name.size() > std::numeric_limits<uint16_t>::max() ||
        data->size() > std::numeric_limits<uint32_t>::max()) {
      engine::Log::Error("bundle-pack: " + input + " is too large for a bundle entry");
      return std::nullopt;
    }
    entry.data = std::move(*data);
    entries.push_back(std::move(entry));
  }
  std::vector<uint8_t> packed = engine::Lzma::Encode(AssetBundle::Pack(entries));
  if (packed.empty()) return std::nullopt;
  return packed;
}

int BundlePack::Main(int argc, char** argv) {
  // Three arguments are the program name, the output and at least one input. Exit code 2 means
  // wrong usage, 1 a failed run.
  if (argc < 3) {
    std::cerr << "usage: bundle-pack OUTPUT.bundle INPUT...\n"
                 "  a .json input is an atlas (a JSON array of sprite names) named by its file stem;\n"
                 "  any other input is a picture named by its stem; the first picture is the main asset.\n";
    return 2;
  }
  std::optional<std::vector<uint8_t>> bundle = PackFiles(std::vector<std::string>(argv + 2, argv + argc));
  if (!bundle) return 1;
  const fs::path output(argv[1]);
  std::error_code error;
  // The error is not examined here: if the folder could not be made, opening the temporary file
  // fails and is reported below.
  if (output.has_parent_path()) fs::create_directories(output.parent_path(), error);
  // The suffix goes on the full name, giving "out/a.bundle.part" beside the output, so the rename
  // stays within one folder.
  const fs::path temporary = output.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bundle->data()), static_cast<std::streamsize>(bundle->size()));
    // Stream errors stick, so this one test also catches a failed open or write. The enclosing
    // block closes the file before it is renamed.
    if (!out.flush()) {
      engine::Log::Error("bundle-pack: cannot write " + temporary.string());
      return 1;
    }
  }
  fs::rename(temporary, output, error);
  if (error) {
    engine::Log::Error("bundle-pack: cannot write " + output.string() + ": " + error.message());
    return 1;
  }
  return 0;
}
