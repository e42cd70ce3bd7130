// The asset manager: bundles packed by bundle-pack, downloaded, unpacked safely and loaded by name.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Lzma.h"
#include "engine/Texture.h"
#include "online/AssetBundle.h"
#include "online/AssetManager.h"
#include "tests/online/RequestLayerWorld.h"
#include "tools/bundle-pack/BundlePack.h"

namespace online_test {
namespace {

namespace fs = std::filesystem;

// These tests drive the asset manager against a fake HTTP backend and a data folder that each test
// gets for itself. In the download tests a source file is written and packed, the result becomes
// the fake reply for the address built here, and stepping the driver carries the request through
// unpacking to a bundle file that the load calls read by name. The unpacking tests skip the
// network: they write the buffer file themselves and call DecompressFileLZMA directly. Failure
// cases check what must stay untouched as well as the returned value.
std::string BundleUrl(const std::string& folder, const std::string& name) {
  return std::string(kServer) + "AssetBundlesLZMA_Android/" + folder + name + ".bundle";
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The base fixture supplies the fake backend, the game and the driver; this one adds the folder on
// disk and the manager component. Setup runs base first, and teardown runs base first too, so the
// folder still exists while the base shuts down.
class AssetManagerWorld : public RequestLayerWorld {
 protected:
  void SetUp() override {
    RequestLayerWorld::SetUp();
    // The test name keeps tests of this fixture out of each other's folders, and the seed
    // separates runs that have different seeds.
    folder = fs::temp_directory_path() / ("asset-manager-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                          "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before TearDown may have left; remove_all accepts a path that
    // does not exist.
    fs::remove_all(folder);
    // Pack inputs live in "src", apart from "data", which becomes the root of the game's data
    // folder. The call creates the parent folder as well.
    fs::create_directories(folder / "src");
    engine::DataFolder::SetRoot((folder / "data").string());
    manager = engine::Node::Create("AssetManager", &engine::Scene::Root())->AddComponent<AssetManager>();
  }
  void TearDown() override {
    RequestLayerWorld::TearDown();
    fs::remove_all(folder);
  }

  // Writes a source file for bundle-pack and returns its path.
  std::string Source(const std::string& name, const std::string& content) {
    const fs::path path = folder / "src" / name;
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the path goes to the packer. Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  // A packed bundle file holding an atlas of that name with two sprites, or a picture when picture is set.
  std::string Packed(const std::string& name, const std::string& picture = "") {
    // The extension follows the kind of content: a JSON list of sprite names for an atlas, a .png
    // for a picture. The picture bytes are not a real image; a test later expects the same text
    // back from the widget.
    std::vector<std::string> inputs = {picture.empty() ? Source(name + ".json", R"(["slime", "bat"])")
                                                       : Source(name + ".png", picture)};
    std::optional<std::vector<uint8_t>> bundle = BundlePack::PackFiles(inputs);
    // An ASSERT cannot be used in a function that returns a value, so a failed pack is recorded
    // here and the function goes on to return an empty string.
    EXPECT_TRUE(bundle.has_value());
    return bundle ? Text(*bundle) : "";
  }

  fs::path folder;
  AssetManager* manager = nullptr;
};

TEST_F(AssetManagerWorld, PackedAtlasBundleIsDownloadedUnpackedAndLoadedByName) {
  EXPECT_EQ(manager->LoadAtlasAssetbundle("mon_Atlas_120"), nullptr);  // not downloaded: no request either
  EXPECT_TRUE(fake->Calls().empty());
  fake->Reply(BundleUrl("", "mon_Atlas_120"), 200, Packed("mon_Atlas_120"));
  manager->DownLoadCardBundle(nullptr, "mon_Atlas_120", "");
  driver.Step(2);
  // The download lands in the buffer path first; once it is unpacked, that intermediate file must
  // be gone.
  EXPECT_FALSE(engine::DataFolder::Exists(AssetManager::BufferPath("mon_Atlas_120")));
  // The group number is turned into the bundle name, so 120 finds the "mon_Atlas_120" downloaded
  // above.
  AssetManager::AtlasPtr atlas = manager->LoadNPCAtlas(120);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->Sprites(), (std::vector<std::string>{"slime", "bat"}));
  // Cached: a later call is served from memory even when the file is gone.
  engine::DataFolder::Delete(AssetManager::BundlePath("mon_Atlas_120"));
  EXPECT_EQ(manager->LoadAtlasAssetbundle("mon_Atlas_120"), atlas);
}

TEST_F(AssetManagerWorld, CardTextureIsFetchedWhenMissingAndPutOnEachWaitingWidget) {
  fake->Reply(BundleUrl("Card/", "card_7"), 200, Packed("card_7", "PICTURE"), 1);
  auto* first = engine::Node::Create("First", game->_UIRoot)->AddComponent<engine::Texture>();
  engine::Node* gone = engine::Node::Create("Gone", game->_UIRoot);
  auto* goneTexture = gone->AddComponent<engine::Texture>();
  manager->LoadCardTexture(first, "card_7");
  manager->LoadCardTexture(goneTexture, "card_7");
  manager->LoadCardTexture(nullptr, "card_7");
  // The node goes away while its request is still waiting, so the reply arrives for a widget that
  // no longer exists and must not touch it. The call with nullptr covers a request that has no
  // widget from the start.
  gone->Destroy();
  driver.Step(4);
  // Requests for the same missing card are not merged: three calls to LoadCardTexture make three
  // requests.
  EXPECT_EQ(fake->Calls().size(), 3u);
  ASSERT_NE(first->Pixels(), nullptr);
  EXPECT_EQ(Text(*first->Pixels()), "PICTURE");
  ASSERT_TRUE(manager->TextureAssetChache.contains("card_7"));
}

TEST_F(AssetManagerWorld, ABundleThatFailsToLoadIsFetchedAgain) {
  engine::DataFolder::CreateDirectory("AssetBundles");
  // The length is given because the literal contains zero bytes; without it the view would end at
  // the first zero, after five bytes instead of eight.
  engine::DataFolder::Write(AssetManager::BundlePath("MonsterIcon_Atlas"), std::string_view("QMB1\x01\x00\x00\x00", 8));
  engine::LogCapture log;
  // The failing call itself still returns null; the new request can only help a later call.
  EXPECT_EQ(manager->LoadAtlasAssetbundle("MonsterIcon_Atlas"), nullptr);
  EXPECT_TRUE(log.ContainsAny("MonsterIcon_Atlas 重載"));
  ASSERT_EQ(fake->Calls().size(), 1u);
  EXPECT_EQ(LastCall().url, BundleUrl("", "MonsterIcon_Atlas"));
}

TEST_F(AssetManagerWorld, AFailedUnpackLeavesTheOldBundleInPlace) {
  engine::DataFolder::CreateDirectory("AssetBundles/Temp");
  const std::string good = Packed("mon_Atlas_150");
  std::vector<uint8_t> oversized(good.begin(), good.end());
  // The size field is little-endian and fills header bytes 5 to 12, behind five property bytes.
  // Only i == 7, which is byte 12, becomes 1, so the value is 1 shifted left by 56 bits.
  for (int i = 0; i < 8; ++i) oversized[5 + i] = i == 7 ? 0x01 : 0x00;  // declares 2^56 bytes
  // This is a valid LZMA stream whose four unpacked bytes are no bundle, so decoding succeeds and
  // the check on the content has to refuse it.
  const std::string garbageInside = Text(engine::Lzma::Encode(std::vector<uint8_t>{'n', 'o', 'p', 'e'}));
  struct Case {
    const char* what;
    std::string file;
  };
  // Twelve bytes is one short of the 13-byte header. The second case keeps the header whole and
  // loses the last four bytes of the stream.
  const std::vector<Case> cases = {{"shorter than the header", good.substr(0, 12)},
                                   {"truncated stream", good.substr(0, good.size() - 4)},
                                   {"declared size over the limit", Text(oversized)},
                                   {"not a bundle inside", garbageInside}};
  const std::string target = AssetManager::BundlePath("mon_Atlas_150");
  // A good unpack comes first, so that each failing case below has a valid target file it could
  // damage.
  ASSERT_TRUE(engine::DataFolder::Write(AssetManager::BufferPath("x"), std::string_view(good)));
  ASSERT_TRUE(AssetManager::DecompressFileLZMA(AssetManager::BufferPath("x"), target));
  const std::vector<uint8_t> before = *engine::DataFolder::ReadBytes(target);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The buffer is written anew in each round, so no case depends on what the previous unpack did
    // to it.
    ASSERT_TRUE(engine::DataFolder::Write(AssetManager::BufferPath("x"), std::string_view(c.file)));
    EXPECT_FALSE(AssetManager::DecompressFileLZMA(AssetManager::BufferPath("x"), target));
    EXPECT_EQ(*engine::DataFolder::ReadBytes(target), before);
  }
  // A download that fails the same way leaves the loadable old bundle too.
  fake->Reply(BundleUrl("", "mon_Atlas_150"), 200, garbageInside);
  manager->DownLoadCardBundle(nullptr, "mon_Atlas_150", "");
  driver.Step(2);
  ASSERT_NE(manager->LoadNPCAtlas(150), nullptr);
}

TEST_F(AssetManagerWorld, AThirteenByteBundleOfSizeZeroUnpacksToAnEmptyFile) {
  engine::DataFolder::CreateDirectory("AssetBundles/Temp");
  const std::vector<uint8_t> empty = engine::Lzma::Encode(std::vector<uint8_t>{});
  // Keeps just the header of an encoded empty input and drops whatever the encoder wrote after it.
  // Thirteen bytes is the smallest file accepted; the test above shows twelve being refused.
  std::vector<uint8_t> header(empty.begin(), empty.begin() + 13);
  ASSERT_TRUE(engine::DataFolder::Write(AssetManager::BufferPath("e"), std::span<const uint8_t>(header)));
  ASSERT_TRUE(AssetManager::DecompressFileLZMA(AssetManager::BufferPath("e"), AssetManager::BundlePath("e")));
  EXPECT_TRUE(engine::DataFolder::ReadBytes(AssetManager::BundlePath("e"))->empty());
}

TEST_F(AssetManagerWorld, MonsterGroupsOneHundredToOneNinetyNineComeFromBundles) {
  struct Case {
    int32_t group;
    bool bundle;
  };
  // The groups sit on both sides of each boundary: 99 and 200 are just outside the range, 100 and
  // 199 are its ends.
  for (const Case c : {Case{99, false}, Case{100, true}, Case{199, true}, Case{200, false}}) {
    SCOPED_TRACE(c.group);
    engine::LogCapture log;
    manager->LoadNPCAtlas(c.group);
    const std::string name = "mon_Atlas_" + std::to_string(c.group);
    // No bundle file exists here, so a group that belongs to a bundle shows itself by the logged
    // message. The others show themselves by an entry under "Monsters/" in _AtlasAsset.
    EXPECT_EQ(log.ContainsAny("沒有圖片資源 " + name), c.bundle);
    EXPECT_EQ(manager->_AtlasAsset.contains("Monsters/" + name), !c.bundle);
  }
}

TEST_F(AssetManagerWorld, OnlyPlainBundleNamesBecomePathsOrAddresses) {
  struct Case {
    const char* name;
    bool plain;
  };
  // Letters, digits, underscore and hyphen pass. An empty name, dots, slashes, spaces, percent
  // signs and non-ASCII characters are refused, so a name can neither leave its folder nor change
  // the shape of an address.
  const std::vector<Case> cases = {{"card_7", true},  {"mon-Atlas_1", true}, {"", false},     {"../save", false},
                                   {"a/b", false},    {"a.b", false},        {"a b", false},  {"%2e%2e", false},
                                   {"名前", false}};
  for (const Case& c : cases) EXPECT_EQ(AssetManager::IsBundleName(c.name), c.plain) << c.name;
  // The entry points must apply the check themselves: neither the path-like name nor the one with
  // a query part may lead to a request.
  manager->LoadCardTexture(nullptr, "../../save");
  manager->DownLoadCardBundle(nullptr, "x?y=1", "");
  EXPECT_TRUE(fake->Calls().empty());
}

}  // namespace
}  // namespace online_test
