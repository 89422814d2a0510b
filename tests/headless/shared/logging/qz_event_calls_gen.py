#!/usr/bin/env python3
"""Writes a table that calls every event of the named areas once with sample arguments, for the tests.

Usage: qz_event_calls_gen.py --out FILE --areas A,B,C TABLE.events...

Each row holds the event's id, area and name and a function that calls the event with the arguments that a
QZEventSamples object hands out by position; the samples object records what a reader of the trace file must
decode at each position.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools"))
import qz_events_gen as gen  # noqa: E402
from qz_gen_output import write_if_changed  # noqa: E402

SAMPLE = {
    "int": "s.int32({i})", "uint": "s.uint32({i})", "device": "s.device({i})", "enum": "s.enumeration<{t}>({i})",
    "int64": "s.int64({i})", "pointer": "s.pointer({i})", "float": "s.real({i})", "uchar": "s.byte({i})",
    "string": "s.text({i})", "short-string": "s.text({i})", "short-path": "s.text({i})", "url": "s.url({i})",
    "short-url": "s.url({i})", "secret": "s.secret({i})", "secret-bjson": "s.secretDocument({i})",
    "interned": "s.interned({i})", "hash": "s.hash({i})", "short-hash": "s.hash({i})",
    "revision": "s.revision({i})", "bjson": "s.document({i})", "location": "s.location({i})",
    "datetime": "s.dateTime({i})", "needs": "s.needs({i})", "error": "s.error({i})",
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--areas", required=True)
    parser.add_argument("tables", nargs="+")
    options = parser.parse_args()
    wanted = set(options.areas.split(","))
    try:
        areas = [gen.parse_table(path) for path in options.tables]
    except gen.TableError as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    areas = sorted((a for a in areas if a.name in wanted), key=lambda a: a.name)
    missing = wanted - {a.name for a in areas}
    if missing:
        print(f"error: no table for the areas {sorted(missing)}", file=sys.stderr)
        return 1
    out = ["// Calls of every event of the sync, network and cloud areas, generated from the event tables: do not edit.",
           '#include "QZEventCalls.h"', ""]
    out += [f'#include "QZInstrumentation{a.name}.h"' for a in areas]
    out += ["", "std::span<const QZEventCall> QZEventCalls::syncAreas() {",
            "    static const QZEventCall calls[] = {"]
    for area in areas:
        for event in area.events:
            for arg in event.args:
                if arg.kind not in SAMPLE:
                    print(f"error: {event.where}: no sample for kind {arg.kind}", file=sys.stderr)
                    return 1
            values = ", ".join(SAMPLE[a.kind].format(i=i, t=a.enum_type) for i, a in enumerate(event.args))
            param = "QZEventSamples& s" if event.args else "QZEventSamples&"
            out.append(f'        {{{event.id}, "{area.name}", "{event.name}", {event.level}, {len(event.args)},')
            out.append(f"         []({param}) {{ QZInstrumentation::{area.name}::{event.name}({values}); }}}},")
    out += ["    };", "    return calls;", "}"]
    text = "\n".join(out) + "\n"
    os.makedirs(os.path.dirname(os.path.abspath(options.out)), exist_ok=True)
    write_if_changed(options.out, text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
