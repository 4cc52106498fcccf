/*
 * Plays an ad service inside the engine, with loads that finish on the engine's clock and house
 * ads in place of real ones. Each ad is an Entry owned by the network, while the game holds a
 * handle with just an id and a shared link back. Load and Show change the entry; BeginFrame later
 * finishes due loads and delivers the queued events. One full-screen ad at a time sits in
 * fullScreen_, where HeldFrame runs the video's countdown and watches for the closing input. Ids
 * are positions in entries_, so entries must never be removed or reordered.
 */
#include "platform/ads/offline_ad_network.h"

#include <algorithm>

namespace tarmac {

const char* AdFillName(AdFill fill) {
  switch (fill) {
    case AdFill::Fill: return "fill";
    case AdFill::Fail: return "fail";
    case AdFill::None: return "none";
  }
  return "fill";
}

// Compares with AdFillName's own words, so the two cannot drift apart. The match is exact and
// case-sensitive, and on failure the output is left as it was.
bool ParseAdFill(const std::string& text, AdFill* out) {
  for (AdFill f : {AdFill::Fill, AdFill::Fail, AdFill::None}) {
    if (text == AdFillName(f)) {
      *out = f;
      return true;
    }
  }
  return false;
}

// The handles outlive nothing: the network may go first (the engine removes its systems before
// its objects), and then every call on a handle does nothing.
struct NetworkLink {
  OfflineAdNetwork* network = nullptr;
};

// The state behind one handle. It stays in place after the ad is destroyed, so the ids of later
// ads keep pointing at their own entries.
struct OfflineAdNetwork::Entry {
  AdKind kind = AdKind::Banner;
  int id = 0;
  std::string unitId;
  // Weak, so the network does not keep a banner or interstitial alive once the game lets go of it.
  std::weak_ptr<Ad> ad;
  bool requested = false;
  bool loading = false;
  bool loaded = false;
  bool destroyed = false;
  bool up = false;  // full-screen: presented now
  int timesShown = 0;
  // Index into the banner lines or the posters; -1 until one is picked, which for a video is
  // never.
  int houseAd = -1;
  double finishAt = 0;
  std::size_t request = 0;  // index into requests_ of the load under way
  bool visible = true;      // banners are shown once loaded until hidden
  BannerDimensions size;
  BannerPlacement placement = BannerPlacement::Top;
};

namespace {

template <class Base>
class Handle : public Base {
 public:
  Handle(std::shared_ptr<NetworkLink> link, int id, std::string unitId)
      : link_(std::move(link)), id_(id), unitId_(std::move(unitId)) {}
  const std::string& unitId() const override { return unitId_; }
  int id() const { return id_; }

 protected:
  std::shared_ptr<NetworkLink> link_;
  int id_;
  std::string unitId_;
};

}  // namespace

// Ids start at 1, so id 1 is entries_[0]. Gives null once the network is gone, which each caller
// has to check.
OfflineAdNetwork::Entry* OfflineAdNetwork::EntryOf(const NetworkLink& link, int id) {
  return link.network ? link.network->entries_[static_cast<std::size_t>(id - 1)].get() : nullptr;
}

class OfflineAdNetwork::Banner final : public Handle<BannerAd> {
 public:
  using Handle::Handle;
  bool IsLoaded() const override {
    auto* e = EntryOf(*link_, id_);
    return e && e->loaded && !e->destroyed;
  }
  bool IsDestroyed() const override {
    auto* e = EntryOf(*link_, id_);
    return !e || e->destroyed;
  }
  std::string ToString() const override { return Describe("banner"); }
  void Load(const AdRequest& request) override {
    if (auto* e = EntryOf(*link_, id_)) link_->network->StartLoad(*e, request);
  }
  void Show() override {
    // Only sets the flag, so it may come before the load has finished; StatusOf counts the banner
    // as shown when both hold.
    if (auto* e = EntryOf(*link_, id_)) e->visible = true;
  }
  void Hide() override {
    if (auto* e = EntryOf(*link_, id_)) e->visible = false;
  }
  void Destroy() override {
    // Marks the entry only. BeginFrame then skips its pending load and drops events still queued
    // for it.
    if (auto* e = EntryOf(*link_, id_)) e->destroyed = true;
  }
  bool IsVisible() const override {
    auto* e = EntryOf(*link_, id_);
    return e && e->visible && !e->destroyed;
  }
  BannerDimensions size() const override {
    auto* e = EntryOf(*link_, id_);
    return e ? e->size : BannerDimensions{};
  }
  BannerPlacement placement() const override {
    auto* e = EntryOf(*link_, id_);
    return e ? e->placement : BannerPlacement::Top;
  }

 private:
  std::string Describe(const char* kind) const {
    auto* e = EntryOf(*link_, id_);
    std::string s = std::string(kind) + " " + std::to_string(id_) + " (" + unitId_ + ")";
    if (!e) return s + " gone";
    if (e->destroyed) return s + " destroyed";
    return s + (e->loaded ? " loaded" : e->loading ? " loading" : " empty") + (e->visible ? " shown" : " hidden");
  }
};

class OfflineAdNetwork::Interstitial final : public Handle<InterstitialAd> {
 public:
  using Handle::Handle;
  bool IsLoaded() const override {
    auto* e = EntryOf(*link_, id_);
    return e && e->loaded && !e->destroyed;
  }
  bool IsDestroyed() const override {
    auto* e = EntryOf(*link_, id_);
    return !e || e->destroyed;
  }
  std::string ToString() const override {
    auto* e = EntryOf(*link_, id_);
    std::string s = "interstitial " + std::to_string(id_) + " (" + unitId_ + ")";
    if (!e) return s + " gone";
    if (e->destroyed) return s + " destroyed";
    return s + (e->up ? " up" : e->loaded ? " loaded" : e->loading ? " loading" : " empty");
  }
  void Load(const AdRequest& request) override {
    if (auto* e = EntryOf(*link_, id_)) link_->network->StartLoad(*e, request);
  }
  void Show() override {
    if (auto* e = EntryOf(*link_, id_)) link_->network->Present(*e);
  }
  void Destroy() override {
    auto* e = EntryOf(*link_, id_);
    if (!e) return;
    e->destroyed = true;
    // Destroying the ad on screen takes it away without a closed event.
    if (link_->network->fullScreen_ == e) {
      e->up = false;
      link_->network->fullScreen_ = nullptr;
    }
  }
};

class OfflineAdNetwork::Video final : public Handle<RewardedVideoAd> {
 public:
  using Handle::Handle;
  bool IsLoaded() const override {
    auto* e = EntryOf(*link_, id_);
    return e && e->loaded;
  }
  // A video has no Destroy, so it counts as destroyed only when the network has gone.
  bool IsDestroyed() const override { return EntryOf(*link_, id_) == nullptr; }
  std::string ToString() const override {
    auto* e = EntryOf(*link_, id_);
    std::string s = "rewarded video (" + unitId_ + ")";
    if (!e) return s + " gone";
    return s + (e->up ? " up" : e->loaded ? " loaded" : e->loading ? " loading" : " empty");
  }
  // Read from the entry because each Load may name another unit; the handle's own copy stays empty
  // from its making.
  const std::string& unitId() const override {
    auto* e = EntryOf(*link_, id_);
    return e ? e->unitId : unitId_;
  }
  void Load(const AdRequest& request, const std::string& unit) override {
    auto* e = EntryOf(*link_, id_);
    if (!e) return;
    // Set before StartLoad, which copies the unit into the request's record.
    e->unitId = unit;
    link_->network->StartLoad(*e, request);
  }
  void Show() override {
    if (auto* e = EntryOf(*link_, id_)) link_->network->Present(*e);
  }
};

OfflineAdNetwork::OfflineAdNetwork(Engine& engine, OfflineAdSettings settings)
    : engine_(engine), settings_(std::move(settings)), link_(std::make_shared<NetworkLink>(NetworkLink{this})) {}

// The handles share this link, so clearing its pointer turns them all inert at once.
OfflineAdNetwork::~OfflineAdNetwork() { link_->network = nullptr; }

void OfflineAdNetwork::SetHouseAds(HouseAds ads) {
  settings_.houseAds = std::move(ads);
  // Both rotations restart, since an old position could lie past the end of a shorter list: index
  // 4 does not exist among two posters.
  nextPoster_ = 0;
  nextBannerLine_ = 0;
}

OfflineAdNetwork& OfflineAdNetwork::Install(Engine& engine, OfflineAdSettings settings) {
  return *engine.AddSystem(std::make_unique<OfflineAdNetwork>(engine, std::move(settings)));
}

AdNetwork& AdNetwork::Of(Engine& engine) {
  if (auto* n = engine.GetSystem<AdNetwork>()) return *n;
  return OfflineAdNetwork::Install(engine);
}

// The id is worked out here just as the caller did for the handle, so no other entry may be added
// between making the handle and this call.
OfflineAdNetwork::Entry& OfflineAdNetwork::Make(AdKind kind, const std::string& unitId, std::shared_ptr<Ad> ad) {
  auto e = std::make_unique<Entry>();
  e->kind = kind;
  e->id = static_cast<int>(entries_.size()) + 1;
  e->unitId = unitId;
  e->ad = ad;
  entries_.push_back(std::move(e));
  return *entries_.back();
}

std::shared_ptr<BannerAd> OfflineAdNetwork::NewBanner(const std::string& unitId, BannerDimensions size,
                                                      BannerPlacement placement) {
  auto ad = std::make_shared<Banner>(link_, static_cast<int>(entries_.size()) + 1, unitId);
  Entry& e = Make(AdKind::Banner, unitId, ad);
  e.houseAd = nextBannerLine_;
  nextBannerLine_ = (nextBannerLine_ + 1) % static_cast<int>(std::max<std::size_t>(1, settings_.houseAds.banners.size()));
  e.size = size;
  e.placement = placement;
  return ad;
}

std::shared_ptr<InterstitialAd> OfflineAdNetwork::NewInterstitial(const std::string& unitId) {
  auto ad = std::make_shared<Interstitial>(link_, static_cast<int>(entries_.size()) + 1, unitId);
  Make(AdKind::Interstitial, unitId, ad);
  return ad;
}

// Made at the first request and held by video_, so later calls return the same handle and its
// handlers stay attached.
std::shared_ptr<RewardedVideoAd> OfflineAdNetwork::RewardedVideo() {
  if (!video_) {
    video_ = std::make_shared<Video>(link_, static_cast<int>(entries_.size()) + 1, std::string());
    Make(AdKind::RewardedVideo, "", video_);
  }
  return video_;
}

std::string OfflineAdNetwork::TestUnitId(AdKind kind) const {
  switch (kind) {
    case AdKind::Banner: return settings_.testBannerUnit;
    case AdKind::Interstitial: return settings_.testInterstitialUnit;
    case AdKind::RewardedVideo: return settings_.testRewardedUnit;
  }
  return {};
}

// Begins a load or restarts one. A load still under way is recorded as dropped and its finish time
// replaced, so two quick calls give one event. An ad already loaded stops being so until the new
// load ends.
void OfflineAdNetwork::StartLoad(Entry& e, const AdRequest& request) {
  if (e.destroyed) return;
  if (e.loading) requests_[e.request].result = "dropped";
  AdRequestRecord r;
  r.kind = e.kind;
  r.adId = e.id;
  r.unitId = e.unitId;
  r.testDevices = request.testDevices;
  r.frame = engine_.CurrentFrame();
  r.time = engine_.time.time;
  requests_.push_back(std::move(r));
  e.request = requests_.size() - 1;
  e.requested = true;
  e.loading = true;
  e.loaded = false;
  // An infinite finish time is never reached, so the ad stays loading without an event. Otherwise
  // a load begun at 10 s with a delay of 0.5 is due at 10.5, and a negative delay counts as none.
  e.finishAt = settings_.fill == AdFill::None ? std::numeric_limits<double>::infinity()
                                              : engine_.time.time + std::max(0.0, settings_.loadDelay);
}

// The fill setting is read now, not when the load began. The state changes at once, while the
// event waits in the queue.
void OfflineAdNetwork::Finish(Entry& e) {
  e.loading = false;
  AdRequestRecord& r = requests_[e.request];
  if (settings_.fill == AdFill::Fill) {
    e.loaded = true;
    r.result = "loaded";
    Queue(e, [](Ad& ad) { ad.OnLoaded.Raise(ad, {}); }, "loaded");
  } else {
    r.result = "failed";
    Queue(e, [](Ad& ad) { ad.OnFailedToLoad.Raise(ad, {"no ad to show (offline network set to fail)"}); },
          "failed-to-load");
  }
}

// Refuses an ad that is destroyed or not loaded, and any ad while another is up. A second showing
// therefore needs a new load.
bool OfflineAdNetwork::Present(Entry& e) {
  if (e.destroyed || !e.loaded || fullScreen_) return false;
  e.loaded = false;  // used up by showing
  e.up = true;
  ++e.timesShown;
  if (e.kind == AdKind::Interstitial) {
    e.houseAd = nextPoster_;
    nextPoster_ = (nextPoster_ + 1) % static_cast<int>(std::max<std::size_t>(1, settings_.houseAds.posters.size()));
  }
  fullScreen_ = &e;
  videoLeft_ = e.kind == AdKind::RewardedVideo ? settings_.rewardedVideoSeconds : 0;
  // Cleared for each presentation, or a second video would never count down to its reward.
  rewardGranted_ = false;
  return true;
}

// Keeps the id, not the handle, so a waiting event does not prolong the ad's life. The event's
// name serves the error log.
void OfflineAdNetwork::Queue(Entry& e, std::function<void(Ad&)> raise, const char* event) {
  queue_.push_back({e.id, std::move(raise), event});
}

// Loads are finished before the queue is taken, so an ad due now has its event delivered in this
// same call. The tolerance admits a load whose finish time lies a hair past the clock.
void OfflineAdNetwork::BeginFrame() {
  const double now = engine_.time.time + kTimeTolerance;
  for (auto& e : entries_)
    if (e->loading && !e->destroyed && e->finishAt <= now) Finish(*e);
  // Handlers may queue more (a closed ad re-requested); those go out at the next frame's point.
  auto due = std::move(queue_);
  // A moved-from container has no guaranteed content, so it is emptied explicitly before handlers
  // add to it.
  queue_.clear();
  for (Pending& p : due) {
    Entry& e = *entries_[static_cast<std::size_t>(p.adId - 1)];
    // The lock keeps the ad alive while its own handlers run, even if one of them drops the game's
    // last reference. If it is already gone, the event is lost.
    std::shared_ptr<Ad> ad = e.ad.lock();
    if (!ad || e.destroyed) continue;
    // A throwing handler ends its own event, skipping the handlers after it, but the other events
    // due still go out.
    try {
      p.raise(*ad);
    } catch (const std::exception& ex) {
      engine_.log.Error(std::string("AdNetwork: a handler of the ") + AdKindName(e.kind) + "'s " + p.event +
                        " event failed: " + ex.what());
    }
  }
}

// Advances the ad on screen by dt seconds. With 0.01 s left, a step of 0.016 ends the video and
// queues its reward once; the flag keeps later steps from repeating it. The countdown precedes the
// closing input, so a close in that same step still queues the reward first.
void OfflineAdNetwork::HeldFrame(double dt) {
  if (!fullScreen_) return;
  if (fullScreen_->kind == AdKind::RewardedVideo && !rewardGranted_) {
    videoLeft_ -= dt;
    if (videoLeft_ <= 0) {
      videoLeft_ = 0;
      rewardGranted_ = true;
      Queue(*fullScreen_, [](Ad& ad) { static_cast<RewardedVideoAd&>(ad).OnRewarded.Raise(ad, {"coins", 1}); },
            "rewarded");
    }
  }
  ReadCloseInput();
}

namespace {
// Key names of the close gestures: the keyboard, the phone's back key, the gamepad's back button
// (the window names gamepad buttons by their index).
constexpr const char* kCloseKeys[] = {"Escape", "AC Back", "Joystick Button 4"};
}  // namespace

void OfflineAdNetwork::ReadCloseInput() {
  const Input& in = engine_.input;
  bool close = false;
  for (const char* k : kCloseKeys) close = close || in.GetKeyDown(k);
  const AdRect r = CloseButtonRect();
  // On a screen 720 high, a point at y 700 becomes 20 from the top. The right and bottom edges lie
  // outside, so the area is exactly width by height.
  auto inside = [&](Vector2 p) {
    // Input points are from the bottom-left, the button's rectangle from the top-left.
    const float y = static_cast<float>(engine_.screen.height) - p.y;
    return p.x >= static_cast<float>(r.x) && p.x < static_cast<float>(r.x + r.width) &&
           y >= static_cast<float>(r.y) && y < static_cast<float>(r.y + r.height);
  };
  // Only a touch that begins now counts; a finger resting there since before the ad came up does
  // not close it.
  for (const Touch& t : in.touches())
    if (t.phase == TouchPhase::Began && inside(t.position)) close = true;
  if (in.GetMouseButtonDown(0) && inside({in.mousePosition().x, in.mousePosition().y})) close = true;
  if (close) CloseFullScreen();
}

// Queues no reward, so a video closed early gives just the closed event. The screen is freed
// before that event is delivered, which lets a handler present another loaded ad.
void OfflineAdNetwork::CloseFullScreen() {
  Entry* e = fullScreen_;
  if (!e) return;
  e->up = false;
  fullScreen_ = nullptr;
  Queue(*e,
        [kind = e->kind](Ad& ad) {
          if (kind == AdKind::RewardedVideo) static_cast<RewardedVideoAd&>(ad).OnClosed.Raise(ad, {});
          else static_cast<InterstitialAd&>(ad).OnClosed.Raise(ad, {});
        },
        "closed");
}

void OfflineAdNetwork::FinishFullScreen() {
  if (!fullScreen_) return;
  // Steps past the end of the video: with 12 s left the step is 13, which brings the count to -1
  // and queues the reward. If that step also reads a closing input, the close below finds nothing
  // left to do.
  if (fullScreen_->kind == AdKind::RewardedVideo && !rewardGranted_) HeldFrame(videoLeft_ + 1);
  CloseFullScreen();
}

// A tenth of the screen's shorter side, at least 40 pixels, set in from the top-right corner by a
// third of itself. On 1280 by 720 that is a square of 72 with a margin of 24, at x 1184 and y 24.
AdRect OfflineAdNetwork::CloseButtonRect() const {
  const int side = std::max(40, std::min(engine_.screen.width, engine_.screen.height) / 10);
  const int margin = side / 3;
  return {engine_.screen.width - side - margin, margin, side, side};
}

std::optional<AdStatus> OfflineAdNetwork::FullScreenAd() const {
  if (!fullScreen_) return std::nullopt;
  return StatusOf(*fullScreen_);
}

AdStatus OfflineAdNetwork::StatusOf(const Entry& e) const {
  AdStatus s;
  s.kind = e.kind;
  s.id = e.id;
  s.unitId = e.unitId;
  s.requested = e.requested;
  s.loading = e.loading && !e.destroyed;
  s.loaded = e.loaded && !e.destroyed;
  // An ad whose handle the game has dropped counts as destroyed too, so a forgotten banner is no
  // longer shown.
  s.destroyed = e.destroyed || e.ad.expired();
  s.timesShown = e.timesShown;
  s.houseAd = e.houseAd;
  if (e.kind == AdKind::Banner) {
    s.visible = e.visible && !s.destroyed;
    s.shown = s.visible && s.loaded;
    s.size = e.size;
    s.placement = e.placement;
    s.rect = BannerRect(e.size, e.placement, engine_.screen);
  } else {
    // For full-screen ads, shown means up right now; loaded is already false by then, as
    // presenting used the ad up.
    s.shown = e.up;
  }
  return s;
}

std::vector<AdStatus> OfflineAdNetwork::Statuses() const {
  std::vector<AdStatus> out;
  for (auto& e : entries_) out.push_back(StatusOf(*e));
  return out;
}

// Banners come in the order they were made, and several may be drawn at once.
std::vector<AdStatus> OfflineAdNetwork::DrawnBanners() const {
  std::vector<AdStatus> out;
  for (auto& e : entries_)
    if (e->kind == AdKind::Banner)
      if (AdStatus s = StatusOf(*e); s.shown) out.push_back(std::move(s));
  return out;
}

}  // namespace tarmac
