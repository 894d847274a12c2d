#!/usr/bin/env python3
"""Puts the web page's site together in OUT from the module Emscripten built (breezle.js and
breezle.wasm), the page's sources (hosts/web/page) and the native build's asset pack:

  index.html, sw.js, breezle.webmanifest       the page, its service worker, the app manifest
  breezle-page.HASH.js, breezle-loader.HASH.js the page's scripts
  breezle.HASH.js, breezle.HASH.wasm           the module
  packs/NAME.HASH.pack                          the core pack and one pack per language
  icons/breezle-SIZE.HASH.png                  the game's icons for the tab and the home screen

Every file but the first three is named after a hash of its content, so that a cached copy is
never stale; the version of the site (the service worker's cache) is a hash of the page.

usage: build_site.py --assets DIR --module DIR --page DIR --texts TextTable.txt --out DIR
                     [--cache DIR]"""
import argparse
import hashlib
import json
import logging
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing of ours left in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import fonts  # noqa: E402
import packs  # noqa: E402
import texts  # noqa: E402

ICON_SIZES = (64, 192, 512)  # the tab's, the home screen's and the splash's
# What older builds of the page left in OUT.
LEGACY = ["breezle-pack.data", "breezle-pack.js", "breezle.js", "breezle.wasm",
          "breezle-page.js", "breezle_icon_64.png"]
RECORD = ".site-files"


def short_hash(data):
    return hashlib.sha256(data).hexdigest()[:16]


class Site:
    """The files of the site, written into OUT at the end; files of an earlier build that are
    no longer part of it are removed."""

    def __init__(self, out):
        self.out = out
        self.files = {}

    def add(self, name, data):
        self.files[name] = data if isinstance(data, bytes) else data.encode("utf-8")
        return name

    def add_hashed(self, stem, suffix, data):
        return self.add(f"{stem}.{short_hash(data)}{suffix}", data)

    def write(self):
        self.out.mkdir(parents=True, exist_ok=True)
        record = self.out / RECORD
        earlier = record.read_text().split("\n") if record.is_file() else []
        for name in set(earlier + LEGACY) - set(self.files):
            path = self.out / name
            if name and path.is_file():
                path.unlink()
        for name, data in sorted(self.files.items()):
            path = self.out / name
            if path.is_file() and path.read_bytes() == data:
                continue
            path.parent.mkdir(parents=True, exist_ok=True)
            tmp = path.with_name(path.name + ".tmp")
            tmp.write_bytes(data)
            tmp.replace(path)
        record.write_text("\n".join(sorted(self.files)))
        (self.out / "index.html").touch()  # the build's mark that the site is up to date


def asset_paths(assets):
    """Every file of the pack, relative; the generator's stamp and other dot files left out."""
    paths = []
    for path in assets.rglob("*"):
        relative = path.relative_to(assets)
        if path.is_file() and not any(part.startswith(".") for part in relative.parts):
            paths.append(relative.as_posix())
    return paths


def build_packs(site, assets, chars, cache):
    always = texts.ASCII | {texts.BREAK}
    contents = {}

    def content(path):
        if path not in contents:
            data = (assets / path).read_bytes()
            if packs.is_font(path):
                data = fonts.cached_cut(data, packs.font_characters(path, chars, always), cache)
            contents[path] = data
        return contents[path]

    info = {}
    for name, paths in packs.plan(asset_paths(assets)).items():
        blob = packs.pack_bytes([(path, content(path)) for path in paths])
        info[name] = {"url": site.add_hashed(f"packs/{name}", ".pack", blob), "bytes": len(blob)}
    return info


def manifest(icons):
    return json.dumps({
        "name": "Breezle",
        "short_name": "Breezle",
        "description": "Make a paper kite step by step, then fly it in the park.",
        "start_url": "./index.html",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": "#000000",
        "theme_color": "#000000",
        "icons": [{"src": url, "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any"}
                  for size, url in icons.items()],
    }, indent=2) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for name in ("assets", "module", "page", "texts", "out"):
        parser.add_argument("--" + name, required=True, type=Path)
    parser.add_argument("--cache", type=Path)
    args = parser.parse_args()
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # "table X not subset" is expected

    site = Site(args.out)
    chars = texts.characters_by_language(args.texts.read_text(encoding="utf-8"))
    pack_info = build_packs(site, args.assets, chars, args.cache / "fonts" if args.cache else None)

    def hashed(source, stem, suffix):
        data = source.read_bytes()
        return {"url": site.add_hashed(stem, suffix, data), "bytes": len(data)}

    module = hashed(args.module / "breezle.js", "breezle", ".js")
    wasm = hashed(args.module / "breezle.wasm", "breezle", ".wasm")
    page = hashed(args.page / "breezle-page.js", "breezle-page", ".js")
    loader = hashed(args.page / "breezle-loader.js", "breezle-loader", ".js")
    icons = {size: site.add_hashed(f"icons/breezle-{size}", ".png",
                                   (args.assets / f"breezle_icon_{size}.png").read_bytes())
             for size in ICON_SIZES}
    site.add("breezle.webmanifest", manifest(icons))

    index = (args.page / "index.html").read_text(encoding="utf-8")
    index_info = {"module": module, "wasm": wasm, "packs": pack_info}
    version = short_hash(json.dumps(index_info, sort_keys=True).encode() +
                         site.files["breezle.webmanifest"] + page["url"].encode() +
                         loader["url"].encode() + index.encode())
    index = (index.replace("{{SITE}}", json.dumps({"version": version, **index_info}))
             .replace("{{PAGE_SCRIPT}}", page["url"]).replace("{{LOADER_SCRIPT}}", loader["url"])
             .replace("{{ICON_SMALL}}", icons[64]).replace("{{ICON_LARGE}}", icons[192]))
    site.add("index.html", index)

    shell = ["index.html", page["url"], loader["url"], "breezle.webmanifest", *icons.values()]
    worker = (args.page / "sw.js").read_text(encoding="utf-8")
    site.add("sw.js", worker.replace("{{VERSION}}", version).replace("{{SHELL}}", json.dumps(shell)))
    site.write()

    first = module["bytes"] + wasm["bytes"] + pack_info[packs.CORE]["bytes"]
    mib = lambda n: f"{n / 1048576:.1f} MiB"  # noqa: E731
    others = ", ".join(f"{name} {mib(p['bytes'])}" for name, p in sorted(pack_info.items())
                       if name != packs.CORE)
    print(f"site {version}: first load {mib(first)} (core pack {mib(pack_info[packs.CORE]['bytes'])},"
          f" module {mib(module['bytes'] + wasm['bytes'])}); languages: {others}")


if __name__ == "__main__":
    main()
