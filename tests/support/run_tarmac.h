#pragma once
// Runs the real `tarmac` executable and reads back what it wrote.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tarmac::testing {

struct RunResult {
  int status = -1;
  std::string err;
};

// `args` follow the program name; standard error is captured, standard output dropped.
// `environment`, when given, is put before the command ("env -u NAME ...").
inline RunResult RunTarmac(const std::string& args, const TempDir& dir, const std::string& environment = "") {
  std::string errFile = dir.Path("stderr.txt");
  std::string cmd = environment + " " + std::string(TARMAC_BINARY) + " " + args + " 2>" + errFile + " >/dev/null";
  int raw = std::system(cmd.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errFile);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

inline std::vector<nlohmann::json> ReadDump(const std::string& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// The dump's frames by their frame number.
inline std::map<int, nlohmann::json> ReadDumpByFrame(const std::string& file) {
  std::map<int, nlohmann::json> frames;
  for (nlohmann::json& f : ReadDump(file)) {
    const int frame = f["frame"].get<int>();
    frames[frame] = std::move(f);
  }
  return frames;
}

inline const nlohmann::json* FindObject(const nlohmann::json& dump, const std::string& path) {
  for (const nlohmann::json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// Options that keep a run away from the player's own progress and on the game's build list.
// The reflected fields of the component of `type` on the object at `path` in a dump frame; throws
// naming what is missing.
inline const nlohmann::json& ComponentFields(const nlohmann::json& dump, const std::string& path,
                                             const std::string& type) {
  const nlohmann::json* o = FindObject(dump, path);
  if (!o) throw std::runtime_error("no " + path + " in frame " + dump["frame"].dump());
  for (const nlohmann::json& c : (*o)["components"])
    if (c["type"] == type) return c["fields"];
  throw std::runtime_error(path + " has no " + type);
}

inline std::string IsolatedRun(const TempDir& dir) {
  return " --data-dir " + dir.Path("data") + " --build " + std::string(TARMAC_SOURCE_DIR) + "/content/build.json";
}

}  // namespace tarmac::testing
