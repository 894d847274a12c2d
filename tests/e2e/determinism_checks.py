"""Plays one script twice, in two processes, with a fixed seed: both runs must write the same
event log and the same screenshots (the last one among them), and their hashes must equal the
stored ones. The second run draws its frames on three threads, which must not change a byte.

    determinism_checks.py BIN WORK ASSETS SCRIPT EXPECTED

With REFRESH=1 in the environment the stored hashes are written instead of checked (after the
two runs agree). Do that on purpose, when the game's behaviour changed and the change is meant:

    REFRESH=1 ctest --test-dir build -R headless_determinism --output-on-failure

Before hashing, the log loses what differs between machines and folders: the writable folder's
path (written as DATA) and the end event's wall-clock time.
"""
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

SEED = "7"


def shot_names(script):
    return [m.group(1) for line in open(script) if (m := re.match(r"\s*shot\s+(\S+)", line))]


def play(binary, work, assets, script, extra=()):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "shots"))
    data = os.path.join(work, "data")
    with open(os.path.join(work, "stderr"), "w") as err:
        rc = subprocess.call([binary, "--assets", assets, "--data", data, "--script", script,
                              "--log", os.path.join(work, "log.jsonl"), "--seed", SEED,
                              "--shots", os.path.join(work, "shots"), *extra], stderr=err)
    lines = []
    for line in open(os.path.join(work, "log.jsonl")):
        event = json.loads(line)
        if event["ev"] == "end":
            event.pop("wall_ms", None)
        lines.append(json.dumps(event).replace(os.path.abspath(data), "DATA")
                     .replace(data, "DATA"))
    return rc, lines


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def main():
    binary, work, assets, script, expected_path = sys.argv[1:6]
    shots = shot_names(script)
    if not shots:
        print("FAIL the script takes no screenshot")
        return 1
    runs = []
    for n in (1, 2):
        run_dir = os.path.join(work, f"run{n}")
        rc, lines = play(binary, run_dir, assets, script,
                         ("--draw-threads", "3") if n == 2 else ())
        if rc != 0:
            print(f"FAIL run {n} exited with {rc} (see {run_dir}/stderr)")
            return 1
        pictures = {}
        for shot in shots:
            with open(os.path.join(run_dir, "shots", shot + ".png"), "rb") as f:
                pictures[shot] = f.read()
        runs.append({"log": lines, "shots": pictures})

    failed = 0
    first, second = runs
    if first["log"] != second["log"]:
        failed += 1
        diff = next(i for i, (a, b) in enumerate(zip(first["log"] + [""], second["log"] + [""]))
                    if a != b)
        print(f"FAIL the two runs' logs part at line {diff + 1}:")
        print("  run 1:", (first["log"] + ["(end)"])[diff])
        print("  run 2:", (second["log"] + ["(end)"])[diff])
    for shot in shots:
        if first["shots"][shot] != second["shots"][shot]:
            failed += 1
            print(f"FAIL the two runs' {shot}.png differ")
    if failed:
        return 1

    found = {"seed": SEED, "log": sha256("\n".join(first["log"]).encode())}
    found.update({f"shot:{name}": sha256(data) for name, data in first["shots"].items()})
    text = (f"# Hashes of a seeded headless run of {os.path.basename(script)}; refresh on purpose\n"
            "# with: REFRESH=1 ctest --test-dir build -R headless_determinism\n" +
            "".join(f"{k} {v}\n" for k, v in found.items()))
    if os.environ.get("REFRESH") == "1":
        with open(expected_path, "w") as f:
            f.write(text)
        print(f"wrote {expected_path}")
        return 0

    stored = {}
    if os.path.exists(expected_path):
        for line in open(expected_path):
            if line.strip() and not line.startswith("#"):
                key, _, value = line.strip().partition(" ")
                stored[key] = value
    for key, value in found.items():
        if stored.get(key) != value:
            failed += 1
            print(f"FAIL {key}: stored {stored.get(key)!r}, this run {value!r}")
    if failed:
        print("If the game's behaviour changed on purpose: "
              "REFRESH=1 ctest --test-dir build -R headless_determinism")
        print(f"The runs are in {work}/run1 and {work}/run2.")
    print(f"{len(found) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
