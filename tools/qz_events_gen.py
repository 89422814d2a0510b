#!/usr/bin/env python3
"""Generates the trace-event functions of every area from the event tables.

Usage: qz_events_gen.py --out DIR --resources DIR [--samples DIR] TABLE.events...

One table file per area, named after the area (App.events holds the area App). Outputs, written only when
their text changes:
  DIR/QZInstrumentation<Area>.h/.cpp   the area's event functions, gates, scope classes and text flags
  DIR/QZInstrumentationLogLevels.h/.cpp the six text-level registrations over every area's text flags
  DIR/QZEtmEventCatalog.cpp            the record layout of every event, for readers of trace files
  RESOURCES/QZTraceETMManifest.xml     the catalogue for the trace viewer (root "quozeltrace")
  RESOURCES/QZETWManifest.man          the same as an instrumentation manifest (root "instrumentationManifest")
  SAMPLES/QZInstrumentationSamples.cpp (with --samples) one call of every event with sample arguments, for tests

Table format. Blank lines and lines starting with '#' are ignored. Fields of a row are separated by '|'.

  area <Name> "<text prefix>" [internal] [silentdrop]
      First line of the file. `internal` marks the trace file's own bookkeeping area: its functions test
      level 1 only, skip the initialisation test, interning and text lines, and count towards no flush.
      `silentdrop`: when the level falls below an event's level while the event waits for the trace lock, the
      event returns without its text line too (by default the text line still follows its flag).
  include <Header.h>
      An extra header the area's declarations need (for enumeration types).
  enum <Type> <Name>=<value> ...
      The value map of an enumeration argument type, for the manifests.
  intenum <Type>
      An enumeration whose header the area cannot include yet: its arguments are taken as int (same record
      bytes); the manifests still name the type.
  gate <IsTraceEnabledName> | <level> [text]
      A gate: true when the trace level is at least <level>. With `text` it is also true while the text flag of
      the event it names (IsTraceEnabled<Event>) is on, so that callers prepare arguments a text line needs.
  <Event> | <id> | <level> [flags] | <arguments> | <text>
      One event function.
      id:        decimal event id, unique over all tables.
      level:     the lowest trace level (1 to 4) that writes the record. Flags after it:
                   flush      flush the trace file after every record instead of the counted flush;
                   noscope    a Begin event without a scope class of its own;
                   instant    an event whose name ends in Begin but that is an instant: no time stamp
                              returned, no scope;
                   notime     (internal only) no time word;
                   threadword (internal only) the first argument is the trace thread id of the time word
                              and is not written.
      arguments: "-", "as <Event>" (the arguments of another event of the area), or comma-separated
                 "<name> <kind>", kinds:
                   int, uint, device          varint of the 32-bit pattern (int, unsigned int, QZDeviceId)
                   enum:<Type>                the same, widened by the enumeration's own signedness
                   int64, pointer             varint of the 64-bit pattern (long long, const void*)
                   float                      4 bytes IEEE 754
                   uchar                      1 byte
                   string                     varint length, then the bytes (StringParam)
                   short-string               1 byte: the text's short-term slot (StringParam)
                   interned                   varint of the long-term id (InternedStringParam)
                   hash                       20 bytes (QZHash)
                   short-hash                 1 byte: the hash's short-term slot (QZHash)
                   revision                   33 bytes (QZTRev)
                   bjson                      varint size, then the bytes (QZBJson)
                   location                   varints of function id, file id and line (SourceLocation)
                   datetime                   8 bytes milliseconds, 4 bytes zone offset (QZDateTime)
                   needs                      varint of needsBits_to_int (NeedsBits)
                   error                      varint of the short-term slot of its message (AnyError)
                   url, short-url             as string, short-string, with the values of credential query
                                              parameters left out, in the record and the text line (QZEtmUrl)
                   short-path                 as short-string, interned before every other argument
                   secret, secret-bjson       a credential: always written empty (varint 0), shown empty
                 Masked texts, written and printed as "string" (or "short-string") of what is shown:
                   masked-string              an empty text as is, any other text as the fixed mask
                   config-string:<key>        the mask when the argument <key> (interned or string) names a
                                              secret configuration key, else the text; an interned key given
                                              by its id alone is looked up
                   sql-string, sql-short-string the mask while the thread runs a sensitive statement
                                              (QZEtmMask::SensitiveStatement), else the text
      text:      "-" or <text level 0-6> "<printf format>": the event's text line, one conversion per
                 argument in order ("%.*s" for texts, "%d" for 32-bit kinds, "%lld", "%f", "%s" for hashes,
                 revisions, locations and date-times, "0x%p" for pointers). A format may show only the leading
                 arguments; the rest are in the record only. A line of text level 0 is never shown.
  A Begin event (name ending in Begin) returns the time of its record; unless `noscope`, the class
  <Name>Scope closes it and the table must hold the gate IsTraceEnabled<Name>.

Each function encodes its record into one QZEtmRecord under QZInstrumentation_base::RecordLock and writes it
whole; the counted or immediate flush follows only a record that was written.
"""

import argparse
import html
import os
import re
import sys

from qz_gen_output import write_if_changed

KINDS = {
    # kind: (parameter type, text-line argument expression, manifest type, encoding)
    "int": ("int", "{v}", "int32", "varint"),
    "uint": ("unsigned int", "int({v})", "uint32", "varint"),
    "device": ("QZDeviceId", "int(uint32_t({v}))", "uint32", "varint"),
    "enum": ("{t}", "int(static_cast<std::underlying_type_t<{t}>>({v}))", "enum", "varint"),
    "int64": ("long long", "{v}", "int64", "varint"),
    "pointer": ("const void*", "{v}", "pointer", "varint"),
    "float": ("float", "double({v})", "float", "fixed"),
    "uchar": ("unsigned char", "int({v})", "uint8", "fixed"),
    "string": ("StringParam", "QZEtmText::length({v}), QZEtmText::chars({v})", "string", "inline"),
    "short-string": ("StringParam", "QZEtmText::length({v}), QZEtmText::chars({v})", "string", "short-term"),
    "interned": ("const InternedStringParam&", "QZEtmText::length({v}.text()), QZEtmText::chars({v}.text())",
                 "string", "interned"),
    "hash": ("const QZHash&", "{v}.toString(false).c_str()", "hash", "inline"),
    "short-hash": ("const QZHash&", "{v}.toString(false).c_str()", "hash", "short-term"),
    "revision": ("const QZTRev&", "{v}.toTraceString().c_str()", "revision", "inline"),
    "bjson": ("const QZBJson&", None, "bjson", "inline"),
    "location": ("const SourceLocation&", "{v}.toString().c_str()", "location", "interned"),
    "datetime": ("const QZDateTime&", "QZEtmText::dateTime({v}).c_str()", "datetime", "fixed"),
}

# Masked kinds: (written kind, expression of the text shown; {v} the argument, {key} the key's text).
MASKED_KINDS = {
    "masked-string": ("string", "QZEtmMask::always({v})"),
    "config-string": ("string", "QZEtmMask::configValue({key}, {v})"),
    "sql-string": ("string", "QZEtmMask::sensitive({v})"),
    "sql-short-string": ("short-string", "QZEtmMask::sensitive({v})"),
}

KIND_ENUM = {
    "int": "Int", "uint": "UInt", "device": "Device", "enum": "Enum", "int64": "Int64", "pointer": "Pointer",
    "float": "Float", "uchar": "UChar", "string": "String", "short-string": "ShortString",
    "interned": "Interned", "hash": "Hash", "short-hash": "ShortHash", "revision": "Revision",
    "bjson": "BJson", "location": "Location", "datetime": "DateTime",
}

KIND_HEADERS = {
    "hash": "QZHash.h", "short-hash": "QZHash.h", "revision": "QZTRev.h", "bjson": "QZBJson.h",
    "datetime": "QZDateTime.h", "device": "QZDeviceId.h", "interned": "InternedStringParam.h",
    "location": "SourceLocation.h",
}

# Kinds that keep credentials out of the trace, and the rest of the sync and network areas' argument types.
KINDS.update({
    "needs": ("const NeedsBits&", "needsBits_to_int({v})", "uint32", "varint"),
    "error": ("const AnyError&", None, "string", "short-term"),
    "url": ("QZEtmUrl", "QZEtmText::length({v}.scrubbed()), QZEtmText::chars({v}.scrubbed())", "string", "inline"),
    "short-url": ("QZEtmUrl", "QZEtmText::length({v}.scrubbed()), QZEtmText::chars({v}.scrubbed())", "string",
                  "short-term"),
    "short-path": ("StringParam", "QZEtmText::length({v}), QZEtmText::chars({v})", "string", "short-term"),
    "secret": ("StringParam", '0, ""', "string", "inline"),
    "secret-bjson": ("const QZBJson&", None, "bjson", "inline"),
})
KIND_ENUM.update({"needs": "UInt", "error": "ShortString", "url": "String", "short-url": "ShortString",
                  "short-path": "ShortString", "secret": "String", "secret-bjson": "BJson"})
KIND_HEADERS.update({"needs": "NeedsBits.h", "error": "QZEtmErrorArg.h", "url": "QZEtmUrl.h", "short-url": "QZEtmUrl.h",
                     "short-path": "StringParam.h", "secret": "StringParam.h", "secret-bjson": "QZBJson.h"})

TEXT_LEVEL_AREAS = {1: "LogLevelTrace", 2: "LogLevelDebug", 3: "LogLevelNormal", 4: "LogLevelInfo",
                    5: "LogLevelWarning", 6: "LogLevelError"}

CONVERSION = re.compile(r"%(%|[-+ #0]*(\*|\d+)?(\.(\*|\d+))?(hh|h|ll|l|z|j|t)?[diouxXfFeEgGaAcspn])")


class TableError(Exception):
    pass


class Arg:
    def __init__(self, name, kind, enum_type, mask=None, key=None):
        self.name = name
        self.kind = kind  # the written kind
        self.enum_type = enum_type
        self.int_enum = False  # an enumeration taken as int (intenum)
        self.mask = mask  # the masked kind's name, or None
        self.key = key  # config-string: the key argument

    def cpp_type(self):
        if self.int_enum:
            return "int"
        return KINDS[self.kind][0].format(t=self.enum_type)

    def shown(self):
        """The expression of the value written and printed: the argument, or its masked local."""
        return self.name + "Shown" if self.mask else self.name

    def text_values(self):
        if self.int_enum:
            return self.shown()
        return KINDS[self.kind][1].format(v=self.shown(), t=self.enum_type)


class Event:
    def __init__(self, area, name, event_id, level, flags, args, text_level, text_format, where):
        self.area = area
        self.name = name
        self.id = event_id
        self.level = level
        self.flags = flags
        self.args = args
        self.text_level = text_level
        self.text_format = text_format
        self.where = where

    @property
    def begin(self):
        return self.name.endswith("Begin") and self.name != "Begin" and "instant" not in self.flags

    @property
    def base_name(self):
        return self.name[: -len("Begin")] if self.begin else self.name

    @property
    def scope_class(self):
        return self.base_name + "Scope" if self.begin and "noscope" not in self.flags else None

    @property
    def timed(self):
        return "notime" not in self.flags

    def written_args(self):
        return self.args[1:] if "threadword" in self.flags else self.args


class Area:
    def __init__(self, name, prefix, options, path):
        self.name = name
        self.prefix = prefix
        self.internal = "internal" in options
        self.silent_drop = "silentdrop" in options
        self.path = path
        self.includes = []
        self.enums = {}
        self.int_enums = set()
        self.gates = []  # (name, level, text event or None)
        self.events = []


def parse_args(text, where):
    if text == "-":
        return []
    if text.startswith("as "):
        return text.split()[1]  # resolved once the area is read
    args = []
    for item in text.split(","):
        parts = item.split()
        if len(parts) != 2:
            raise TableError(f"{where}: argument '{item.strip()}' is not '<name> <kind>'")
        name, kind = parts
        enum_type, mask, key = None, None, None
        if kind.startswith("enum:"):
            kind, enum_type = "enum", kind[len("enum:"):]
        if kind.startswith("config-string:"):
            kind, key = "config-string", kind[len("config-string:"):]
        if kind in MASKED_KINDS:
            mask, kind = kind, MASKED_KINDS[kind][0]
        if kind not in KINDS:
            raise TableError(f"{where}: unknown argument kind '{kind}'")
        if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", name) or name.startswith("qz"):
            raise TableError(f"{where}: bad argument name '{name}' (names beginning 'qz' are the generator's)")
        args.append(Arg(name, kind, enum_type, mask, key))
    for arg in args:
        if arg.mask == "config-string" and not any(a.name == arg.key and a.kind in ("interned", "string")
                                                   for a in args):
            raise TableError(f"{where}: config-string '{arg.name}' needs a text argument '{arg.key}'")
    return args


def check_format(event, where):
    conversions = [m.group(1) for m in CONVERSION.finditer(event.text_format) if m.group(1) != "%"]
    if len(conversions) > len(event.args):
        raise TableError(f"{where}: format has {len(conversions)} conversions for {len(event.args)} arguments")
    for arg in event.args[: len(conversions)]:
        if KINDS[arg.kind][1] is None:
            raise TableError(f"{where}: argument '{arg.name}' of kind {arg.kind} has no text form")


def parse_table(path):
    area = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, raw in enumerate(lines, 1):
        where = f"{path}:{number}"
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if area is None:
            m = re.fullmatch(r'area\s+(\w+)\s+"([^"]*)"((?:\s+(?:internal|silentdrop))*)', line)
            if not m:
                raise TableError(f"{where}: the first line must be 'area <Name> \"<prefix>\" [internal] [silentdrop]'")
            area = Area(m.group(1), m.group(2), set(m.group(3).split()), path)
            expected = os.path.splitext(os.path.basename(path))[0]
            if area.name != expected:
                raise TableError(f"{where}: area {area.name} must live in {area.name}.events")
            continue
        if line.startswith("include "):
            area.includes.append(line.split(None, 1)[1].strip())
            continue
        if line.startswith("intenum "):
            area.int_enums.add(line.split()[1])
            continue
        if line.startswith("enum "):
            parts = line.split()
            values = []
            for item in parts[2:]:
                name, _, value = item.partition("=")
                values.append((name, int(value, 0)))
            area.enums[parts[1]] = values
            continue
        fields = [field.strip() for field in line.split("|")]
        if fields[0].startswith("gate "):
            level_words = fields[1].split() if len(fields) == 2 else []
            if len(fields) != 2 or not level_words or level_words[1:] not in ([], ["text"]):
                raise TableError(f"{where}: a gate row is 'gate <Name> | <level> [text]'")
            name = fields[0].split()[1]
            if not name.startswith("IsTraceEnabled"):
                raise TableError(f"{where}: a gate's name begins with IsTraceEnabled")
            text_event = name[len("IsTraceEnabled"):] if level_words[1:] else None
            area.gates.append((name, int(level_words[0]), text_event))
            continue
        if len(fields) != 5:
            raise TableError(f"{where}: an event row has five fields: event | id | level | arguments | text")
        name, id_text, level_text, args_text, text = fields
        level_words = level_text.split()
        level = int(level_words[0])
        flags = set(level_words[1:])
        unknown = flags - {"flush", "noscope", "instant", "notime", "threadword"}
        if unknown:
            raise TableError(f"{where}: unknown flags {sorted(unknown)}")
        if not area.internal and flags & {"notime", "threadword"}:
            raise TableError(f"{where}: notime and threadword belong to the internal area")
        if not 1 <= level <= 4:
            raise TableError(f"{where}: level {level} is not 1 to 4")
        text_level, text_format = None, None
        if text != "-":
            m = re.fullmatch(r'([0-6])\s+"(.*)"', text)
            if not m:
                raise TableError(f"{where}: text is '-' or '<level 0-6> \"<format>\"'")
            text_level, text_format = int(m.group(1)), m.group(2)
        event = Event(area, name, int(id_text), level, flags, parse_args(args_text, where), text_level,
                      text_format, where)
        if area.internal and text_format:
            raise TableError(f"{where}: internal events have no text line")
        area.events.append(event)
    if area is None:
        raise TableError(f"{path}: empty table")
    resolve_area(area)
    gates = {name for name, _, _ in area.gates}
    for event in area.events:
        if event.scope_class and "IsTraceEnabled" + event.base_name not in gates:
            raise TableError(f"{event.where}: scope {event.scope_class} needs gate IsTraceEnabled{event.base_name}")
    return area


def resolve_area(area):
    """Copies the arguments of "as" rows, marks int-taken enumerations and checks formats and text gates."""
    by_name = {event.name: event for event in area.events}
    for event in area.events:
        if isinstance(event.args, str):
            source = by_name.get(event.args)
            if source is None or isinstance(source.args, str):
                raise TableError(f"{event.where}: 'as {event.args}' names no event of the area with arguments")
            event.args = [Arg(a.name, a.kind, a.enum_type, a.mask, a.key) for a in source.args]
    for event in area.events:
        for arg in event.args:
            arg.int_enum = arg.kind == "enum" and arg.enum_type in area.int_enums
        if "threadword" in event.flags and (not event.args or event.args[0].kind != "uint"):
            raise TableError(f"{event.where}: a threadword event takes the thread id as its first (uint) argument")
        if event.text_format is not None:
            check_format(event, event.where)
    for name, _, text_event in area.gates:
        if text_event and (text_event not in by_name or by_name[text_event].text_format is None):
            raise TableError(f"{area.path}: gate {name} follows the text flag of {text_event}, which has no text line")


def check_catalogue(areas):
    seen = {}
    for area in areas:
        for event in area.events:
            if not 0 < event.id < 65536:
                raise TableError(f"{event.where}: id {event.id} is not a 16-bit id")
            if event.id in seen:
                raise TableError(f"{event.where}: id {event.id} is also {seen[event.id]}")
            if not area.internal and (event.id % 2 or event.id <= 8):
                raise TableError(f"{event.where}: ids outside the internal area are even and above 8")
            seen[event.id] = f"{area.name}::{event.name}"


# ---------------------------------------------------------------------------------------------------------
# C++ output


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def signature(event):
    result = "long long" if event.begin else "void"
    params = ", ".join(f"{arg.cpp_type()} {arg.name}" for arg in event.args)
    return f"{result} {event.name}({params})"


def header_includes(area):
    includes = {"QZInstrumentation_base.h"}
    for event in area.events:
        for arg in event.args:
            if arg.kind in KIND_HEADERS:
                includes.add(KIND_HEADERS[arg.kind])
            if arg.kind in ("string", "short-string"):
                includes.add("StringParam.h")
            if arg.kind == "enum" and not arg.int_enum:
                includes.add("<type_traits>")
    includes.update(area.includes)
    quoted = sorted(i for i in includes if not i.startswith("<"))
    system = sorted(i for i in includes if i.startswith("<"))
    return [f'#include "{i}"' for i in quoted] + ([""] if system else []) + [f"#include {i}" for i in system]


def describe(event):
    kind = "begins a scope" if event.begin else "instant"
    notes = [f"id {event.id}", f"level {event.level}"]
    if "flush" in event.flags:
        notes.append("flushes at once")
    if event.text_level:
        notes.append(f"text level {event.text_level}")
    if event.begin:
        notes.append("returns the record's time stamp, 0 when nothing was written")
    return f"// {event.name} ({kind}): " + ", ".join(notes) + "."


def generate_header(area):
    out = [f"// Trace events of the {area.name} area, generated from {area.name}.events: do not edit.",
           "#pragma once", ""]
    out += header_includes(area)
    out += ["", f"namespace QZInstrumentation::{area.name} {{", ""]
    for event in area.events:
        if event.text_format is not None:
            out.append(f"extern QZInstrumentation_base::TraceNotifications {event.name}_Notify;")
    if any(e.text_format is not None for e in area.events):
        out.append("")
    for name, level, text_event in area.gates:
        test = f"QZInstrumentation_base::_etmLevel.load(std::memory_order_relaxed) >= {level}"
        if text_event:
            out.append(f"// True when the trace level is {level} or more, or while {text_event}'s text line is on.")
            test += f" || {text_event}_Notify.isSet()"
        else:
            out.append(f"// True when the trace level is {level} or more.")
        out.append(f"inline bool {name}() {{")
        out.append(f"    return {test};")
        out.append("}")
    if area.gates:
        out.append("")
    for event in area.events:
        out.append(describe(event))
        out.append(signature(event) + ";")
        if event.scope_class:
            cls = event.scope_class
            out += [
                f"// Closes the scope of {event.name}: on destruction, writes its scope end for the thread that",
                f"// opened it when IsTraceEnabled{event.base_name}() is true then.",
                f"class {cls} {{",
                "public:",
                f"    explicit {cls}(unsigned threadId) : threadId_(threadId) {{}}",
                f"    ~{cls}() {{",
                f"        if (IsTraceEnabled{event.base_name}())",
                "            QZInstrumentation_base::LogScopeEnd(threadId_);",
                "    }",
                f"    {cls}(const {cls}&) = delete;",
                f"    {cls}& operator=(const {cls}&) = delete;",
                "",
                "private:",
                "    unsigned threadId_;",
                "};",
            ]
        out.append("")
    out.append(f"}} // namespace QZInstrumentation::{area.name}")
    return "\n".join(out) + "\n"


def write_statements(arg, slot_names):
    v = arg.shown()
    k = arg.kind
    extra = write_extra_kind(arg, slot_names)
    if extra is not None:
        return extra
    if k in ("int", "uint", "device") or (k == "enum" and arg.int_enum):
        return [f"qzRecord.varint(uint32_t({v}));"]
    if k == "enum":
        return [f"qzRecord.varint(uint32_t(int32_t(static_cast<std::underlying_type_t<{arg.enum_type}>>({v}))));"]
    if k == "int64":
        return [f"qzRecord.varint(uint64_t({v}));"]
    if k == "pointer":
        return [f"qzRecord.varint(uint64_t(reinterpret_cast<uintptr_t>({v})));"]
    if k == "float":
        return [f"qzRecord.f32({v});"]
    if k == "uchar":
        return [f"qzRecord.u8({v});"]
    if k == "string":
        return [f"qzRecord.string({v});"]
    if k in ("short-string", "short-hash"):
        return [f"qzRecord.u8({slot_names[arg.name]});"]
    if k == "interned":
        return [f"qzRecord.varint(uint32_t({v}.id().getForInstr()));"]
    if k == "hash":
        return [f"qzRecord.bytes({v}.data(), QZHash::kSize);"]
    if k == "revision":
        return [f"qzRecord.bytes({v}.data(), QZTRev::kSize);"]
    if k == "bjson":
        return [f"qzRecord.bjson({v}.bytes());"]
    if k == "location":
        fn, file = slot_names[arg.name]
        return [f"qzRecord.varint(uint32_t({fn}));", f"qzRecord.varint(uint32_t({file}));",
                f"qzRecord.varint(uint32_t({v}.line()));"]
    if k == "datetime":
        return [f"qzRecord.i64({v}.time);", f"qzRecord.i32({v}.localTZA);"]
    raise AssertionError(k)


def text_arg_count(event):
    """The number of leading arguments that the text line shows."""
    return sum(1 for m in CONVERSION.finditer(event.text_format or "") if m.group(1) != "%")


def interning_order(event):
    """Arguments in the order their interning runs: short-path texts first, then the rest in argument order."""
    return [a for a in event.args if a.kind == "short-path"] + [a for a in event.args if a.kind != "short-path"]


def intern_extra_kind(arg, slot_names):
    """Statements that intern an argument of the kinds added for the sync and network areas."""
    v = arg.name
    if arg.kind == "short-url":
        slot_names[v] = f"{v}Slot"
        return [f"const unsigned char {v}Slot = interner().InternStringShortTerm({v}.scrubbed());"]
    if arg.kind == "short-path":
        slot_names[v] = f"{v}Slot"
        return [f"const unsigned char {v}Slot = interner().InternStringShortTerm({v});"]
    if arg.kind == "error":
        slot_names[v] = f"{v}Slot"
        return [f"const unsigned char {v}Slot = QZEtmErrorArg::internShortTerm({v});"]
    return []


def write_extra_kind(arg, slot_names):
    """Statements that write an argument of the kinds added for the sync and network areas; None for others."""
    v = arg.name
    k = arg.kind
    if k == "needs":
        return [f"qzRecord.varint(uint32_t(needsBits_to_int({v})));"]
    if k == "error":
        return [f"qzRecord.varint(uint32_t({slot_names[v]}));"]
    if k == "url":
        return [f"qzRecord.string({v}.scrubbed());"]
    if k in ("short-url", "short-path"):
        return [f"qzRecord.u8({slot_names[v]});"]
    if k in ("secret", "secret-bjson"):
        return [f"static_cast<void>({v}); // a credential: never written", "qzRecord.varint(0u);"]
    return None


def mask_statements(area, event):
    """The masked texts of an event's arguments, as locals named <arg>Shown."""
    lines = []
    for arg in event.args:
        if not arg.mask:
            continue
        key = ""
        if arg.key:
            key_arg = next(a for a in event.args if a.name == arg.key)
            key = key_arg.name
        expression = MASKED_KINDS[arg.mask][1].format(v=arg.name, key=key)
        lines.append(f"const StringParam {arg.shown()} = {expression};")
    return lines


def record_statements(area, event):
    """The statements that write an event's record, with the trace lock held and the level checked."""
    rec = mask_statements(area, event)
    slot_names = {}
    for arg in interning_order(event):
        rec += intern_extra_kind(arg, slot_names)
        v = arg.shown()
        if arg.kind == "short-string":
            slot_names[arg.name] = f"{arg.name}Slot"
            rec.append(f"const unsigned char {arg.name}Slot = interner().InternStringShortTerm({v});")
        elif arg.kind == "short-hash":
            slot_names[arg.name] = f"{arg.name}Slot"
            rec.append(f"const unsigned char {arg.name}Slot = interner().InternHashShortTerm({v});")
        elif arg.kind == "location":
            slot_names[arg.name] = (f"{arg.name}Function", f"{arg.name}File")
            rec.append(f"const int {arg.name}Function = {v}.getInternedSourceFunction().getForInstr();")
            rec.append(f"const int {arg.name}File = {v}.file().getForInstr();")
    if event.timed:
        thread = event.args[0].name if "threadword" in event.flags else "qzThread"
        if not event.begin:
            rec.append("long long qzTime = 0;")
        rec.append(f"const uint32_t qzWord = QZBase::GetTimeAndThread(qzTime, {thread});")
    rec.append("QZEtmRecord qzRecord(QZBase::_etmFile);")
    rec.append(f"qzRecord.u16({event.id});")
    if event.timed:
        rec.append("qzRecord.u32(qzWord);")
    for arg in event.written_args():
        rec += write_statements(arg, slot_names)
    rec.append("if (qzRecord.end()) {")
    if "flush" in event.flags:
        rec.append("    QZBase::FlushEtmInternal();")
    elif event.timed:
        rec.append("    QZBase::CountedFlush();")
    rec.append("}")
    return rec


def generate_function(area, event):
    level = event.level
    internal = area.internal
    body = [f"{signature(event)} {{", "    using QZBase = QZInstrumentation_base;"]
    if event.begin:
        body.append("    long long qzTime = 0;")
    gate = f"QZBase::_etmLevel.load(std::memory_order_relaxed) >= {level}"
    if not internal:
        gate += " && QZBase::assertInitialized()"
    body.append(f"    if ({gate}) {{")
    inner = []
    if not internal:
        inner.append("const unsigned qzThread = QZBase::GetEtmThreadId();")
    inner.append("QZBase::RecordLock qzLock;")
    rec = record_statements(area, event)
    if area.silent_drop:
        # A level that fell while the lock was awaited ends the call: no record and no text line.
        inner.append(f"if (QZBase::_etmLevel.load(std::memory_order_relaxed) < {level})")
        inner.append(f"    return{' 0' if event.begin else ''};")
        inner.append("if (QZBase::_etmFile) {")
    else:
        inner.append(f"if (QZBase::isWritable({level})) {{")
    inner += ["    " + line for line in rec]
    inner.append("}")
    body += ["        " + line for line in inner]
    body.append("    }")
    if event.text_format is not None:
        call = [str(event.id), c_string(area.prefix), str(event.text_level), c_string(event.text_format)]
        call += [arg.text_values() for arg in event.args[: text_arg_count(event)]]
        body.append(f"    if ({event.name}_Notify.isSet()) {{")
        body += ["        " + line for line in mask_statements(area, event)]
        body.append(f"        {event.name}_Notify.Raise({', '.join(call)});")
        body.append("    }")
    if event.begin:
        body.append("    return qzTime;")
    body.append("}")
    return body


def generate_source(area):
    out = [f"// Trace events of the {area.name} area, generated from {area.name}.events: do not edit.",
           f'#include "QZInstrumentation{area.name}.h"', "", '#include "Interner.h"', '#include "QZEtmRecord.h"']
    if any(e.text_format for e in area.events):
        out.append('#include "QZEtmText.h"')
    if any(a.mask for e in area.events for a in e.args):
        out.append('#include "QZEtmMask.h"')
    out += ["", "#include <cstdint>", "#include <mutex>", "", f"namespace QZInstrumentation::{area.name} {{", ""]
    for event in area.events:
        if event.text_format is not None:
            out.append(f"QZInstrumentation_base::TraceNotifications {event.name}_Notify;")
    if any(e.text_format is not None for e in area.events):
        out.append("")
    for event in area.events:
        out += generate_function(area, event)
        out.append("")
    out.append(f"}} // namespace QZInstrumentation::{area.name}")
    return "\n".join(out) + "\n"


def generate_log_levels(areas):
    header = ["// Text-level registrations over every area's text flags, generated from the event tables: do not edit.",
              "#pragma once", ""]
    source = ["// Text-level registrations, generated from the event tables: do not edit.",
              '#include "QZInstrumentationLogLevels.h"', ""]
    source += [f'#include "QZInstrumentation{a.name}.h"' for a in areas if any(e.text_level for e in a.events)]
    source.append("")
    for level, name in TEXT_LEVEL_AREAS.items():
        flags = [f"{a.name}::{e.name}_Notify" for a in areas for e in a.events if e.text_level == level]
        header += [f"namespace QZInstrumentation::{name} {{",
                   f"// Switches on (or off) the text lines of every event of text level {level}.",
                   "void RegisterForTextNotifications();", "void UnregisterForTextNotifications();",
                   f"}} // namespace QZInstrumentation::{name}", ""]
        source.append(f"namespace QZInstrumentation::{name} {{")
        for verb, value in (("Register", "true"), ("Unregister", "false")):
            source.append(f"void {verb}ForTextNotifications() {{")
            source += [f"    {flag}.exchange({value});" for flag in flags]
            source.append("}")
        source += [f"}} // namespace QZInstrumentation::{name}", ""]
    return "\n".join(header).rstrip() + "\n", "\n".join(source).rstrip() + "\n"


def generate_catalog(areas):
    out = ["// Record layouts of every trace event, generated from the event tables: do not edit.",
           '#include "QZEtmEventCatalog.h"', "", "#include <algorithm>", "#include <iterator>", "", "namespace {", ""]
    events = sorted(((a, e) for a in areas for e in a.events), key=lambda ae: ae[1].id)
    for area, event in events:
        args = event.written_args()
        if args:
            items = ", ".join(f"{{{c_string(a.name)}, QZEtmArgKind::{KIND_ENUM[a.kind]}}}" for a in args)
            out.append(f"constexpr QZEtmArgInfo kArgs{event.id}[] = {{{items}}};")
    out += ["", "constexpr QZEtmEventInfo kEvents[] = {"]
    for area, event in events:
        args = f"kArgs{event.id}" if event.written_args() else "{}"
        timed = "true" if event.timed else "false"
        out.append(f"    {{{event.id}, {c_string(area.name)}, {c_string(event.name)}, {timed}, {args}}},")
    out += ["};", "", "} // namespace", "",
            "std::span<const QZEtmEventInfo> QZEtmEventCatalog::all() {",
            "    return kEvents;",
            "}", "",
            "const QZEtmEventInfo* QZEtmEventCatalog::find(uint16_t id) {",
            "    auto it = std::lower_bound(std::begin(kEvents), std::end(kEvents), id,",
            "                               [](const QZEtmEventInfo& e, uint16_t key) { return e.id < key; });",
            "    return it != std::end(kEvents) && it->id == id ? &*it : nullptr;",
            "}"]
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------------------------------------------------
# Samples: one call of every event, with the argument values of QZEtmSamples (tests/.../QZEtmSamples.h)


SAMPLE_FUNCTIONS = {"int": "i32", "uint": "u32", "int64": "i64", "pointer": "pointer", "float": "f32", "uchar": "u8",
                    "string": "text", "short-string": "text", "hash": "hash", "short-hash": "hash",
                    "revision": "revision", "bjson": "bjson", "location": "location", "datetime": "dateTime"}


def has_sample(event):
    """Whether every argument of the event has a sample here. The credential, address, needs and error kinds of
    the sync and network areas have their own call table in those areas' tests."""
    return all(a.kind in SAMPLE_FUNCTIONS or a.kind in ("enum", "interned", "device") for a in event.args)


def sample_value(arg, event_id, index):
    n = f"{event_id}, {index}"
    k = arg.kind
    if k == "enum":
        return f"S::enumValue({n})" if arg.int_enum else f"static_cast<{arg.enum_type}>(S::enumValue({n}))"
    if k == "interned":
        return f"InternedStringParam(StringParam(S::text({n})))"
    if k == "device":
        return f"QZDeviceId(S::u32({n}))"
    return f"S::{SAMPLE_FUNCTIONS[k]}({n})"


def generate_samples(areas):
    out = ["// One call of every trace event with sample arguments, generated from the event tables: do not edit.",
           '#include "QZEtmSamples.h"', ""]
    out += [f'#include "QZInstrumentation{a.name}.h"' for a in areas if not a.internal]
    out += ["", "namespace {", "", "using S = QZEtmSamples;", "", "constexpr QZEtmSample kSamples[] = {"]
    for area in areas:
        if area.internal:
            continue
        for event in filter(has_sample, area.events):
            values = ", ".join(sample_value(a, event.id, i) for i, a in enumerate(event.args))
            masked = sum(1 << i for i, a in enumerate(event.args) if a.mask == "masked-string")
            call = f"QZInstrumentation::{area.name}::{event.name}({values});"
            out.append(f"    {{{event.id}, {masked}u, [] {{ {call} }}}},")
    out += ["};", "", "} // namespace", "", "std::span<const QZEtmSample> QZEtmSamples::all() {",
            "    return kSamples;", "}"]
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------------------------------------------------
# Manifests


def attr(text):
    return html.escape(str(text), quote=True)


def arg_type_name(arg):
    return arg.enum_type if arg.kind == "enum" else KINDS[arg.kind][2]


def generate_etm_manifest(areas, version):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', f'<quozeltrace version="{version}">']
    enums = {}
    for area in areas:
        enums.update(area.enums)
    for name, values in sorted(enums.items()):
        out.append(f'  <enum name="{attr(name)}">')
        out += [f'    <value name="{attr(n)}" value="{v}"/>' for n, v in values]
        out.append("  </enum>")
    for area in areas:
        out.append(f'  <class name="{attr(area.name)}" prefix="{attr(area.prefix)}">')
        for event in area.events:
            attrs = (f'id="{event.id}" name="{attr(event.name)}" level="{event.level}" '
                     f'scope="{"begin" if event.begin else "none"}" timed="{str(event.timed).lower()}" '
                     f'flush="{str("flush" in event.flags).lower()}"')
            if event.text_format is not None:
                attrs += f' textLevel="{event.text_level}" format="{attr(event.text_format)}"'
            args = event.written_args()
            if not args:
                out.append(f"    <event {attrs}/>")
                continue
            out.append(f"    <event {attrs}>")
            for arg in args:
                out.append(f'      <arg name="{attr(arg.name)}" type="{attr(arg_type_name(arg))}" '
                           f'encoding="{KINDS[arg.kind][3]}"/>')
            out.append("    </event>")
        for name, level, text_event in area.gates:
            text = f' text="{attr(text_event)}"' if text_event else ""
            out.append(f'    <gate name="{attr(name)}" level="{level}"{text}/>')
        out.append("  </class>")
    out.append("</quozeltrace>")
    return "\n".join(out) + "\n"


def generate_etw_manifest(areas, version):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<instrumentationManifest xmlns="http://quozel.example/trace/manifest">',
           "  <instrumentation>", "    <events>",
           f'      <provider name="Quozel" symbol="QuozelTrace" version="{version}">']
    out.append("        <levels>")
    for level, name in ((1, "Normal"), (2, "Chatty"), (3, "Full"), (4, "Debug")):
        out.append(f'          <level name="{name}" value="{level}"/>')
    out.append("        </levels>")
    out.append("        <tasks>")
    for index, area in enumerate(areas, 1):
        out.append(f'          <task name="{attr(area.name)}" value="{index}"/>')
    out.append("        </tasks>")
    enums = {}
    for area in areas:
        enums.update(area.enums)
    if enums:
        out.append("        <maps>")
        for name, values in sorted(enums.items()):
            out.append(f'          <valueMap name="{attr(name)}">')
            out += [f'            <map value="{v}" message="{attr(n)}"/>' for n, v in values]
            out.append("          </valueMap>")
        out.append("        </maps>")
    out.append("        <templates>")
    for area in areas:
        for event in area.events:
            args = event.written_args()
            if not args:
                continue
            out.append(f'          <template tid="T{event.id}">')
            for arg in args:
                out.append(f'            <data name="{attr(arg.name)}" inType="{attr(arg_type_name(arg))}" '
                           f'encoding="{KINDS[arg.kind][3]}"/>')
            out.append("          </template>")
    out.append("        </templates>")
    out.append("        <events>")
    for area in areas:
        for event in area.events:
            template = f' template="T{event.id}"' if event.written_args() else ""
            opcode = "begin" if event.begin else "info"
            out.append(f'          <event value="{event.id}" symbol="{attr(area.name)}_{attr(event.name)}" '
                       f'task="{attr(area.name)}" level="{event.level}" opcode="{opcode}"{template}/>')
    out += ["        </events>", "      </provider>", "    </events>", "  </instrumentation>",
            "</instrumentationManifest>"]
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--samples", help="folder of the generated sample calls (for tests)")
    parser.add_argument("--version", type=int, default=12425)
    parser.add_argument("tables", nargs="+")
    options = parser.parse_args()
    try:
        areas = sorted((parse_table(path) for path in options.tables), key=lambda a: a.name)
        check_catalogue(areas)
    except TableError as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    os.makedirs(options.out, exist_ok=True)
    os.makedirs(options.resources, exist_ok=True)
    for area in areas:
        write_if_changed(os.path.join(options.out, f"QZInstrumentation{area.name}.h"), generate_header(area))
        write_if_changed(os.path.join(options.out, f"QZInstrumentation{area.name}.cpp"), generate_source(area))
    header, source = generate_log_levels(areas)
    write_if_changed(os.path.join(options.out, "QZInstrumentationLogLevels.h"), header)
    write_if_changed(os.path.join(options.out, "QZInstrumentationLogLevels.cpp"), source)
    write_if_changed(os.path.join(options.out, "QZEtmEventCatalog.cpp"), generate_catalog(areas))
    if options.samples:
        os.makedirs(options.samples, exist_ok=True)
        write_if_changed(os.path.join(options.samples, "QZInstrumentationSamples.cpp"), generate_samples(areas))
    write_if_changed(os.path.join(options.resources, "QZTraceETMManifest.xml"),
                     generate_etm_manifest(areas, options.version))
    write_if_changed(os.path.join(options.resources, "QZETWManifest.man"),
                     generate_etw_manifest(areas, options.version))
    return 0


if __name__ == "__main__":
    sys.exit(main())
