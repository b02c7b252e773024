#!/usr/bin/env python3
"""The level source schema that "pack schema" writes: a valid JSON Schema
(draft 2020-12) that every source in data/packages meets, and that sources
broken on purpose fail at the place they are broken.

    schema_test.py PACK DATA_DIR
Exit 0 when all holds, 1 when not, 77 (skipped) without python3-jsonschema.
"""
import copy
import glob
import json
import os
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed (apt-get install python3-jsonschema): skipped")
    sys.exit(77)

pack, data = sys.argv[1], sys.argv[2]
failed = []
with tempfile.TemporaryDirectory() as tmp:
    out = os.path.join(tmp, "level.schema.json")
    subprocess.run([pack, "schema", out], check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)

sources = sorted(glob.glob(os.path.join(data, "packages", "*.json")))
if not sources:
    failed.append("no level sources in " + data)
de01 = None
for path in sources:
    with open(path) as f:
        source = json.load(f)
    if path.endswith("DE01.json"):
        de01 = source
    for e in validator.iter_errors(source):
        failed.append("%s: %s: %s" % (path, "/".join(str(p) for p in e.absolute_path), e.message[:200]))


def asset(source, type_name):
    return next(a for a in source["assets"] if a["type"] == type_name)


def broken(name, change, where):
    """`change` breaks a copy of DE01; the schema must refuse it at `where`."""
    source = copy.deepcopy(de01)
    change(source)
    paths = ["/".join(str(p) for p in e.absolute_path) for e in validator.iter_errors(source)]
    # An error under one of the assets' conditional schemas is reported at
    # the asset or below it.
    if not any(p == where or p.startswith(where + "/") for p in paths):
        failed.append("broken on purpose (%s) passed the schema, or failed elsewhere: %s" % (name, paths[:5]))


if de01 is not None:
    index = {a["name"]: i for i, a in enumerate(de01["assets"])}
    timer = asset(de01, "TIMR")
    t = "assets/%d" % index[timer["name"]]
    broken("a number as text", lambda s: asset(s, "TIMR").update(seconds="two"), t)
    broken("a field the kind has not", lambda s: asset(s, "TIMR").update(second=2), t)
    broken("a required field left out", lambda s: asset(s, "TIMR").pop("seconds"), t)
    broken("an unknown type", lambda s: s["assets"].append({"type": "NOPE", "name": "X"}),
           "assets/%d" % len(de01["assets"]))
    broken("a name too long", lambda s: asset(s, "TIMR").update(name="N" * 40), t)
    broken("a vector of two", lambda s: asset(s, "MODL").update(size=[1, 2]),
           "assets/%d" % index[asset(de01, "MODL")["name"]])

    def added(name, good, bad):
        """An asset added to DE01: `good` passes, `bad` (good with the
        change) fails at the asset or below it."""
        source = copy.deepcopy(de01)
        source["assets"].append(good)
        paths = ["/".join(str(p) for p in e.absolute_path) for e in validator.iter_errors(source)]
        if paths:
            failed.append("added (%s): the sound form fails: %s" % (name, paths[:5]))
        bad_asset = copy.deepcopy(good)
        bad(bad_asset)
        broken(name, lambda s: s["assets"].append(bad_asset), "assets/%d" % len(de01["assets"]))

    added("a field named \"\" among a union's forms",
          {"type": "PLAT", "name": "X", "motion": {"mech": {"sld_dist": 1}}},
          lambda a: a["motion"].update({"": 1}))
    added("a field named \"\" at the top",
          {"type": "PLAT", "name": "X"}, lambda a: a.update({"": 1}))
    added("a negative model size", {"type": "MODL", "name": "X", "size": [1, 0.5, 1]},
          lambda a: a.update(size=[1, -0.5, 1]))
    added("a room half size of 0", {"type": "JSP ", "name": "X", "shape": "room", "size": [1, 1, 1]},
          lambda a: a.update(size=[1, 0, 1]))
    added("a destructible with no states",
          {"type": "DSTR", "name": "X", "hit_points": 1, "states": [{"percent": 100, "modelID": "M"}]},
          lambda a: a.update(states=[]))
    added("a destructible without its states",
          {"type": "DSTR", "name": "X", "hit_points": 1, "states": [{"percent": 100, "modelID": "M"}]},
          lambda a: a.pop("states"))
    added("a negative sound group radius", {"type": "SGRP", "name": "X", "sounds": [{"sound": "s"}]},
          lambda a: a.update(outerRadius=-1))
    added("a colour of one channel", {"type": "game_object:text_box", "name": "X", "color": [255, 0, 0]},
          lambda a: a.update(color=[255]))
else:
    failed.append("no DE01.json to break")

for f in failed:
    print("FAIL:", f)
print("%d sources checked against the schema, %d failures" % (len(sources), len(failed)))
sys.exit(1 if failed else 0)
