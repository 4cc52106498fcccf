/*
 * Gathers the engine's state after a frame into a single JSON object: the active scene, objects
 * with their components, statics, preferences, log lines, scene loads and ads. Most of it is read
 * afresh when Line is called. The log is the exception: a listener collects its lines from
 * construction to destruction, and each Line call hands over what has gathered and starts again
 * from nothing.
 */
#include "app/world_dump.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/ads/offline_ad_network.h"
#include "platform/core/reflection_json.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"

namespace tarmac::app {

using nlohmann::json;

namespace {

json Vec(Vector3 v) { return json::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z)}); }

json ObjectJson(GameObject& g) {
  Transform& t = g.transform();
  json o = {{"path", g.Path()},
            {"active", g.activeSelf()},
            {"activeInHierarchy", g.activeInHierarchy()},
            {"tag", g.tag},
            {"layer", g.layer},
            {"position", Vec(t.position())},
            {"euler", Vec(t.eulerAngles())},
            {"scale", Vec(t.localScale())},
            {"localPosition", Vec(t.localPosition())},
            {"localEuler", Vec(t.localEulerAngles())}};
  json comps = json::array();
  for (auto& c : g.components()) {
    // The transform's values already stand at the top level of the object, so it is not listed
    // among the components.
    if (dynamic_cast<Transform*>(c.get())) continue;
    json cj = {{"type", c->TypeName()}};
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) cj["enabled"] = b->enabled();
    cj["fields"] = FieldsToJson(c->Type(), c->Type().self(*c));
    comps.push_back(std::move(cj));
  }
  o["components"] = std::move(comps);
  return o;
}

json AdsJson(const OfflineAdNetwork& network) {
  json ads = json::array();
  for (const AdStatus& s : network.Statuses()) {
    json a = {{"kind", AdKindName(s.kind)}, {"id", s.id}, {"unitId", s.unitId}, {"requested", s.requested},
              {"loading", s.loading}, {"loaded", s.loaded}, {"shown", s.shown}, {"destroyed", s.destroyed}};
    if (s.kind == AdKind::Banner) {
      a["visible"] = s.visible;
      a["position"] = BannerPlacementName(s.placement);
      a["smart"] = s.size.smart;
      a["rect"] = json::array({s.rect.x, s.rect.y, s.rect.width, s.rect.height});
      a["houseAd"] = s.houseAd;
    } else {
      a["timesShown"] = s.timesShown;
      if (s.kind == AdKind::Interstitial) a["houseAd"] = s.houseAd;
    }
    ads.push_back(std::move(a));
  }
  json requests = json::array();
  for (const AdRequestRecord& r : network.requests()) {
    // Times are rounded to four decimals: 1.23456 becomes 12346 after scaling and rounding, and is
    // written as 1.2346.
    requests.push_back({{"kind", AdKindName(r.kind)}, {"ad", r.adId}, {"unitId", r.unitId},
                        {"testDevices", r.testDevices}, {"frame", r.frame},
                        {"time", std::round(r.time * 10000.0) / 10000.0}, {"result", r.result}});
  }
  // Stays null when no ad covers the screen, so the key is present either way.
  json fullScreen = nullptr;
  if (auto up = network.FullScreenAd()) {
    fullScreen = {{"kind", AdKindName(up->kind)}, {"id", up->id}};
    if (up->kind == AdKind::RewardedVideo) {
      fullScreen["secondsLeft"] = std::round(network.VideoSecondsLeft() * 1000.0) / 1000.0;
      fullScreen["rewardGranted"] = network.VideoRewardGranted();
    }
  }
  // A braced list made up only of pairs that start with a string becomes a JSON object, not an
  // array; an entry of another shape would turn the whole list into an array.
  return {{"mode", AdFillName(network.settings().fill)}, {"loadDelay", network.settings().loadDelay},
          {"ads", std::move(ads)}, {"fullScreen", std::move(fullScreen)}, {"requests", std::move(requests)}};
}

std::string DumpedText(const LogLine& line) {
  return line.level == LogLevel::Error ? "error: " + line.Printed() : line.Printed();
}

}  // namespace

// Lines already held are copied before the listener is set, which keeps them ahead of newer ones.
// The listener holds `this`, so the engine must outlive the dump, and since `listener` is
// assigned, not added to, a second WorldDump on the same engine would take the lines away from the
// first.
WorldDump::WorldDump(Engine& engine) : engine_(engine) {
  for (const LogLine& l : engine_.log.Lines()) unseenLog_.push_back(DumpedText(l));
  engine_.log.listener = [this](const LogLine& l) { unseenLog_.push_back(DumpedText(l)); };
}

// Without this the log would go on calling into a destroyed object.
WorldDump::~WorldDump() { engine_.log.listener = nullptr; }

std::string WorldDump::Line(long frame, double time) {
  json d;
  d["frame"] = frame;
  d["time"] = std::round(time * 10000.0) / 10000.0;
  Scene& active = engine_.ActiveScene();
  d["scene"] = {{"index", active.buildIndex}, {"name", active.name}};

  json objects = json::array();
  for (GameObject* g : engine_.AllObjects()) objects.push_back(ObjectJson(*g));
  d["objects"] = std::move(objects);
  d["statics"] = AllStaticsToJson();

  json prefs = json::object();
  for (const auto& e : engine_.prefs().All()) {
    prefs[e.key] = e.isInt ? json(e.intValue) : json(e.stringValue);
  }
  d["prefs"] = std::move(prefs);

  // This has to come before the lines are taken: a repeated line still being counted is closed
  // here and reaches unseenLog_ through the listener, in time for this dump and not the next.
  engine_.log.Flush();
  d["log"] = std::move(unseenLog_);
  // The assignment above need not leave the vector empty, so it is cleared to keep old lines out
  // of the next dump.
  unseenLog_.clear();

  json loads = json::array();
  if (auto* scenes = engine_.GetSystem<SceneManager>()) {
    for (const auto& op : scenes->Loads()) {
      loads.push_back({{"index", op->buildIndex()}, {"frame", op->startFrame()},
                       {"progress", std::round(op->progress() * 1000.0) / 1000.0}, {"done", op->isDone()}});
    }
  }
  d["loads"] = std::move(loads);
  // Without an ad network the "ads" key is left out, whereas "loads" is an empty array when there
  // is no scene manager.
  if (auto* network = engine_.GetSystem<OfflineAdNetwork>()) d["ads"] = AdsJson(*network);
  // Without an indent argument the JSON has no line breaks, and those inside strings are escaped,
  // so the result stays on one line.
  return d.dump();
}

}  // namespace tarmac::app
