// Packs picture and sprite-list files into one LZMA asset bundle that the game downloads and unpacks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class BundlePack {
 public:
  // The LZMA bundle file of the inputs, in order: a ".json" file becomes the atlas named by its file stem (a JSON
  // array of sprite names), any other file a picture named by its stem (the first picture is the main asset).
  // Nothing (logged) when an input is missing, an atlas is not a list of names, or a name or file is too long.
  static std::optional<std::vector<uint8_t>> PackFiles(const std::vector<std::string>& inputs);
  // The command line: bundle-pack OUTPUT INPUT...; returns the process exit code.
  static int Main(int argc, char** argv);
};
