// table-pack: enciphers one table source (content/tables/<name>.json) into the table file the game ships.
#include <iostream>
#include <string>

#include "tools/table-pack/TablePack.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: table-pack <source.json> <output.bytes>\n";
    return 2;
  }
  std::string error;
  if (!TablePack::PackFile(argv[1], argv[2], &error)) {
    std::cerr << "table-pack: " << error << "\n";
    return 1;
  }
  return 0;
}
