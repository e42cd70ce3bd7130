// picture-build: rasterises every sprite of the game's atlases and every texture of the picture map into PNG
// files under an assets folder of the build tree, where the engine's picture lookup finds them.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "tools/picture-build/PictureArt.h"
#include "tools/picture-build/PictureMap.h"
#include "tools/picture-build/Rasterise.h"

namespace {

namespace fs = std::filesystem;

// The list of written files, so the next run removes pictures the map no longer draws.
constexpr const char* kManifest = "Atlas/pictures.manifest";

// One picture to draw. The recipe is held by value, so drawing needs nothing more from the map.
// The output also serves as the picture's line in the manifest and as the prefix of its problem
// message.
struct Job {
  Recipe recipe;
  std::string output;  // relative to the assets folder
};

// The sprite names of an atlas file (a JSON list, or an object whose "sprites" is one).
bool AtlasSprites(const fs::path& file, std::vector<std::string>& names, std::string& error) {
  std::ifstream in(file);
  // With exceptions off, a missing or malformed file gives a discarded value, which is neither
  // object nor array and so ends in the error below.
  nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_object() && json.contains("sprites")) json = json["sprites"];
  if (!json.is_array()) {
    error = file.string() + " is not a list of sprite names";
    return false;
  }
  for (const auto& name : json)
    if (name.is_string()) names.push_back(name.get<std::string>());
  return true;
}

// Carries on past a bad atlas, sprite or texture, so one run reports every planning problem. The
// result is read from the problems list itself, so the caller must pass it in empty.
bool PlanJobs(const PictureMap& map, const fs::path& atlasFolder, std::vector<Job>& jobs,
              std::map<std::string, nlohmann::json>& slices, std::vector<std::string>& problems) {
  for (const std::string& atlas : map.Atlases()) {
    std::vector<std::string> sprites;
    std::string error;
    if (!AtlasSprites(atlasFolder / (atlas + ".json"), sprites, error)) {
      problems.push_back(error);
      continue;
    }
    for (const std::string& sprite : sprites) {
      auto recipe = map.Sprite(atlas, sprite, &error);
      if (!recipe) {
        problems.push_back(error);
        continue;
      }
      // A slice of 0 records nothing, and an atlas gets its entry only with its first non-zero
      // slice. An atlas without any therefore gets no slices.json.
      if (int slice = PictureArt::Slice(*recipe)) slices[atlas][sprite] = slice;
      jobs.push_back({*recipe, "Atlas/" + atlas + "/" + sprite + ".png"});
    }
  }
  for (const std::string& path : map.Textures()) {
    std::string error;
    auto recipe = map.Texture(path, &error);
    if (!recipe) problems.push_back(error);
    else jobs.push_back({*recipe, path + ".png"});
  }
  return problems.empty();
}

// Deletes what the old manifest lists and the new outputs lack: with a.png and b.png listed and
// only b.png planned, a.png goes. Files the manifest never named stay untouched. On a first run
// there is no manifest, so the loop ends at once.
void RemoveStale(const fs::path& out, const std::vector<std::string>& outputs) {
  std::set<std::string> current(outputs.begin(), outputs.end());
  std::ifstream old(out / kManifest);
  std::error_code ignored;
  for (std::string line; std::getline(old, line);)
    if (!line.empty() && !current.count(line)) fs::remove(out / line, ignored);
}

// Draws the jobs on a few threads (each with its own librsvg handle); the problems of failed ones are collected.
void Draw(const std::vector<Job>& jobs, const IconLibrary& icons, const fs::path& out,
          std::vector<std::string>& problems) {
  // Shared by the workers, so each index is handed out once. With 3 jobs and 2 threads, 0, 1 and 2
  // are drawn, and the values 3 and 4 end the threads.
  std::atomic<size_t> next = 0;
  std::mutex lock;
  auto work = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      const Job& job = jobs[i];
      std::string error;
      fs::path file = out / job.output;
      std::error_code made;
      fs::create_directories(file.parent_path(), made);
      auto document = PictureArt::Svg(job.recipe, icons, &error);
      if (!document || !Rasterise::ToPng(*document, job.recipe.width, job.recipe.height, file.string(), &error)) {
        // Only the shared list needs the lock; drawing happens outside it, so the threads don't
        // wait for each other's pictures.
        std::lock_guard<std::mutex> guard(lock);
        problems.push_back(job.output + ": " + error);
      }
    }
  };
  // The reported core count may be 0 when unknown. The clamp turns 0 into 1, keeps 4 and cuts 16
  // to 6.
  unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < count; ++t) threads.emplace_back(work);
  // The workers hold references to this function's locals and to the caller's list, so all must
  // finish before it returns.
  for (std::thread& t : threads) t.join();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: picture-build <map.json> <icons folder> <tables folder> <atlas folder> <assets out folder>\n";
    return 2;
  }
  std::string error;
  auto map = PictureMap::Load(argv[1], argv[3], &error);
  IconLibrary icons;
  // The icons to load come from the map, so the map must load first; if it fails, the icons are
  // not tried and error keeps the map's reason.
  if (!map || !icons.Load(argv[2], map->Icons(), &error)) {
    std::cerr << "picture-build: " << error << "\n";
    return 1;
  }
  fs::path out = argv[5];
  std::vector<Job> jobs;
  std::map<std::string, nlohmann::json> slices;
  std::vector<std::string> problems;
  std::vector<std::string> outputs;
  if (PlanJobs(*map, argv[4], jobs, slices, problems)) {
    for (const Job& job : jobs) outputs.push_back(job.output);
    for (const auto& [atlas, borders] : slices) outputs.push_back("Atlas/" + atlas + "/slices.json");
    RemoveStale(out, outputs);
    Draw(jobs, icons, out, problems);
  }
  if (!problems.empty()) {
    // Threads add problems in the order they happen to finish; sorting makes the report
    // repeatable.
    std::sort(problems.begin(), problems.end());
    for (const std::string& problem : problems) std::cerr << "picture-build: " << problem << "\n";
    return 1;
  }
  // The atlas folder already exists here, because a sprite with a slice also has a job, and
  // drawing that job created the folder.
  for (const auto& [atlas, borders] : slices) std::ofstream(out / "Atlas" / atlas / "slices.json") << borders.dump() << "\n";
  // Reached only when every picture succeeded. The slices.json files are listed too, so a later
  // run removes one whose atlas no longer has slices.
  std::ofstream manifest(out / kManifest);
  for (const std::string& output : outputs) manifest << output << "\n";
  std::cout << "picture-build: " << jobs.size() << " pictures\n";
  return 0;
}
