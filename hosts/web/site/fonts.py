"""Fonts cut to the characters their labels draw (fontTools, from Debian's python3-fonttools).
Every face of a collection is kept with its names, so that a face is still found by name; the
layout tables stay whole, so that Arabic and Devanagari are shaped as before. Each cut is kept
in a cache under a hash of the font, the characters and the fontTools version."""
import hashlib
import io

from fontTools import subset, version as fonttools_version
from fontTools.ttLib import TTCollection, TTFont

RECIPE = "subset-1"


def _options():
    o = subset.Options()
    o.layout_features = ["*"]
    o.layout_scripts = ["*"]
    o.name_IDs = ["*"]
    o.name_languages = ["*"]
    o.name_legacy = True
    o.notdef_outline = True
    o.glyph_names = False
    o.legacy_kern = True
    o.recalc_timestamp = False  # the same input gives the same bytes
    return o


def _cut(font, unicodes):
    subsetter = subset.Subsetter(_options())
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)


def cut(data, characters):
    """The font file `data` (bytes; a collection too) with only the glyphs of `characters`."""
    unicodes = sorted(ord(c) for c in characters)
    out = io.BytesIO()
    if data[:4] == b"ttcf":
        count = len(TTCollection(io.BytesIO(data), lazy=True).fonts)
        collection = TTCollection()
        collection.fonts = []
        for number in range(count):
            face = TTFont(io.BytesIO(data), fontNumber=number, recalcTimestamp=False)
            _cut(face, unicodes)
            collection.fonts.append(face)
        collection.save(out)
    else:
        face = TTFont(io.BytesIO(data), recalcTimestamp=False)
        _cut(face, unicodes)
        face.save(out)
    return out.getvalue()


def cached_cut(data, characters, cache_dir):
    """cut(), kept in `cache_dir` (a pathlib.Path; None for no cache)."""
    key = hashlib.sha256()
    key.update(f"{RECIPE}\n{fonttools_version}\n".encode())
    key.update("".join(sorted(characters)).encode("utf-8", "surrogatepass"))
    key.update(data)
    path = cache_dir / (key.hexdigest()[:32] + ".font") if cache_dir else None
    if path and path.is_file():
        return path.read_bytes()
    result = cut(data, characters)
    if path:
        path.parent.mkdir(parents=True, exist_ok=True)
        tmp = path.with_suffix(".tmp")
        tmp.write_bytes(result)
        tmp.replace(path)
    return result
