#pragma once
// AdNetwork: the engine's advertising service behind one interface, so that a phone build can put
// a real network in place of the offline one without touching game code. It hands out banners,
// interstitials and the one rewarded video of the run; loads finish later, and every event is
// queued and delivered on the main thread at the start of a frame (never from inside the call
// that caused it).
//
// A full-screen ad (an interstitial or the rewarded video) holds the game while it is up: the
// engine's time, behaviours and UI stand still until the player closes it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

namespace tarmac {

enum class AdKind { Banner, Interstitial, RewardedVideo };
const char* AdKindName(AdKind kind);

// Where a banner sits on the screen.
enum class BannerPlacement { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* BannerPlacementName(BannerPlacement placement);

// A banner's size: a fixed width and height in pixels, or the smart size that spans the
// screen's width at a height chosen by the screen's height.
struct BannerDimensions {
  bool smart = false;
  int width = 0;
  int height = 0;
  static BannerDimensions Smart() { return {true, 0, 0}; }
};

// The smart banner's height for a screen `screenHeight` pixels high: up to 400 → 32, up to
// 720 → 50, taller → 90.
int SmartBannerHeight(int screenHeight);
// The banner's rectangle in pixels from the top-left of a screen of this size.
struct AdRect {
  int x = 0, y = 0, width = 0, height = 0;
};
AdRect BannerRect(BannerDimensions size, BannerPlacement placement, const Screen& screen);

// What a load asks for. Test devices get test ads; the offline network only records them.
struct AdRequest {
  std::vector<std::string> testDevices;
};

struct AdFailure {
  std::string message;
};
struct AdReward {
  std::string type;
  double amount = 0;
};
struct AdEventArgs {};

class Ad;

// A list of handlers that one ad event calls in the order they were added.
template <class Args>
class AdEvent {
 public:
  using Handler = std::function<void(Ad& sender, const Args& args)>;
  int Add(Handler h) {
    handlers_.emplace_back(++lastId_, std::move(h));
    return lastId_;
  }
  void Remove(int id) {
    std::erase_if(handlers_, [id](auto& p) { return p.first == id; });
  }
  bool HasHandlers() const { return !handlers_.empty(); }
  void Raise(Ad& sender, const Args& args) const {
    // A handler may add or remove handlers; this raise calls the ones there were.
    auto copy = handlers_;
    for (auto& [id, h] : copy) h(sender, args);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int lastId_ = 0;
};

// One ad the network handed out. Its state is what the network last delivered.
class Ad {
 public:
  virtual ~Ad() = default;
  virtual AdKind kind() const = 0;
  virtual const std::string& unitId() const = 0;
  virtual bool IsLoaded() const = 0;
  virtual bool IsDestroyed() const = 0;
  // A line naming the ad and its state, for the dump.
  virtual std::string ToString() const = 0;

  AdEvent<AdEventArgs> OnLoaded;
  AdEvent<AdFailure> OnFailedToLoad;
};

class BannerAd : public Ad {
 public:
  AdKind kind() const override { return AdKind::Banner; }
  virtual void Load(const AdRequest& request) = 0;
  // Visibility: a shown banner is drawn once loaded. Destroy releases it for good.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual bool IsVisible() const = 0;
  // The size and place it was made with.
  virtual BannerDimensions size() const = 0;
  virtual BannerPlacement placement() const = 0;

  static void Describe(TypeInfo<BannerAd>&) {}
};

class InterstitialAd : public Ad {
 public:
  AdKind kind() const override { return AdKind::Interstitial; }
  virtual void Load(const AdRequest& request) = 0;
  // Presents a loaded ad full-screen; it is then used up. Nothing when it is not loaded.
  virtual void Show() = 0;
  virtual void Destroy() = 0;

  AdEvent<AdEventArgs> OnClosed;

  static void Describe(TypeInfo<InterstitialAd>&) {}
};

class RewardedVideoAd : public Ad {
 public:
  AdKind kind() const override { return AdKind::RewardedVideo; }
  virtual void Load(const AdRequest& request, const std::string& unitId) = 0;
  virtual void Show() = 0;

  // When the player watched to the end, OnRewarded comes before OnClosed.
  AdEvent<AdReward> OnRewarded;
  AdEvent<AdEventArgs> OnClosed;

  static void Describe(TypeInfo<RewardedVideoAd>&) {}
};

class AdNetwork : public EngineSystem {
 public:
  // The engine's network: the one installed, else an offline one with its default settings.
  static AdNetwork& Of(Engine& engine);

  virtual std::shared_ptr<BannerAd> NewBanner(const std::string& unitId, BannerDimensions size,
                                              BannerPlacement placement) = 0;
  virtual std::shared_ptr<InterstitialAd> NewInterstitial(const std::string& unitId) = 0;
  // The one rewarded video of the run.
  virtual std::shared_ptr<RewardedVideoAd> RewardedVideo() = 0;

  // The unit ids that always serve test ads, per kind.
  virtual std::string TestUnitId(AdKind kind) const = 0;
};

}  // namespace tarmac
