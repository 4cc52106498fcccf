#pragma once
// OfflineAdNetwork: the ad network that needs no connection. It serves house ads, drawn by the
// renderer in the game window (house_ads_layer.h): a banner strip, a full-screen interstitial
// with a close button and a rewarded video that counts down and grants its reward at the end.
//
// Loads finish `loadDelay` seconds of game time after they were asked for: every one succeeds
// (Fill), every one fails (Fail), or none ever answers (None). A full-screen ad holds the game
// until it is closed with its close button (mouse or touch), Escape, the phone's back key or the
// gamepad's back button; the video's countdown runs on the frames' own time meanwhile.
//
// The house ads take turns: each banner made shows the next of the banner lines, and each time
// an interstitial comes up it shows the next poster, round and round.
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/ads/house_ads.h"

namespace tarmac {

struct NetworkLink;

enum class AdFill { Fill, Fail, None };
const char* AdFillName(AdFill fill);
// "fill", "fail" or "none"; false for anything else.
bool ParseAdFill(const std::string& text, AdFill* out);

struct OfflineAdSettings {
  AdFill fill = AdFill::Fill;
  double loadDelay = 1.0;           // seconds of game time
  double rewardedVideoSeconds = 5;  // how long the video plays before it grants
  // The unit ids that count as test units (deployment settings of the network).
  std::string testBannerUnit = "house-test-banner";
  std::string testInterstitialUnit = "house-test-interstitial";
  std::string testRewardedUnit = "house-test-rewarded";
  HouseAds houseAds = PlainHouseAds();
};

// What the network knows of one ad it handed out, for the dump and the drawing.
struct AdStatus {
  AdKind kind = AdKind::Banner;
  int id = 0;
  std::string unitId;
  bool requested = false;  // a load was asked for at least once
  bool loading = false;    // a load is under way
  bool loaded = false;     // ready to show (a banner: filled)
  bool shown = false;      // a banner: drawn now; a full-screen ad: up now
  bool destroyed = false;
  int timesShown = 0;      // full-screen ads: how often presented
  // Banners only.
  bool visible = false;    // asked to be shown (drawn once loaded)
  BannerDimensions size;
  BannerPlacement placement = BannerPlacement::Top;
  AdRect rect;             // where it is drawn, pixels from the top-left
  // The house ad it shows: a banner's line, an interstitial's poster (of the one showing now or
  // last); -1 for none yet and for the video.
  int houseAd = -1;
};

struct AdRequestRecord {
  AdKind kind = AdKind::Banner;
  int adId = 0;
  std::string unitId;
  std::vector<std::string> testDevices;
  long frame = 0;
  double time = 0;
  std::string result = "pending";  // pending, loaded, failed, dropped (the ad went first)
};

class OfflineAdNetwork final : public AdNetwork {
 public:
  OfflineAdNetwork(Engine& engine, OfflineAdSettings settings);
  ~OfflineAdNetwork() override;
  // Puts an offline network with these settings into the engine (before any other network).
  static OfflineAdNetwork& Install(Engine& engine, OfflineAdSettings settings = {});

  std::shared_ptr<BannerAd> NewBanner(const std::string& unitId, BannerDimensions size,
                                      BannerPlacement placement) override;
  std::shared_ptr<InterstitialAd> NewInterstitial(const std::string& unitId) override;
  std::shared_ptr<RewardedVideoAd> RewardedVideo() override;
  std::string TestUnitId(AdKind kind) const override;

  // The frame's delivery point: loads that are due finish, then the queued events go out.
  void BeginFrame() override;
  bool HoldsGame() const override { return fullScreen_ != nullptr; }
  void HeldFrame(double dt) override;

  // The full-screen ad now up, if any, and, for the video, its seconds left.
  std::optional<AdStatus> FullScreenAd() const;
  double VideoSecondsLeft() const { return videoLeft_; }
  bool VideoRewardGranted() const { return rewardGranted_; }
  // What the close button does. A video closed before its end grants nothing.
  void CloseFullScreen();
  // Plays the video to its end (it grants its reward), then closes it; closes an interstitial.
  void FinishFullScreen();
  // The close button's rectangle, pixels from the top-left of the screen.
  AdRect CloseButtonRect() const;

  const OfflineAdSettings& settings() const { return settings_; }
  // Replaces the house ads (the game's own, read from its content); the turns start again.
  void SetHouseAds(HouseAds ads);
  std::vector<AdStatus> Statuses() const;
  const std::vector<AdRequestRecord>& requests() const { return requests_; }
  // Banners that are drawn now, in the order they were made.
  std::vector<AdStatus> DrawnBanners() const;

 private:
  struct Entry;
  // The network's record of a handle's ad; nullptr once the network is gone.
  static Entry* EntryOf(const NetworkLink& link, int id);
  class Banner;
  class Interstitial;
  class Video;
  friend class Banner;
  friend class Interstitial;
  friend class Video;

  Entry& Make(AdKind kind, const std::string& unitId, std::shared_ptr<Ad> ad);
  void StartLoad(Entry& e, const AdRequest& request);
  void Finish(Entry& e);
  bool Present(Entry& e);
  void Queue(Entry& e, std::function<void(Ad&)> raise, const char* event);
  AdStatus StatusOf(const Entry& e) const;
  void ReadCloseInput();

  Engine& engine_;
  OfflineAdSettings settings_;
  std::shared_ptr<NetworkLink> link_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<AdRequestRecord> requests_;
  struct Pending {
    int adId;
    std::function<void(Ad&)> raise;
    const char* event;
  };
  std::vector<Pending> queue_;
  std::shared_ptr<Video> video_;
  Entry* fullScreen_ = nullptr;
  double videoLeft_ = 0;
  bool rewardGranted_ = false;
  int nextPoster_ = 0;      // the poster the next interstitial shows
  int nextBannerLine_ = 0;  // the line the next banner shows
};

}  // namespace tarmac
