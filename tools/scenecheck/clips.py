"""The sound clips a generated scene names, and those of them missing from the assets.

A clip is named by its path under the asset folder ("sounds/click.wav"). The engine plays a
missing clip as silence, so the generators refuse to write a scene that names one.
"""

import os

CLIP_SUFFIX = ".wav"


def clips_named(node):
    """Every clip path in a scene's JSON tree, in document order."""
    if isinstance(node, dict):
        for value in node.values():
            yield from clips_named(value)
    elif isinstance(node, list):
        for value in node:
            yield from clips_named(value)
    elif isinstance(node, str) and node.endswith(CLIP_SUFFIX):
        yield node


def missing_clips(scene, assets_dir):
    return sorted({c for c in clips_named(scene)
                   if not os.path.isfile(os.path.join(assets_dir, c))})


def check_clips(name, scene, assets_dir):
    """Stops the generator when `scene` names a clip that is not in `assets_dir`."""
    missing = missing_clips(scene, assets_dir)
    if missing:
        raise SystemExit(f"{name} names sound clips that do not exist in "
                         f"{assets_dir}: {', '.join(missing)}; scene not written")
