"""The web site's builder (hosts/web/site) on its own: the text table's characters per language,
the split of the asset pack, the pack format, and fonts cut to a few characters (on the asset
pack's own fonts). Exits 77 (skipped) where fontTools is missing.

usage: site_checks.py ASSET_DIR"""
import io
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "hosts" / "web" / "site"))
try:
    from fontTools.ttLib import TTCollection, TTFont
except ImportError:
    print("site checks skipped: fontTools is missing (scripts/deps.sh installs python3-fonttools)")
    sys.exit(77)
import fonts  # noqa: E402
import packs  # noqa: E402
import texts  # noqa: E402

ASSETS = Path(sys.argv.pop(1)) if len(sys.argv) > 1 else None


class Texts(unittest.TestCase):
    def test_columns_follow_the_header_and_breaks_are_zero_width_spaces(self):
        table = "# intro\n# key | en | ja\nLEVEL | Cut | き_ろう\nShort | Hi\n"
        chars = texts.characters_by_language(table)
        self.assertEqual(chars["en"], set("CutHi"))
        self.assertEqual(chars["ja"], set("きろう") | {texts.BREAK})

    def test_a_table_that_cannot_be_read_is_refused(self):
        for bad in ["LEVEL | Cut\n", "# key | en\nLEVEL | Cut | Coupe\n", "# only a comment\n"]:
            with self.subTest(bad=bad), self.assertRaises(ValueError):
                texts.characters_by_language(bad)


class Packs(unittest.TestCase):
    def test_voices_and_script_fonts_go_to_their_languages_the_rest_to_the_core(self):
        plan = packs.plan(["voices/fr/HI.mp3", "HI.mp3", "voices/manifest.txt", "Arial.ttf",
                           "fonts/NotoSansCJK-Bold.ttc", "fonts/NotoSansArabic-Bold.ttf", "a.png"])
        self.assertEqual(plan["core"], ["Arial.ttf", "HI.mp3", "a.png", "voices/manifest.txt"])
        self.assertEqual(plan["fr"], ["voices/fr/HI.mp3"])
        self.assertEqual(plan["ar"], ["fonts/NotoSansArabic-Bold.ttf"])
        for code in ("zh", "ja", "ko"):
            self.assertEqual(plan[code], ["fonts/NotoSansCJK-Bold.ttc"])

    def test_a_font_keeps_the_characters_of_its_languages(self):
        chars = {"en": set("ab"), "ar": set("ع"), "zh": set("中")}
        self.assertEqual(packs.font_characters("Arial.ttf", chars, {"1"}), set("ab1ع中"))
        self.assertEqual(packs.font_characters("fonts/NotoSansArabic-Bold.ttf", chars, {"1"}),
                         set("ع1"))

    def test_a_pack_reads_back_as_written_and_a_damaged_one_is_refused(self):
        files = [("voices/fr/É t.mp3", b"\x00\x01"), ("empty", b""), ("a.png", b"png")]
        blob = packs.pack_bytes(files)
        self.assertEqual(packs.read_pack(blob), files)
        for bad in [blob[:-1], b"BRZPACK0" + blob[8:], blob + b"x"]:
            with self.subTest(bad=bad[:8]), self.assertRaises(ValueError):
                packs.read_pack(bad)


@unittest.skipUnless(ASSETS, "no asset pack given")
class Fonts(unittest.TestCase):
    def faces(self, data):
        if data[:4] == b"ttcf":
            return TTCollection(io.BytesIO(data)).fonts
        return [TTFont(io.BytesIO(data))]

    def test_a_cut_collection_keeps_every_face_by_name_with_only_the_wanted_characters(self):
        whole = (ASSETS / "fonts/wqy-microhei.ttc").read_bytes()
        wanted = set("放风筝Ab1") | {texts.BREAK}
        cut = fonts.cut(whole, wanted)
        self.assertLess(len(cut), len(whole) // 20)
        before, after = self.faces(whole), self.faces(cut)
        self.assertEqual([f["name"].getDebugName(1) for f in after],
                         [f["name"].getDebugName(1) for f in before])
        for face, original in zip(after, before):
            kept = {chr(c) for c in face.getBestCmap()}
            self.assertEqual(kept, {c for c in wanted if ord(c) in original.getBestCmap()})
        self.assertEqual(fonts.cut(whole, wanted), cut, "the same cut twice gives other bytes")

    def test_a_cut_keeps_the_shaping_of_its_script(self):
        whole = (ASSETS / "fonts/NotoSansArabic-Bold.ttf").read_bytes()
        cut = self.faces(fonts.cut(whole, set("تم الحفظ")))[0]
        self.assertIn("GSUB", cut)
        features = {r.FeatureTag for r in cut["GSUB"].table.FeatureList.FeatureRecord}
        self.assertTrue({"init", "medi", "fina"} <= features, features)


if __name__ == "__main__":
    unittest.main(verbosity=1)
