"""The French strings file is well formed, and every text the learning pages and the
gallery's tabs show from data has its French line (read with Python's plistlib)."""
import plistlib
import re
import sys
from pathlib import Path

root = Path(sys.argv[1])
resources = root / "resources"
line_form = re.compile(r'^"((?:[^"\\]|\\.)*)" = "((?:[^"\\]|\\.)*)";$')
problems = []
french = {}
in_comment = False
for number, line in enumerate((resources / "fr.lproj" / "Localizable.strings").read_text(encoding="utf-8").splitlines(), 1):
    stripped = line.strip()
    if in_comment:
        in_comment = "*/" not in stripped
        continue
    if not stripped or stripped.startswith("//"):
        continue
    if stripped.startswith("/*"):
        in_comment = "*/" not in stripped
        continue
    match = line_form.match(stripped)
    if not match:
        problems.append(f"fr.lproj line {number} is not a string entry: {stripped[:80]}")
        continue
    french[match.group(1).replace('\\"', '"').replace("\\n", "\n")] = match.group(2)

shown = []
for page in sorted(resources.glob("Auxiliary~*.plist")):
    def walk(value):
        if isinstance(value, dict):
            for key, item in value.items():
                if key in ("title", "subtitle", "linkTitle") and isinstance(item, str):
                    shown.append((page.name, item))
                walk(item)
        elif isinstance(value, list):
            for item in value:
                walk(item)
    walk(plistlib.loads(page.read_bytes()))
categories = (root / "cloud" / "community" / "CommunityCategory.cpp").read_text(encoding="utf-8")
shown += [("gallery tabs", name) for name in re.findall(r'^\s*\{"([^"]+)", (?:images|std::nullopt)', categories, re.M)]
if len(shown) < 10:
    problems.append(f"only {len(shown)} shown texts found: the readers above no longer match the files")
problems += [f"{where}: no French for {text!r}" for where, text in shown if text not in french]
print("\n".join(problems) or f"{len(french)} French entries; {len(shown)} shown texts all translated")
sys.exit(1 if problems else 0)
