"""Reads the per-level table of src/level/LevelRules.h for the scene generators.

The table is the one place the kill target, the health drain and the
mission of each level index live; generators read it from the header
instead of restating it. Each row is one line `{.field = value, ...}` inside `kLevelRules`; a
field added to the struct (with a number, `true`/`false` or an enumerator
such as `MissionKind::Rescue`) is read the same way.

    from level_rules import read_level_rules
    rules = read_level_rules()
    # [{"killTarget": 2, "healthPerSecond": 1.0, "mission": "None"}, ...]
"""
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HEADER = os.path.join(ROOT, "src", "level", "LevelRules.h")

_TABLE = re.compile(r"kLevelRules\s*=\s*std::to_array<LevelRules>\(\{(?P<rows>.*?)\}\);", re.S)
_ROW = re.compile(r"\{(?P<fields>[^{}]*)\}")
_FIELD = re.compile(r"\.(?P<name>\w+)\s*=\s*(?P<value>[^,]+)")


def _value(text):
    text = text.strip()
    if text in ("true", "false"):
        return text == "true"
    number = text.rstrip("fF")
    try:
        return int(number)
    except ValueError:
        pass
    try:
        return float(number)
    except ValueError:
        return text.split("::")[-1]  # an enumerator: its name


def read_level_rules(header=HEADER):
    """The rows of the table, in level order, as dicts of field name to value."""
    with open(header) as f:
        source = f.read()
    # Comments may hold braces or the table's own name.
    source = re.sub(r"//[^\n]*", "", source)
    source = re.sub(r"/\*.*?\*/", "", source, flags=re.S)
    table = _TABLE.search(source)
    if not table:
        raise SystemExit(f"{header}: no kLevelRules table of the form std::to_array<LevelRules>({{...}})")
    rows = []
    for row in _ROW.finditer(table.group("rows")):
        fields = {m.group("name"): _value(m.group("value")) for m in _FIELD.finditer(row.group("fields"))}
        if "killTarget" not in fields:
            raise SystemExit(f"{header}: row {len(rows)} of kLevelRules has no .killTarget")
        rows.append(fields)
    return rows
