// The resource framework: the centre's loads one per frame with its caches and receivers, and the download loader's
// names, addresses, one-at-a-time runs, endings, host choice and table update.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/DataTableManager.h"
#include "core/DataUtility.h"
#include "core/GameMain.h"
#include "engine/Clock.h"
#include "engine/DataFolder.h"
#include "engine/FakeHttp.h"
#include "engine/Http.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UiDriver.h"
#include "online/CorutineInstance.h"
#include "online/DownloadingProcess.h"
#include "online/DownloadingRecorder.h"
#include "online/FileServerGroup.h"
#include "online/ResourceCenter.h"
#include "online/ResourceDeliverWithBase.h"
#include "online/ResourceLoader.h"
#include "online/ResourceStation.h"
#include "online/UI_Login.h"
#include "tests/support/OnePixelPng.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// Ends in a slash because the paths are appended to it as they are. The .test domain is reserved
// and belongs to no real host.
constexpr const char* kHostRoot = "http://files.test/";

// Missing parent folders are made first, since opening a stream does not create them. Binary mode
// keeps picture bytes unchanged, and the temporary stream closes at the end of its statement, so
// the file is complete when this returns.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Keeps what it is handed, in order of arrival, so the tests can check how often, with which tag
// and with which object a receiver was called.
class Receiver : public IResourceReceiver {
 public:
  struct Got {
    std::string name;
    int32_t tag;
    ResourceObject resource;
  };
  std::vector<Got> got;
  void ReceiverResource(const std::string& name, int32_t tag, const ResourceObject& resource) override {
    got.push_back({name, tag, resource});
  }
};

// Points the resource lookup at a temporary folder and starts with an empty centre. The queue, the
// caches and the instance are static, so they are cleared before and after each test to keep one
// from seeing another's loads.
class ResourceCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResourceCenter::ClearShared();
    // An empty path means that the folder could not be made, and the resource roots must not be
    // set to it.
    ASSERT_FALSE(temp.Path().empty());
    engine::Resources::SetRoots({temp.Path().string()});
  }
  void TearDown() override { ResourceCenter::ClearShared(); }
  // Paths here carry the file extension, while the resource requests leave it out.
  void Put(const std::string& path, const std::string& text) const { WriteFile(temp.Path() / path, text); }

  test_support::GameWorld world;
  test_support::TempDataFolder temp{"resource-center"};
  engine::UiDriver driver;
};

// Requests are keyed by resource, not by receiver. Two receivers of "crest" join one load, and a
// request made after that load is answered at once.
TEST_F(ResourceCenterTest, ReceiversOfOneResourceShareOneLoadInOrderAndLaterOnesAreServedFromTheCache) {
  Put("Textures/crest.png", test_support::kOnePixelPng);
  Put("Mesh/anvil.bytes", "vertices");
  ResourceCenter::InitialInstance();
  Receiver first, second, late;
  ResourceCenter::LoadTexture(&first, 1, "crest");
  ResourceCenter::LoadTexture(&second, 2, "crest");
  ResourceCenter::LoadMesh(&first, "anvil");
  // Nothing may arrive during the request itself when the resource still has to be loaded.
  EXPECT_TRUE(first.got.empty());

  // One resource a frame, in the order first asked for.
  driver.Step();
  ASSERT_EQ(first.got.size(), 1u);
  ASSERT_EQ(second.got.size(), 1u);
  EXPECT_EQ(first.got[0].name, "crest");
  EXPECT_EQ(first.got[0].tag, 1);
  EXPECT_EQ(second.got[0].tag, 2);
  const auto& picture = std::any_cast<const ResourcePicture&>(first.got[0].resource);
  EXPECT_EQ(picture->name, "Textures/crest");
  // Equal pointers show that both receivers share one picture rather than two loaded copies.
  EXPECT_EQ(std::any_cast<const ResourcePicture&>(second.got[0].resource), picture);
  driver.Step();
  ASSERT_EQ(first.got.size(), 2u);
  EXPECT_EQ(first.got[1].name, "anvil");
  // LoadMesh was called without a tag, so the receiver gets 0.
  EXPECT_EQ(first.got[1].tag, 0);
  const auto& mesh = std::any_cast<const ResourceBytes&>(first.got[1].resource);
  EXPECT_EQ(std::string(mesh->begin(), mesh->end()), "vertices");
  // Both loads are done after two frames; this third one lets the centre find the queue empty and
  // drop its Loading flag.
  driver.Step();
  EXPECT_FALSE(ResourceCenter::instance->Loading);

  ResourceCenter::LoadTexture(&late, 3, "crest");
  // No frame has run since the request, so the delivery happened inside LoadTexture, from the
  // cache.
  ASSERT_EQ(late.got.size(), 1u);
  EXPECT_EQ(late.got[0].tag, 3);
  EXPECT_EQ(std::any_cast<const ResourcePicture&>(late.got[0].resource), picture);
  EXPECT_TRUE(ResourceCenter::resourceDelivers.Empty());
}

// The type argument picks which component of the loaded template is handed out. Marked has a
// Label; Plain has none, so its receiver is never called and no null entry is left in the cache.
TEST_F(ResourceCenterTest, AComponentRequestHandsOutTheTemplatesComponentAsleepOrNothing) {
  Put("Prefab/Marked.json", R"({"components":[{"type":"Label","text":"forge"}]})");
  Put("Prefab/Plain.json", R"({"children":[{"name":"Inside"}]})");
  ResourceCenter::InitialInstance();
  std::map<std::string, engine::Label*> labels;
  Receiver marked, plain;
  ResourceCenter::LoadResource<engine::Label*>(&marked, 4, &labels, "marked", "Prefab/Marked");
  ResourceCenter::LoadResource<engine::Label*>(&plain, 5, &labels, "plain", "Prefab/Plain");
  // Two loads at one per frame, with a frame to spare.
  driver.Step(3);

  ASSERT_EQ(marked.got.size(), 1u);
  auto* label = std::any_cast<engine::Label*>(marked.got[0].resource);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(labels.at("marked"), label);
  EXPECT_EQ(label->Text(), "forge");
  // The template is only a source, so its node must stay inactive after loading instead of
  // appearing in the scene.
  EXPECT_FALSE(label->GetNode()->ActiveInHierarchy());
  EXPECT_TRUE(plain.got.empty());
  EXPECT_EQ(labels.count("plain"), 0u);
}

// The requests are made while no centre exists. They wait in the static queue, and one receiver is
// destroyed during the wait.
TEST_F(ResourceCenterTest, MissingResourcesAndDestroyedReceiversGetNothingAndRequestsWaitForACentre) {
  Put("Textures/crest.png", test_support::kOnePixelPng);
  Receiver kept;
  auto gone = std::make_unique<Receiver>();
  ResourceCenter::LoadTexture(&kept, 1, "absent");
  ResourceCenter::LoadTexture(gone.get(), 2, "crest");
  ResourceCenter::LoadTexture(&kept, 3, "crest");
  // The queue still has a request for this receiver, so the delivery has to notice that it is gone
  // instead of calling it.
  gone.reset();
  driver.Step(3);
  // Three requests make two entries, because both requests for "crest" share one. The frames
  // before this loaded nothing, for lack of a centre.
  EXPECT_EQ(ResourceCenter::resourceDelivers.Size(), 2u);

  engine::LogCapture log;
  ResourceCenter::InitialInstance();
  // The requests came before the centre, so loading is started explicitly here.
  ResourceCenter::StartLoadResources();
  driver.Step(4);
  ASSERT_EQ(kept.got.size(), 1u);
  // Tag 1 asked for the missing file and got no call, only a warning in the log; tag 3 got the
  // picture.
  EXPECT_EQ(kept.got[0].tag, 3);
  EXPECT_TRUE(ResourceCenter::resourceDelivers.Empty());
  EXPECT_TRUE(log.Contains(engine::LogKind::Warning, "Textures/absent"));

  ResourceCenter* centre = ResourceCenter::instance;
  engine::Node* second = engine::Node::Create("Second", &engine::Scene::Root());
  // A second centre has to give way: its node is gone after one frame, and the first stays the
  // shared instance.
  second->AddComponent<ResourceCenter>();
  driver.Step();
  EXPECT_EQ(engine::Scene::Root().Find("Second"), nullptr);
  EXPECT_EQ(ResourceCenter::instance, centre);
}

// The delivery object is built by hand with a cache of untyped values. With no component type to
// look for, the file's bytes are both handed out and cached.
TEST_F(ResourceCenterTest, ARequestWithAnUntypedCacheHandsOutTheFileAndKeepsIt) {
  Put("Data/notes.txt", "anvil notes");
  std::map<std::string, ResourceObject> cache;
  Receiver receiver;
  // The cache key "notes" and the path "Data/notes" are separate. The object holds a pointer to
  // the cache, which therefore has to outlive it.
  auto deliver = std::make_unique<ResourceDeliverWithBase>(&cache, "notes", "Data/notes");
  deliver->AddReceiver(&receiver, 6);
  // The queue takes ownership. The entry bypasses the Load functions, so the centre has to be told
  // to start below.
  ResourceCenter::resourceDelivers.TryAdd("Data/notes", std::move(deliver));
  ResourceCenter::InitialInstance();
  ResourceCenter::StartLoadResources();
  driver.Step(2);
  ASSERT_EQ(receiver.got.size(), 1u);
  EXPECT_EQ(receiver.got[0].tag, 6);
  const auto& bytes = std::any_cast<const ResourceBytes&>(cache.at("notes"));
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "anvil notes");
}

// A back end whose requests end with a transport error, or whose start throws.
class BrokenHttp : public engine::HttpBackend {
 public:
  explicit BrokenHttp(std::string error) : error_(std::move(error)) {}
  // An empty error text selects the throwing start; with a text, the request is kept and fails
  // later in Step(), as a real transfer would.
  void Start(std::shared_ptr<engine::HttpRequest> request) override {
    if (error_.empty()) throw std::runtime_error("no connection could be made");
    waiting_.push_back(std::move(request));
  }
  void Step() override {
    // Status 0 means that no HTTP reply came, which leaves only the error text to classify the
    // failure by.
    for (auto& request : waiting_) request->Finish(0, error_);
    waiting_.clear();
  }

 private:
  std::string error_;
  std::vector<std::shared_ptr<engine::HttpRequest>> waiting_;
};

// Gives the loader one file host, at kHostRoot.
void UseHost(ResourceLoader& loader) {
  // The group lives only until this function returns, so SetConfig has to take what it needs from
  // it during the call.
  FileServerGroup group;
  group.ServerList.push_back({kHostRoot, "files", 1, "GameFile", 0, 1.0f});
  loader.Dispatcher().SetConfig(&group);
}

// What one download's callback was given, kept as plain values so that it can be compared after
// the request is gone.
struct End {
  std::string file;
  WWWErrorType error;
  int32_t flag;
  std::string text;  // "-" when the callback got no request
};

// A loader with one host and a list of endings. Record() returns a callback that writes into this
// fixture, so it must not run after the fixture is gone.
class DownloadLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { UseHost(loader); }
  OnLoadFinish Record() {
    return [this](std::shared_ptr<engine::HttpRequest> request, WWWErrorType error, DownloadInfo info) {
      ends.push_back({info.FileName, error, info.Flag, request != nullptr ? request->Text() : "-"});
    };
  }
  // Runs frames, the loader starting downloads at the top of each as its owner would.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      // The update comes before the step, so a download started in a pass already gets that pass's
      // frame.
      loader.Update();
      driver.Step();
    }
  }

  test_support::GameWorld world;
  engine::UiDriver driver;
  ResourceLoader loader;
  std::vector<End> ends;
};

// No frame runs, so accepted downloads stay queued and later rows meet the names of earlier ones.
TEST_F(DownloadLoaderTest, AddDownloadNamesTheFileAndRefusesARepeatOfItsBareNameAndKind) {
  struct Case {
    ResourceFileKind kind;
    const char* given;
    bool accepted;
    const char* queuedAs;
  };
  // JSON names are lowered, lose their extension and are compared by their last part, so
  // "other/item.json" repeats "Data/Item.json". The same name as XML is accepted, since the kind
  // counts too. Common names keep case and extension, lose leading slashes and get forward ones;
  // the last row is accepted although the same name is already queued.
  const Case cases[] = {
      {ResourceFileKind::JSONData, "Data/Item.json", true, "data/item"},
      {ResourceFileKind::JSONData, "data/ITEM.txt", false, ""},
      {ResourceFileKind::JSONData, "other/item.json", false, ""},
      {ResourceFileKind::XMLData, "Data/Item.json", true, "data/item"},
      {ResourceFileKind::UI, "Icons", true, "icons"},
      {ResourceFileKind::Common, "\\dir\\File.bin", true, "dir/File.bin"},
      {ResourceFileKind::Common, "//dir/File.bin", true, "dir/File.bin"},
  };
  for (const Case& c : cases) {
    // The old count is also the index at which an accepted download is queued.
    const int before = loader.Queue().Count();
    EXPECT_EQ(loader.AddDownload(Record(), c.kind, c.given), c.accepted) << c.given;
    ASSERT_EQ(loader.Queue().Count(), before + (c.accepted ? 1 : 0)) << c.given;
    if (c.accepted) {
      EXPECT_EQ((*loader.Queue().Item(before))->Info().FileName, c.queuedAs) << c.given;
    }
  }
}

TEST_F(DownloadLoaderTest, AnAddressIsTheHostRootTheKindsFolderAndTheNameWithItsExtension) {
  // JSON and XML addresses end in the clock's ticks. The comparison needs the clock to stand still
  // until URL() is called, and no frame is stepped in between.
  const std::string stamp = "?file=" + std::to_string(engine::Clock::NowTicks());
  struct Case {
    ResourceFileKind kind;
    const char* name;
    std::string path;
  };
  // An extension is added only where it is missing: "item" becomes "item.json", but "config.xml"
  // stays as it is. UI files get a bundle ending and Common names are left alone, both without the
  // stamp.
  const Case cases[] = {
      {ResourceFileKind::JSONData, "item", "json/item.json" + stamp},
      {ResourceFileKind::XMLData, "config.xml", "xml/config.xml" + stamp},
      {ResourceFileKind::UI, "icons", "assetbundles/ui/icons.bundle"},
      {ResourceFileKind::Common, "dir/file.bin", "dir/file.bin"},
  };
  for (const Case& c : cases) {
    DownloadInfo info;
    info.Type = c.kind;
    info.FileName = c.name;
    DownloadingProcess process(info);
    // Without a host the address is the bare path; the host root is put in front once one is set.
    EXPECT_EQ(process.URL(), c.path) << c.name;
    process.SetFileHost({kHostRoot, "files", 1, "GameFile", 0, 1.0f});
    EXPECT_EQ(process.URL(), kHostRoot + c.path) << c.name;
  }

  DownloadInfo common;
  common.FileName = "dir/file.bin";
  DownloadingRecorder recorder;
  EXPECT_TRUE(recorder.AddItem(DownloadingProcess(common)));
  // An equal entry is refused and not counted twice, so one remains.
  EXPECT_FALSE(recorder.AddItem(DownloadingProcess(common)));
  EXPECT_EQ(recorder.ItemNum(), 1);
  recorder.Clear();
  EXPECT_EQ(recorder.ItemNum(), 0);
}

// Whatever goes wrong, the callback has to run exactly once, with the flag given at the start, and
// the loader has to be free afterwards. A failure that kept its place would block the downloads
// behind it.
TEST(DownloadEnds, EveryDownloadEndsWithItsCallbackAndLeavesTheQueue) {
  // One way for a download to end. A null transportError uses the scripted server, a text makes
  // the transfer fail with it, and an empty text makes the start throw.
  struct Case {
    const char* name;
    int status;                 // 0: nothing scripted
    const char* transportError;  // a transport failure instead of the scripted server
    bool host;
    WWWErrorType expected;
    const char* text;
  };
  // A 404 or 500 still hands over the body "rows", so a reader has to go by the error and not by
  // the text. Among transport failures, only the unopened file counts as NotFound. In the row
  // without a host the address is just a path, so the reply scripted for the host is not used.
  const Case cases[] = {
      {"a reply", 200, nullptr, true, WWWErrorType::None, "rows"},
      {"not found", 404, nullptr, true, WWWErrorType::NotFound, "rows"},
      {"a server error", 500, nullptr, true, WWWErrorType::AccessFailed, "rows"},
      {"nobody listening", 0, nullptr, true, WWWErrorType::AccessFailed, ""},
      {"a missing local file", 0, "Couldn't open file /x", true, WWWErrorType::NotFound, ""},
      {"a time-out", 0, "Operation timed out", true, WWWErrorType::AccessFailed, ""},
      {"no host, so no web address", 200, nullptr, false, WWWErrorType::AccessFailed, ""},
      {"a start that throws", 0, "", true, WWWErrorType::AccessFailed, "-"},
  };
  // World and loader are built anew for each row, so a queue or a replaced back end does not carry
  // over.
  for (const Case& c : cases) {
    test_support::GameWorld world;
    engine::UiDriver driver;
    ResourceLoader loader;
    if (c.host) UseHost(loader);
    // The test is for null, not for empty, so the row with "" still gets the broken back end.
    if (c.transportError != nullptr) {
      engine::Http::SetBackend(std::make_unique<BrokenHttp>(c.transportError));
    } else if (c.status != 0) {
      world.Http().ReplyPrefix(std::string(kHostRoot) + "json/item.json", c.status, "rows");
    }
    std::vector<End> ends;
    loader.AddDownload(
        [&ends](std::shared_ptr<engine::HttpRequest> request, WWWErrorType error, DownloadInfo info) {
          // The request is null when the start threw, so it must be checked before its text is
          // read; "-" marks that case apart from an empty reply.
          ends.push_back({info.FileName, error, info.Flag, request != nullptr ? request->Text() : "-"});
        },
        7, ResourceFileKind::JSONData, "item");
    for (int frame = 0; frame < 4; ++frame) {
      loader.Update();
      driver.Step();
    }
    // Stops unless there was exactly one call, because the lines below read the first entry.
    ASSERT_EQ(ends.size(), 1u) << c.name;
    EXPECT_EQ(ends[0].error, c.expected) << c.name;
    EXPECT_EQ(ends[0].flag, 7) << c.name;
    EXPECT_EQ(ends[0].text, c.text) << c.name;
    EXPECT_EQ(loader.Queue().Count(), 0) << c.name;
    EXPECT_EQ(loader.CurrentProcess(), nullptr) << c.name;
  }
}

// A second download may start only after the first has ended, even when one is added in the
// meantime.
TEST_F(DownloadLoaderTest, DownloadsRunOneAtATimeInQueueOrder) {
  for (const char* name : {"a", "b", "c"}) {
    // Replies are delayed so that each download spans several frames; instant replies would hide
    // an overlap.
    world.Http().ReplyPrefix(std::string(kHostRoot) + "json/" + name + ".json", 200, name, 2);
  }
  loader.AddDownload(Record(), 1, ResourceFileKind::JSONData, "a");
  loader.AddDownload(Record(), 2, ResourceFileKind::JSONData, "b");
  Run(1);
  // Two downloads are queued by now, but only the first may have gone out.
  EXPECT_EQ(world.Http().Pending(), 1u);
  loader.AddDownload(Record(), 3, ResourceFileKind::JSONData, "c");
  for (int frame = 0; frame < 20; ++frame) {
    Run(1);
    EXPECT_LE(world.Http().Pending(), 1u);
  }
  ASSERT_EQ(ends.size(), 3u);
  std::vector<std::string> calls;
  // The query holds the time stamp, so it is cut off before the addresses are compared.
  for (const engine::FakeHttpCall& call : world.Http().Calls()) calls.push_back(call.url.substr(0, call.url.find('?')));
  EXPECT_EQ(calls, (std::vector<std::string>{"http://files.test/json/a.json", "http://files.test/json/b.json",
                                             "http://files.test/json/c.json"}));
  for (size_t i = 0; i < ends.size(); ++i) {
    // The flags were given as 1, 2, 3 in queue order, so the entry at index 0 must carry 1.
    EXPECT_EQ(ends[i].flag, static_cast<int32_t>(i + 1));
    EXPECT_EQ(ends[i].text, ends[i].file);
  }
}

// Only the first two queue places are looked at. With three queued and places 0 and 1 taken, the
// answer is none, although the third download is free.
TEST_F(DownloadLoaderTest, TheFreeDownloadIsTheFirstNotTakenAmongTheFirstTwo) {
  struct Case {
    int queued;
    std::vector<int> taken;
    int expected;  // -1: none
  };
  const Case cases[] = {
      {0, {}, -1}, {1, {}, 0}, {1, {0}, -1}, {3, {0}, 1}, {3, {1}, 0}, {3, {0, 1}, -1},
  };
  for (const Case& c : cases) {
    ResourceLoader fresh;
    // The names differ by number because a repeated name would be refused and leave the queue too
    // short.
    for (int i = 0; i < c.queued; ++i) fresh.AddDownload(Record(), ResourceFileKind::JSONData, "f" + std::to_string(i));
    for (int i : c.taken) (*fresh.Queue().Item(i))->SetHandlingFlag();
    std::shared_ptr<DownloadingProcess> free = fresh.GetNotWorkingProcess();
    if (c.expected < 0) {
      EXPECT_EQ(free, nullptr) << c.queued;
    } else {
      // Compares pointers, so it has to be the queued object itself and not a copy.
      EXPECT_EQ(free, *fresh.Queue().Item(c.expected)) << c.queued;
    }
  }
}

// Order is compared among the GameFile hosts alone. D, E and F have the lower order 0 but other
// kinds, so the lowest that counts is 1, shared by B and C.
TEST(ResourceProviderDispatcher, TheDefaultHostIsOneOfTheLowestOrderGameFileHosts) {
  test_support::GameWorld world;
  FileServerGroup group;
  group.ServerList = {{"http://a/", "A", 2, "GameFile", 0, 1.0f},      {"http://b/", "B", 1, "GameFile", 0, 1.0f},
                      {"http://c/", "C", 1, "GameFile", 0, 1.0f},      {"http://d/", "D", 0, "DiskGameFile", 0, 1.0f},
                      {"http://e/", "E", 0, "Facebook", 0, 1.0f},      {"http://f/", "F", 0, "NoSuchKind", 0, 1.0f}};
  ResourceProviderDispatcher dispatcher;
  EXPECT_FALSE(dispatcher.IsConfigReady());
  std::set<std::string> chosen;
  // SetConfig makes the random pick, so the generator is seeded before each call. Forty seeds give
  // both hosts the chance to turn up, and fixed seeds make the outcome repeatable.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    engine::Random::Seed(seed);
    dispatcher.SetConfig(&group);
    ASSERT_NE(dispatcher.Find_K(), nullptr);
    chosen.insert(dispatcher.Find_K()->Name);
  }
  EXPECT_EQ(chosen, (std::set<std::string>{"B", "C"}));

  engine::LogCapture log;
  dispatcher.SetConfig(nullptr);
  // A null configuration is logged as an error and leaves the host chosen before in place.
  EXPECT_NE(dispatcher.Find_K(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "ResourceProviderDispatcher config = null"));
  FileServerGroup noGameFile;
  // Entry 3 is host D, whose kind is DiskGameFile.
  noGameFile.ServerList = {group.ServerList[3]};
  dispatcher.SetConfig(&noGameFile);
  // Ready means only that a configuration was set. With no GameFile host in it, Find still returns
  // null, so callers have to check the result.
  EXPECT_TRUE(dispatcher.IsConfigReady());
  EXPECT_EQ(dispatcher.Find(ResourceFileKind::JSONData, "item", 0), nullptr);
}

// The text declares one entity that points to a file and one with a literal value, and uses both
// in the host's name. Neither may be replaced, yet the rest of the record must still be read.
TEST(FileServerGroup, TheHostListIsReadWithoutItsDocumentTypeOrEntities) {
  test_support::TempDataFolder temp("host-list");
  WriteFile(temp.Path() / "secret.txt", "SECRET");
  const std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE FileServerGroup [\n  <!ENTITY leak SYSTEM \"file://" +
                          (temp.Path() / "secret.txt").string() +
                          "\">\n  <!ENTITY word \"expanded\">\n]>\n"
                          "<FileServerGroup><ServerList><FileHostInfo><RootPath>http://files.test/</RootPath>"
                          "<Name>&leak;&word;</Name><Order>1</Order><Kind>GameFile</Kind></FileHostInfo>"
                          "</ServerList></FileServerGroup>";
  std::optional<FileServerGroup> group = DataUtility::XMLDeserializeObject<FileServerGroup>(xml, "FileServerGroup");
  ASSERT_TRUE(group.has_value());
  ASSERT_EQ(group->ServerList.size(), 1u);
  const FileHostInfo& host = group->ServerList[0];
  EXPECT_EQ(host.RootPath, "http://files.test/");
  // Kind is plain text in the XML; HostKind() turns it into the enumeration.
  EXPECT_EQ(host.HostKind(), FileHostKind::GameFile);
  EXPECT_EQ(host.Name.find("SECRET"), std::string::npos);
  EXPECT_EQ(host.Name.find("expanded"), std::string::npos);
}

// Runs the whole chain: host list, comparison of versions, downloads one after another, and
// loading of the tables. One table name is refused and one download fails, and neither may stop
// the others.
TEST(TableUpdate, ReadsTheHostListThenDownloadsNewAndMissingTablesAndLoadsTheRestFromTheDataFolder) {
  test_support::GameWorld world;
  test_support::TempDataFolder temp("table-update");
  engine::UiDriver driver;
  auto game = std::make_unique<GameMain>();
  auto login = std::make_unique<UI_Login>();
  // Set by hand because the station reads the update record through this pointer; the unique_ptr
  // keeps ownership.
  UI_Login::Inst = login.get();
  // The versions the game already has, against which the update record is compared.
  for (const auto& [name, version] : std::vector<std::pair<std::string, int>>{{"item", 1}, {"npc", 2}, {"stage", 1}}) {
    game->FileDatas.Set(name, {name, version});
  }
  UpdateInfo record;
  // item goes from 1 to 2 and is downloaded. npc is current and has a local file, so it is read
  // from there. stage is current too, but its file is missing, so it is downloaded. level is
  // unknown to the game and is downloaded, and the name with a path in it is refused.
  record.Datas = {{"item", 2}, {"npc", 2}, {"stage", 1}, {"../../secret", 9}, {"level", 1}};
  login->updateInfo = record;
  WriteFile(temp.Path() / "npc.json", R"([{"ID":7}])");
  engine::FakeHttp& http = world.Http();
  http.Reply(CorutineInstance::Server() + "filehostlist.xml", 200,
             "<FileServerGroup><ServerList><FileHostInfo><RootPath>http://files.test/</RootPath><Name>files</Name>"
             "<Order>1</Order><Kind>GameFile</Kind></FileHostInfo></ServerList></FileServerGroup>");
  http.ReplyPrefix("http://files.test/json/item.json?file=", 200, R"([{"ID":3078}])");
  http.ReplyPrefix("http://files.test/json/stage.json?file=", 200, R"([{"ID":12}])");
  http.ReplyPrefix("http://files.test/json/level.json?file=", 404, "");

  engine::LogCapture log;
  ResourceStation station;
  // Only starts the work; the frames below carry it through.
  station.DownloadUpdateInfo();
  for (int frame = 0; frame < 20; ++frame) {
    station.Update();
    driver.Step();
  }

  EXPECT_TRUE(station.IsFTPListLoaded());
  EXPECT_TRUE(station.IsUpdateInfoReady());
  // The failed level table does not keep the update open, so a missing file cannot hold the game
  // at this point.
  EXPECT_FALSE(station.IsNeedToUpdate());
  std::vector<std::string> calls;
  for (const engine::FakeHttpCall& call : http.Calls()) calls.push_back(call.url.substr(0, call.url.find('?')));
  // The host list comes first, since the table addresses depend on it. The tables follow in the
  // order of the record, without npc and the refused name.
  EXPECT_EQ(calls, (std::vector<std::string>{CorutineInstance::Server() + "filehostlist.xml",
                                             "http://files.test/json/item.json", "http://files.test/json/stage.json",
                                             "http://files.test/json/level.json"}));
  EXPECT_EQ(DataTableManager::GetItemData(3078).ID, 3078);
  EXPECT_EQ(DataTableManager::GetNpcData(7).ID, 7);
  EXPECT_EQ(DataTableManager::GetStageData(12).ID, 12);
  auto& tables = DataTableManager::Instance();
  EXPECT_EQ(tables.DataState[static_cast<int>(EnumDataTables::ItemData)], ReadDataState::HaveLoad);
  // The 404 is recorded as this table's own state, while item counts as loaded.
  EXPECT_EQ(tables.DataState[static_cast<int>(EnumDataTables::LevelData)], ReadDataState::ReadError);
  // A downloaded table is kept in the data folder for later runs. The stored text ends in a
  // newline that the reply did not have, so the file is not a byte copy of the download.
  EXPECT_EQ(engine::DataFolder::ReadText("item.json"), std::optional<std::string>("[{\"ID\":3078}]\n"));
  // A failed download must leave no file, or a later run would take the table as present.
  EXPECT_FALSE(engine::DataFolder::Exists("level.json"));
  EXPECT_TRUE(log.Contains(engine::LogKind::Error, "\"../../secret\" is not a table name"));
}

}  // namespace
