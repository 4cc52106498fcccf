"""The ad controller's root object for the home scene (and any scene that should bring one).

The controller keeps itself across scene loads, so only the first scene that holds it matters;
a copy in a later scene removes itself. The unit ids are deployment settings: a phone build puts
its network's ids here. Texts and names follow the game's own vocabulary.
"""

# Production unit ids of the offline house-ad network; the same defaults as the C++ fields.
BANNER_UNIT = "tarmac-banner"
INTERSTITIAL_UNIT = "tarmac-interstitial"
REWARDED_UNIT = "tarmac-rewarded"


def ads_controller_objects(test_mode=False, banner_unit=BANNER_UNIT, interstitial_unit=INTERSTITIAL_UNIT,
                           rewarded_unit=REWARDED_UNIT):
    """The root objects to add to a scene's "objects" list: the one AdsController."""
    return [{
        "name": "AdsController",
        "components": [{
            "type": "AdsController",
            "testMode": test_mode,
            "androidBannerId": banner_unit,
            "iphoneBannerId": banner_unit + "-ios",
            "androidInterstitialId": interstitial_unit,
            "iphoneInterstitialId": interstitial_unit + "-ios",
            "androidRewarededId": rewarded_unit,
            "iphoneRewardedId": rewarded_unit + "-ios",
            "bannerPosition": "Top",
            "bannerSize": "SmartBanner",
        }],
    }]


def ads_link_component(on_rewarded=None, reward_button=None):
    """An AdsControllerLink component: scene buttons reach the kept controller through it.

    on_rewarded: bindings called when the rewarded video grants its reward, e.g.
      [{"target": "CoinEffect", "call": "CollectingEffectController.Call_collectItem"}]
    reward_button: path of the "x2" button, pressable only while a video is ready.
    """
    c = {"type": "AdsControllerLink", "onRewarded": on_rewarded or []}
    if reward_button:
        c["rewardButton"] = reward_button
    return c
