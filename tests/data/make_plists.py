#!/usr/bin/env python3
"""Writes property lists with Python's plistlib, an independent writer, for the reader tests.

For every NAME.plist it also writes NAME.json: the same values as JSON, with dates as seconds
since 1970 (UTC) and data as lists of byte values, so that the test can compare whole trees.

usage: make_plists.py OUT_DIR
"""
import datetime
import json
import plistlib
import sys
from pathlib import Path

texts = {
    "Choose Your Kite Paper": ["Papier", "Choisis ton papier", "选择你的风筝纸", "Выбери бумагу"],
    "Grüße 🪁": ["", " ", "<b>&amp;</b> \"quoted\" 'single'", "line one\nline two", "tab\there"],
    "nested": [["a", ["b", ["c"]]], [], [[]]],
}

everything = {
    "integers": [0, 1, -1, 2**62, -(2**63), 123456789],
    "reals": [0.5, -0.0, 0.1, 1e100, -2.5e-300, 3.0],
    "bools": [True, False],
    "date": datetime.datetime(2024, 2, 29, 23, 59, 58),
    "old date": datetime.datetime(1969, 7, 20, 20, 17, 40),
    "data": bytes(range(256)),
    "empty data": b"",
    "dict in dict": {"inner": {"deeper": {"x": 1}}, "empty": {}},
    "mixed array": ["s", 1, 2.5, True, {"k": "v"}, [1, [2]]],
}


def as_json(value):
    if isinstance(value, dict):
        return {k: as_json(v) for k, v in value.items()}
    if isinstance(value, list):
        return [as_json(v) for v in value]
    if isinstance(value, datetime.datetime):
        return int(value.replace(tzinfo=datetime.timezone.utc).timestamp())
    if isinstance(value, bytes):
        return list(value)
    return value


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, value in {"texts": texts, "everything": everything}.items():
        (out / f"{name}.plist").write_bytes(plistlib.dumps(value, fmt=plistlib.FMT_XML))
        (out / f"{name}.json").write_text(json.dumps(as_json(value), ensure_ascii=False), "utf-8")
    (out / "binary.plist").write_bytes(plistlib.dumps(texts, fmt=plistlib.FMT_BINARY))


if __name__ == "__main__":
    main()
