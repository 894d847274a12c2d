"""What the checks of a played headless script share: the run's events and a tally."""
import json
import os
import sys


class Run:
    def __init__(self, work=None, rc=None, log="log.jsonl"):
        self.work = sys.argv[1] if work is None else work
        self.rc = int(sys.argv[2]) if rc is None else rc
        with open(os.path.join(self.work, log)) as f:
            self.events = [json.loads(line) for line in f]
        self.passed = self.failed = 0
        self.check("exit code 0", self.rc == 0)

    def check(self, name, ok):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL", name)

    def scenes(self):
        return [e["name"] for e in self.events if e["ev"] == "scene"]

    def sounds_played(self):
        return [e["file"] for e in self.events if e["ev"] == "sound" and e.get("op") == "play"]

    def shots(self):
        return set(os.listdir(os.path.join(self.work, "shots")))

    def finish(self):
        print(f"{self.passed} passed, {self.failed} failed")
        sys.exit(1 if self.failed else 0)
