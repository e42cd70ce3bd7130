// bundle-pack: packs sprite lists and pictures into one LZMA asset bundle.
#include "tools/bundle-pack/BundlePack.h"

int main(int argc, char** argv) { return BundlePack::Main(argc, argv); }
