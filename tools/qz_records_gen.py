#!/usr/bin/env python3
"""Generates the base class of every record kind from its declaration.

Usage: qz_records_gen.py --out DIR DECLARATION.records...

One declaration file per kind, named after its class (QZAuditEntry.records). Outputs, written only when their
text changes: DIR/<Class>_Base.h and .cpp (DIR/<Class>.h and .cpp for a kind generated whole).

The generated base holds the kind's fields as members with their defaults, their field indexes (kField<Column>),
typed getters and change-marking setters, the three field tables (by SQL column name, by sid, for logging), the kind's entry `Type`, the
reflection operations, and for concrete resource kinds `clone` and `copyFrom`, and the identity operation.

Declaration format. Blank lines and text after '#' are ignored.

  record <Class>             The hand-written class (the generated base is <Class>_Base).
  code <n>                   The kind code; its entry in the kind table is the base's `Type`.
  parent <Class>             The class the base derives from: QZPersistableObject, QZResource, or the
                             hand-written class of another declared kind, whose fields come first.
  concrete <Class>|abstract|whole
                             The class `clone` makes (normally the record's own class); `abstract` for kinds
                             with no records of exactly this kind; `whole` for a kind that is generated whole
                             under the record's own name, with no hand-written class.
  identity generated         `calculateHash` gives a new bucketised generated hash when the hash is empty.
  identity content <Field>...  `hashCalculator` appends these fields, after the parent's, to the stream (a
                             reference field as its hash).
  key <Field>                A record that is not a resource: its row id is this unsigned 32-bit or device field.
  include <Header.h>         An extra header the declarations need.
  field <Column> <type> [sid=<n>] [local|identity] [default=<C++ expression>] [setters=<forms>]
      One field, in member order; field indexes follow that order (after the parent's fields, from 0 in
      records that are not resources and from 2 in resources). sid: the binary JSON key; none for fields that
      are not replicated. local: flag 2 (not replicated); identity: flags 11; flags=<n> any other flag set
      (4 no SQL column, 8 insert only, 16 no kind-table write). index=<n> gives the field index itself (-1: no
      bit in the modified-field set); the following fields go on counting. setters: a comma list of
      value, copy and move (by default value for scalars and copy,move otherwise; "none" for no setter).
      Types: int32 uint32 int64 float double bool device text bjson files localfiles string path datetime
      hash blob ref:<kind code> (a reference to a record of that kind; 0 for any).
"""

import argparse
import os
import sys

from qz_gen_output import write_if_changed

# type: (C++ type, default expression or None when the mapping takes no default, scalar)
TYPES = {
    'int32': ('int32_t', 'int32_t(0)', True),
    'uint32': ('uint32_t', 'uint32_t(0)', True),
    'int64': ('int64_t', 'int64_t(0)', True),
    'float': ('float', '0.0f', True),
    'double': ('double', '0.0', True),
    'bool': ('bool', 'false', True),
    'device': ('QZDeviceId', 'QZDeviceId::Empty', True),
    'datetime': ('QZDateTime', None, True),
    'text': ('std::string', 'std::string()', False),
    'bjson': ('QZRecordBJsonWriter', None, False),
    'files': ('QZFiles', None, False),
    'localfiles': ('QZLocalFiles', None, False),
    'string': ('QZString', 'QZString()', False),
    'path': ('QZFSPath', None, False),
    'hash': ('QZHash', None, False),
    'blob': ('QZBlob', None, False),
}


class Field:
    def __init__(self, column, type_name, options, where):
        self.column = column
        self.ref_kind = None
        if type_name.startswith('ref:'):
            self.ref_kind = int(type_name[4:])
            self.type = 'ref'
        elif type_name in TYPES:
            self.type = type_name
        else:
            sys.exit(f'{where}: unknown type {type_name}')
        self.sid = 0
        self.flags = 0
        self.fixed_index = None
        self.default = None
        self.setters = None
        for option in options:
            if option.startswith('sid='):
                self.sid = int(option[4:])
            elif option == 'local':
                self.flags = 2
            elif option == 'identity':
                self.flags = 11
            elif option.startswith('flags='):
                self.flags = int(option[6:])
            elif option.startswith('index='):
                self.fixed_index = int(option[6:])
            elif option.startswith('default='):
                self.default = option[8:]
            elif option.startswith('setters='):
                self.setters = [] if option[8:] == 'none' else option[8:].split(',')
            else:
                sys.exit(f'{where}: unknown option {option}')
        if self.type == 'ref':
            self.setters = []
        elif self.setters is None:
            self.setters = ['value'] if TYPES[self.type][2] else ['copy', 'move']
        self.index = None
        self.owner = None

    @property
    def cpp(self):
        return 'QZResourceReferenceBase' if self.type == 'ref' else TYPES[self.type][0]

    @property
    def member(self):
        return 'm_' + self.column

    @property
    def replicated(self):
        return not self.flags & 2

    def default_expr(self):
        if self.type == 'ref':
            return None
        if self.default is not None:
            return f'{self.cpp}({self.default})'
        return TYPES[self.type][1]


class Record:
    def __init__(self, path):
        self.path = path
        self.name = None
        self.code = None
        self.parent = None
        self.concrete = None
        self.identity = None
        self.identity_fields = []
        self.key = None
        self.includes = []
        self.fields = []
        with open(path, encoding='utf-8') as f:
            for number, line in enumerate(f, 1):
                where = f'{path}:{number}'
                words = line.split('#', 1)[0].split()
                if not words:
                    continue
                head, rest = words[0], words[1:]
                if head == 'record':
                    self.name = rest[0]
                elif head == 'code':
                    self.code = int(rest[0])
                elif head == 'parent':
                    self.parent = rest[0]
                elif head == 'concrete':
                    self.concrete = rest[0]
                elif head == 'identity':
                    self.identity = rest[0]
                    self.identity_fields = rest[1:]
                elif head == 'key':
                    self.key = rest[0]
                elif head == 'include':
                    self.includes.append(rest[0])
                elif head == 'field':
                    self.fields.append(Field(rest[0], rest[1], rest[2:], where))
                else:
                    sys.exit(f'{where}: unknown line {head}')
        for what in ('name', 'code', 'parent', 'concrete'):
            if getattr(self, what) is None:
                sys.exit(f'{path}: no {what}')
        for field in self.fields:
            field.owner = self

    @property
    def whole(self):
        return self.concrete == 'whole'

    @property
    def base(self):
        return self.name if self.whole else self.name + '_Base'

    @property
    def concrete_class(self):
        if self.concrete == 'abstract':
            return None
        return self.name if self.whole else self.concrete


def resolve(records):
    by_name = {r.name: r for r in records}
    done = set()

    def chain(record):
        if record.name in done:
            return
        parent = by_name.get(record.parent)
        if parent:
            chain(parent)
            record.inherited = parent.inherited + parent.fields
            record.is_resource = parent.is_resource
        else:
            record.inherited = []
            record.is_resource = record.parent == 'QZResource' or record.name == 'QZResource'
            if record.parent not in ('QZPersistableObject', 'QZResource'):
                sys.exit(f'{record.path}: parent {record.parent} is not declared')
        start = (max(f.index for f in record.inherited) + 1) if record.inherited else 0
        for field in record.fields:
            if field.fixed_index is not None:
                field.index = field.fixed_index
            else:
                field.index = start
                start += 1
        done.add(record.name)

    if 'QZResource' in by_name:
        chain(by_name['QZResource'])
    for record in records:
        chain(record)
    for record in records:
        all_fields = record.inherited + record.fields
        if max((f.index for f in all_fields), default=0) > 127:
            sys.exit(f'{record.path}: more than 128 field indexes')
        sids = [f.sid for f in all_fields if f.sid]
        if len(sids) != len(set(sids)):
            sys.exit(f'{record.path}: a sid is used twice')
        for name in record.identity_fields:
            if name not in {f.column for f in all_fields}:
                sys.exit(f'{record.path}: identity field {name} is not declared')


def mapping(field, sid, base):
    args = [str(field.index), f'"{field.column}"', str(sid)]
    default = field.default_expr()
    if default is not None:
        args.append(default)
    args.append(f'&{base}::{field.member}')
    args.append(str(field.flags))
    return f'FieldMapping({", ".join(args)})'


def tables(record):
    fields = record.inherited + record.fields
    by_column = sorted(fields, key=lambda f: f.column.encode('utf-8'))
    base = record.base
    column_rows = [mapping(f, f.sid, base) for f in by_column]
    size = max((f.sid for f in fields), default=0) + 1
    by_sid = ['FieldMapping()'] * size
    for field in fields:
        if field.sid:
            by_sid[field.sid] = mapping(field, field.sid, base)
    logging = [f for f in by_column if not f.sid]
    logging_rows = [mapping(f, 1000 + i, base) for i, f in enumerate(logging)] or ['FieldMapping()']
    return column_rows, by_sid, logging_rows


def setter_lines(field):
    lines = []
    if field.type == 'bjson':
        equal = f'std::ranges::equal({field.member}.bytes(), value.bytes())'
    else:
        equal = f'{field.member} == value'
    for form in field.setters:
        if form == 'value':
            signature, store = f'{field.cpp} value', 'value'
        elif form == 'copy':
            signature, store = f'const {field.cpp}& value', 'value'
        elif form == 'move':
            signature, store = f'{field.cpp}&& value', 'std::move(value)'
        else:
            sys.exit(f'{field.owner.path}: unknown setter form {form}')
        notify = field.replicated and form != 'move'
        lines.append(f'    bool set{field.column}({signature}) {{')
        lines.append(f'        if ({equal})')
        lines.append('            return false;')
        lines.append(f'        {field.member} = {store};')
        if field.index >= 0:
            lines.append(f'        markFieldModified({field.index});')
        if notify:
            lines.append('        onReplicatedFieldModified();')
        lines.append('        return true;')
        lines.append('    }')
    return lines


def header(record):
    base = record.base
    parent_header = record.parent + '.h'
    has_ref = any(f.type == 'ref' for f in record.fields)
    out = [f'// {base}: generated from {os.path.basename(record.path)} by tools/qz_records_gen.py; do not edit.',
           '#pragma once', '', f'#include "{parent_header}"', '#include "QZPersistableObjectTypes.h"']
    if has_ref:
        out.append('#include "QZResourceReferenceBase.h"')
    for include in record.includes:
        out.append(f'#include "{include}"')
    out += ['', '#include <algorithm>', '#include <memory>', '#include <string>', '#include <string_view>', '']
    out.append(f'class {base} : public {record.parent} {{')
    out.append('public:')
    out.append('    static const QZPersistableObjectTypeEntry* const Type;')
    out.append('')
    out.append(f'    // An empty record bound to `catalog`, every field at its default.')
    out.append(f'    explicit {base}(QZCatalog* catalog) : {record.parent}(catalog) {{}}')
    if has_ref:
        inits = [f'{record.parent}(other)']
        for f in record.fields:
            inits.append(f'{f.member}(other.{f.member}, this)' if f.type == 'ref' else f'{f.member}(other.{f.member})')
        out.append(f'    {base}(const {base}& other)')
        out.append(f'        : {", ".join(inits)} {{}}')
        out.append(f'    {base}& operator=(const {base}& other) = default;')
    out.append('')
    out.append('    const QZPersistableObjectTypeEntry* getType() const override { return Type; }')
    out.append('    FieldMappingsBySqlColumn getFieldMappingsBySqlColumnName() const override;')
    out.append('    FieldMappings getFieldMappingsBySid() const override;')
    out.append('    FieldMappings getFieldMappingsBySidForLogging() const override;')
    out.append('    const void* getThisPointerValue() const override { return this; }')
    out.append(f'    size_t getObjectSize() override {{ return sizeof({base}); }}')
    out.append(f'    std::string_view typeName() const override {{ return "{record.concrete_class or record.name}"; }}')
    if record.is_resource and record.concrete_class:
        out.append('    std::shared_ptr<QZResource> clone() const override;')
        out.append('    void copyFrom(const QZResource* other) override;')
    if record.identity == 'generated':
        out.append('    void calculateHash() override {')
        out.append('        if (getUniqueHash().empty())')
        out.append('            setUniqueHash(getBucketizedHash());')
        out.append('    }')
    elif record.identity == 'content':
        out.append('    void hashCalculator(QZBinaryStream& stream, uint16_t& bucket) const override;')
    if record.key:
        out.append(f'    uint32_t getId() const override {{ return m_{record.key}; }}')
        key_type = next(f.type for f in record.inherited + record.fields if f.column == record.key)
        id_value = 'QZDeviceId(id)' if key_type == 'device' else 'id'
        out.append(f'    bool setId(uint32_t id) override {{ return set{record.key}({id_value}); }}')
    out.append('')
    for f in record.fields:
        if f.index >= 0:
            out.append(f'    static constexpr int32_t kField{f.column} = {f.index};')
    out.append('')
    for f in record.fields:
        if f.type == 'ref':
            out.append(f'    const QZResourceReferenceBase& get{f.column}() const {{ return {f.member}; }}')
            out.append(f'    QZResourceReferenceBase& get{f.column}() {{ return {f.member}; }}')
        elif TYPES[f.type][2]:
            out.append(f'    {f.cpp} get{f.column}() const {{ return {f.member}; }}')
        else:
            out.append(f'    const {f.cpp}& get{f.column}() const {{ return {f.member}; }}')
        out += setter_lines(f)
    out.append('')
    out.append('protected:')
    for f in record.fields:
        if f.type == 'ref':
            out.append(f'    QZResourceReferenceBase {f.member}{{this, {f.index}, '
                       f'&PersistableObjectTypeArray[{f.ref_kind}], getCatalog()}};')
        else:
            default = f.default_expr()
            out.append(f'    {f.cpp} {f.member}' + (f'{{{default}}};' if default else '{};'))
    out.append('};')
    return '\n'.join(out) + '\n'


def source(record):
    base = record.base
    column_rows, by_sid, logging_rows = tables(record)
    out = [f'// {base}: generated from {os.path.basename(record.path)} by tools/qz_records_gen.py; do not edit.',
           f'#include "{base}.h"', '']
    concrete = record.concrete_class
    if concrete and concrete != base:
        out.append(f'#include "{concrete}.h"')
    if record.identity == 'content':
        out.append('#include "QZBinaryStream.h"')
    out.append('')
    out.append(f'constinit const QZPersistableObjectTypeEntry* const {base}::Type = '
               f'&PersistableObjectTypeArray[{record.code}];')

    def array(function, result, rows):
        out.append('')
        out.append(f'{result} {base}::{function}() const {{')
        out.append('    static const FieldMapping mappings[] = {')
        for row in rows:
            out.append(f'        {row},')
        out.append('    };')
        out.append('    return FieldMappings(mappings);')
        out.append('}')

    array('getFieldMappingsBySqlColumnName', 'FieldMappingsBySqlColumn', column_rows)
    array('getFieldMappingsBySid', 'FieldMappings', by_sid)
    array('getFieldMappingsBySidForLogging', 'FieldMappings', logging_rows)
    if record.is_resource and concrete:
        out.append('')
        out.append(f'std::shared_ptr<QZResource> {base}::clone() const {{')
        out.append(f'    return std::make_shared<{concrete}>(static_cast<const {concrete}&>(*this));')
        out.append('}')
        out.append('')
        out.append(f'void {base}::copyFrom(const QZResource* other) {{')
        out.append(f'    static_cast<{concrete}&>(*this) = static_cast<const {concrete}&>(*other);')
        out.append('}')
    if record.identity == 'content':
        out.append('')
        out.append(f'void {base}::hashCalculator(QZBinaryStream& stream, uint16_t& bucket) const {{')
        out.append(f'    {record.parent}::hashCalculator(stream, bucket);')
        refs = {f.column for f in record.inherited + record.fields if f.type == 'ref'}
        for name in record.identity_fields:
            out.append(f'    stream.add(m_{name}.getHash());' if name in refs else f'    stream.add(m_{name});')
        out.append('}')
    return '\n'.join(out) + '\n'


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--out', required=True)
    parser.add_argument('declarations', nargs='+')
    args = parser.parse_args()
    records = [Record(path) for path in args.declarations]
    resolve(records)
    os.makedirs(args.out, exist_ok=True)
    for record in records:
        write_if_changed(os.path.join(args.out, record.base + '.h'), header(record))
        write_if_changed(os.path.join(args.out, record.base + '.cpp'), source(record))


if __name__ == '__main__':
    main()
