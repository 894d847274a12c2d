"""The menus script: splash, main menu, chooser, French, main menu in French, level map, back."""
from play_checks import Run

run = Run()
scenes = [(e["name"], e["transition"]) for e in run.events if e["ev"] == "scene"]
run.check("screens in order: " + str(scenes), scenes == [
    ("SplashScreen", 0), ("HelloWorld", 0), ("HelloWorld", 0), ("Level_Screen", 0.5),
    ("HelloWorld", 1.5)])
reports = [e["args"] for e in run.events if e["ev"] == "java" and e["method"] == "call_multilang"]
run.check("French reported after the start-up language", reports[-1:] == [["19"]])
stored = {e["key"]: e["value"] for e in run.events if e["ev"] == "setting" and "key" in e}
run.check("the choice is stored", stored.get("IsLocalAppLanguage") is True
          and stored.get("MyMultiLanguageID") == 19)
run.check("eight screenshots", len(run.shots()) == 8)
run.finish()
