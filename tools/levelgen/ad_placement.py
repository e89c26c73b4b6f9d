"""ad_placement — the scene components that place ads per screen, shared by the level and the
menu generators.

A screen panel carries a PanelAdsController (which full-screen ad its screen asks for, and
when) and a BannerTransformer (which banners it shows, and where). The scene's AdsPlacement
object holds the placement controller and the device memory check; it comes first in a scene,
so that panels that are up from the start find it.
"""

# Screen kinds of PanelAdsController.
EXIT, FAIL, PAUSE, COMPLETE, LEVEL_LOADING, SPLASH_LOADING = range(6)
# Banner kinds and positions of BannerTransformer entries.
SMALL, MEDIUM, LARGE, ADAPTIVE = range(4)
TOP, BOTTOM, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, CENTRE = range(7)
# When a panel asks.
ON_ENABLE, ON_DISABLE = 0, 1

# Below this much memory (MB) a device gets no network interstitial, only a cross-promotion.
MIN_MEMORY_FOR_ADS = 1024


def ad_placement(oid="AdsPlacement"):
    return {"id": oid, "name": "AdsPlacement", "components": [
        {"type": "AdsController"},
        {"type": "PerformanceManager", "minimum_Memeory_Allowing_Ads": MIN_MEMORY_FOR_ADS}]}


def panel_ads(panel_type, show_status=ON_ENABLE):
    return {"type": "PanelAdsController", "panelType": panel_type, "showStatus": show_status}


def banner_layout(entries, show_status=ON_ENABLE):
    """Banners a screen shows, as (kind, position) pairs; an empty list hides them all."""
    return {"type": "BannerTransformer", "showStatus": show_status,
            "bannerData": [{"targetBanner": kind, "customAdPosition": False,
                            "position": [0, 0], "adPosition": pos} for kind, pos in entries]}
