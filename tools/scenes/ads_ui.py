"""The ad controller's root object for the home scene (and any scene that should bring one).

The controller keeps itself across scene loads, so only the first scene that holds it matters;
a copy in a later scene removes itself. The unit ids are deployment settings: a phone build puts
its network's ids here. Texts and names follow the game's own vocabulary.
"""

# Production unit ids of the offline house-ad network; the same defaults as the C++ fields.
BANNER_UNIT = "tarmac-banner"
INTERSTITIAL_UNIT = "tarmac-interstitial"
REWARDED_UNIT = "tarmac-rewarded"


# The banner as the controller asks for it: a smart banner across the top of the screen.
BANNER_POSITION = "Top"
BANNER_SIZE = "SmartBanner"
# The landscape screens whose layouts must leave the banner room, in pixels.
LANDSCAPE_SCREENS = [(1280, 720), (2400, 1080), (1920, 1080), (1024, 768)]
CANVAS_REFERENCE = (1280, 720)  # the canvases' reference layout, fitted with Expand


def smart_banner_height(screen_height):
    """A smart banner's height in pixels, as the ad network makes it for a screen this high."""
    return 32 if screen_height <= 400 else 50 if screen_height <= 720 else 90


def banner_clearance(screens=LANDSCAPE_SCREENS):
    """Canvas units from the top of an Expand canvas that the top banner covers on the tallest
    case of `screens`. Expand shows the whole reference layout, so a screen narrower than 16:9
    has fewer pixels per unit and the same banner covers more of the layout: on 1024x768 a unit is
    0.8 px and the 90 px banner covers 112.5 units."""
    ref_w, ref_h = CANVAS_REFERENCE
    return max(smart_banner_height(h) / min(w / ref_w, h / ref_h) for w, h in screens)


def banner_room(element_paths, margin=8):
    """A Banner_Room component: it moves the elements (a row at the top of the screen, by their
    paths) down together, on a screen where the banner covers more of the layout than their
    place leaves it, until the highest starts `margin` units below the banner."""
    return {"type": "Banner_Room", "elements": list(element_paths), "margin": margin}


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
            "bannerPosition": BANNER_POSITION,
            "bannerSize": BANNER_SIZE,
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
