"""The asset pack split for the page: a core pack that the page cannot start without (pictures,
English voices, effects, music, the text table, the Latin fonts) and one pack per language (its
voices under voices/CODE/ and the fonts of its script), fetched when that language is in use.

A pack file is "BRZPACK1", the length of its index (4 bytes, little-endian), the index (UTF-8
JSON: [[path, size], ...] in order), then the files' bytes one after another."""
import json
import struct

CORE = "core"
MAGIC = b"BRZPACK1"

# The fonts only some languages draw with, and those languages. Each goes into the pack of
# every language named (a page that has it already keeps its copy); every other font is in the
# core pack, cut to the characters of all languages.
FONT_LANGUAGES = {
    "fonts/NotoSansArabic-Regular.ttf": ["ar"],
    "fonts/NotoSansArabic-Bold.ttf": ["ar"],
    "fonts/NotoSansDevanagari-Regular.ttf": ["hi"],
    "fonts/NotoSansDevanagari-Bold.ttf": ["hi"],
    "fonts/NanumGothic.ttf": ["ko"],
    "fonts/wqy-microhei.ttc": ["zh", "ja"],
    "fonts/NotoSansCJK-Bold.ttc": ["zh", "ja", "ko"],
}
FONT_SUFFIXES = (".ttf", ".otf", ".ttc")


def is_font(path):
    return path.lower().endswith(FONT_SUFFIXES)


def plan(paths):
    """{pack name: [paths]} for the pack's relative paths (sorted)."""
    packs = {CORE: []}
    for path in sorted(paths):
        parts = path.split("/")
        if len(parts) > 2 and parts[0] == "voices":
            names = [parts[1]]
        else:
            names = FONT_LANGUAGES.get(path, [CORE])
        for name in names:
            packs.setdefault(name, []).append(path)
    return packs


def font_characters(path, chars_by_language, always):
    """The characters the font `path` is cut to: those of the languages that use it."""
    languages = FONT_LANGUAGES.get(path, list(chars_by_language))
    chars = set(always)
    for code in languages:
        chars |= chars_by_language.get(code, set())
    return chars


def pack_bytes(files):
    """A pack of [(path, bytes)]."""
    index = json.dumps([[path, len(data)] for path, data in files], ensure_ascii=False,
                       separators=(",", ":")).encode("utf-8")
    return b"".join([MAGIC, struct.pack("<I", len(index)), index] + [data for _, data in files])


def read_pack(blob):
    """[(path, bytes)] of a pack: what the page does when one arrives."""
    if blob[:8] != MAGIC:
        raise ValueError("not a pack")
    (length,) = struct.unpack("<I", blob[8:12])
    offset = 12 + length
    files = []
    for path, size in json.loads(blob[12:offset].decode("utf-8")):
        files.append((path, blob[offset:offset + size]))
        offset += size
    if offset != len(blob):
        raise ValueError("the pack's index does not match its size")
    return files
