#!/usr/bin/env python3
"""Collects every text the program hands to its language runtime, from the program's sources.

Three kinds of keys:
- what is passed to LaGetStr: string literals (adjacent literals joined, both branches of a
  ternary), named constants, tables of keys (an array's literals, or one field of an array of
  records, also through a local reference to a row), and the parameter of a function that passes it
  on (the literals its callers give in that place);
- the menu texts of the menu templates under res/ (LaUpdateWndMenu translates the text before a tab);
- the texts of the string table, registered under res/ with AfxRegisterString and resolved as
  LaGetStr's arguments are: every load passes through the runtime, which looks up each piece between
  "\\n" separators (a status-bar prompt, a tool tip) on its own. The names in STRING_TABLE_NAMES
  stay as they are.

An argument it cannot resolve to literals is reported as a problem, so a new call of any form is
either collected or fails the check. Usage: collect_keys.py [source root]; prints one key a line
(escaped as in the language file) and the problems on standard error.
"""

import os
import re
import sys

# Folders of the program; tests, tools and benchmarks are not the program.
PROGRAM_DIRS = ['app', 'views', 'online', 'astro', 'catalogue', 'controls', 'music', 'dst', 'crypto', 'platform', 'res']
# The runtime itself: it declares LaGetStr and translates menu texts it is given.
RUNTIME_FILES = {'platform/l10n/LaRuntime.h', 'platform/l10n/LaRuntime.cpp', 'platform/ui/LaUpdateWndMenu.cpp',
                 'platform/ui/LaMenu.h'}
LANGUAGE_CALLS = {'LaGetStr'}
# The string table's registration call, with the position of its text argument.
STRING_TABLE_CALL, STRING_TABLE_ARGUMENT = 'AfxRegisterString', 1
# String-table pieces that are names, not text: the program's and its document's names (the
# application name also names the settings) and the Num Lock indicator's key legend.
STRING_TABLE_NAMES = {'KovraPlanetarium', 'KovraP', 'KovraPlanetarium.Document', 'KovraP Document', 'NUM'}

_TOKEN = re.compile(r'''
    (?P<ws>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\((?P<rawbody>.*?)\)(?P=delim)")
  | (?P<str>(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*")
  | (?P<chr>'(?:[^'\\\n]|\\.)*')
  | (?P<id>[A-Za-z_]\w*)
  | (?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<op>::|->|.)
''', re.S | re.X)

_SIMPLE_ESCAPES = {'n': '\n', 't': '\t', 'r': '\r', '0': '\0', '\\': '\\', '"': '"', "'": "'", '?': '?',
                   'a': '\a', 'b': '\b', 'f': '\f', 'v': '\v'}


class Token:
    __slots__ = ('kind', 'value', 'line')

    def __init__(self, kind, value, line):
        self.kind, self.value, self.line = kind, value, line

    def __repr__(self):
        return '%s:%r' % (self.kind, self.value)


def _literal_value(body):
    """The bytes of a C string literal's body (UTF-8 source), decoded as UTF-8."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != '\\':
            out += c.encode('utf-8')
            i += 1
            continue
        n = body[i + 1]
        if n == 'x':
            m = re.match(r'[0-9A-Fa-f]+', body[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif n in '01234567':
            m = re.match(r'[0-7]{1,3}', body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out += _SIMPLE_ESCAPES.get(n, n).encode('utf-8')
            i += 2
    return out.decode('utf-8')


def tokenize(text):
    """Tokens without blanks and comments; adjacent string literals become one 'str' token."""
    tokens = []
    line = 1
    for m in _TOKEN.finditer(text):
        kind = m.lastgroup
        if kind in ('delim', 'rawbody'):
            kind = 'raw'
        value = m.group(0)
        start_line = line
        line += value.count('\n')
        if kind in ('ws', 'comment'):
            continue
        if kind in ('str', 'raw'):
            s = m.group('rawbody') if kind == 'raw' else _literal_value(value[value.index('"') + 1:-1])
            if tokens and tokens[-1].kind == 'str':
                tokens[-1].value += s
                continue
            tokens.append(Token('str', s, start_line))
            continue
        tokens.append(Token(kind, value, start_line))
    return tokens


def _match(tokens, i, close_of={'(': ')', '[': ']', '{': '}'}):
    """Index of the bracket closing the one at i."""
    opener = tokens[i].value
    closer = close_of[opener]
    depth = 0
    for j in range(i, len(tokens)):
        v = tokens[j].value if tokens[j].kind == 'op' else None
        if v == opener:
            depth += 1
        elif v == closer:
            depth -= 1
            if depth == 0:
                return j
    return len(tokens) - 1


def _split_top(tokens, separators):
    """Splits a token list at top-level separators (outside brackets)."""
    parts, cur, depth = [], [], 0
    for t in tokens:
        if t.kind == 'op' and t.value in '([{':
            depth += 1
        elif t.kind == 'op' and t.value in ')]}':
            depth -= 1
        if depth == 0 and t.kind == 'op' and t.value in separators:
            parts.append(cur)
            cur = []
        else:
            cur.append(t)
    parts.append(cur)
    return parts


def _branches(expr):
    """The value branches of an expression: both sides of every top-level ternary, not its condition."""
    depth = 0
    for i, t in enumerate(expr):
        if t.kind == 'op' and t.value in '([{':
            depth += 1
        elif t.kind == 'op' and t.value in ')]}':
            depth -= 1
        elif depth == 0 and t.kind == 'op' and t.value == '?':
            rest = expr[i + 1:]
            d = 0
            nested = 0
            for j, u in enumerate(rest):
                if u.kind == 'op' and u.value in '([{':
                    d += 1
                elif u.kind == 'op' and u.value in ')]}':
                    d -= 1
                elif d == 0 and u.kind == 'op' and u.value == '?':
                    nested += 1
                elif d == 0 and u.kind == 'op' and u.value == ':':
                    if nested == 0:
                        return _branches(rest[:j]) + _branches(rest[j + 1:])
                    nested -= 1
            return [rest]
    return [expr]


class SourceFile:
    def __init__(self, rel, text):
        self.rel = rel
        self.tokens = tokenize(text)
        self.functions = self._functions()
        self._index = {id(tok): i for i, tok in enumerate(self.tokens)}
        self.names = {}
        for i, tok in enumerate(self.tokens):
            if tok.kind == 'id':
                self.names.setdefault(tok.value, []).append(i)

    def index_of(self, token):
        return self._index[id(token)]

    def _functions(self):
        """(name, parameter names, body start, body end) of every function defined in the file."""
        out = []
        t = self.tokens
        for i in range(len(t) - 1):
            if t[i].kind != 'id' or t[i + 1].value != '(' or t[i + 1].kind != 'op':
                continue
            if t[i].value in ('for', 'if', 'while', 'switch', 'catch'):
                continue  # a statement's block, not a function: its names are the function's around it
            close = _match(t, i + 1)
            j = close + 1
            while j < len(t) and (t[j].kind == 'id' and t[j].value in ('const', 'override', 'noexcept', 'final')):
                j += 1
            if j < len(t) and t[j].kind == 'op' and t[j].value == ':' and t[i].value[0].isupper():
                # a constructor's initialiser list: find its body
                k = j
                while k < len(t) and not (t[k].kind == 'op' and t[k].value == '{' and t[k - 1].value in (')', '}')):
                    k += 1
                j = k
            if j >= len(t) or t[j].kind != 'op' or t[j].value != '{':
                continue
            params = []
            for p in _split_top(t[i + 2:close], ','):
                names = [x.value for x in p if x.kind == 'id']
                if '=' in [x.value for x in p]:
                    names = names[:[x.value for x in p].index('=')]
                if names:
                    params.append(names[-1])
            out.append((t[i].value, params, j, _match(t, j)))
        return out

    def enclosing_function(self, index):
        best = None
        for f in self.functions:
            if f[2] < index < f[3] and (best is None or f[2] > best[2]):
                best = f
        return best


class KeyCollector:
    def __init__(self, root, dirs=PROGRAM_DIRS):
        self.root = root
        self.files = []
        for d in dirs:
            base = os.path.join(root, d)
            for dirpath, dirnames, filenames in os.walk(base):
                dirnames.sort()
                for name in sorted(filenames):
                    if name.endswith(('.cpp', '.h')):
                        path = os.path.join(dirpath, name)
                        rel = os.path.relpath(path, root).replace(os.sep, '/')
                        with open(path, encoding='utf-8') as f:
                            self.files.append(SourceFile(rel, f.read()))
        self.keys = {}        # key -> first place "file:line"
        self.problems = []
        self._string_table = False  # while collecting the string table: keys are its pieces

    def add(self, key, where):
        pieces = [p for p in key.split('\n') if p not in STRING_TABLE_NAMES] if self._string_table else [key]
        for piece in pieces:
            if piece:
                self.keys.setdefault(piece, where)

    def problem(self, where, message):
        self.problems.append('%s: %s' % (where, message))

    # --- resolving names -------------------------------------------------------------------------
    def _definitions(self, name, prefer, use=None, subscripted=False, field=None):
        """(file, initializer tokens, type name) of the definitions 'name = ...' or 'name[] = ...'
        that fit the use (a table where it is subscripted, a record with the field where a field is
        read): those of the file of the use when it has any (there the last one before the use, if
        one is), else those of every other file."""
        def fits(definition):
            _, init, type_name = definition
            table = bool(init) and init[0].kind == 'op' and init[0].value == '{'
            if subscripted and not table:
                return False
            if field is not None and table:
                return type_name is not None and self._field_index(type_name, field) is not None
            return True

        own = [d for d in self._definitions_in(prefer, name) if fits(d[:3])]
        if own:
            before_use = [d for d in own if use is not None and d[3] < use]
            return [d[:3] for d in (before_use[-1:] or own)]
        return [d[:3] for f in self.files if f is not prefer for d in self._definitions_in(f, name) if fits(d[:3])]

    def _definitions_in(self, sf, name):
        """(file, initializer tokens, type name, token index) of the definitions of a name in a file."""
        found = []
        t = sf.tokens
        for i in sf.names.get(name, ()):
            if i == 0:
                continue
            if t[i - 1].kind == 'op' and t[i - 1].value in ('.', '->', '::'):
                continue
            j = i + 1
            while j < len(t) and t[j].kind == 'op' and t[j].value == '[':
                j = _match(t, j) + 1
            paren = self._range_for_paren(t, i) if j < len(t) and t[j].kind == 'op' and t[j].value == ':' else -1
            if paren >= 0:
                # 'for (const Row& r : kTable)': r stands for the table's rows, as 'r = kTable[i]' does
                found.append((sf, t[j + 1:_match(t, paren)], None, i))
                continue
            if j >= len(t) or t[j].kind != 'op' or t[j].value not in ('=', '{'):
                continue
            if t[j].value == '{' and not (t[i - 1].kind == 'id' or t[i - 1].value in ('>', '*', '&')):
                continue
            if t[j].value == '=' and j + 1 < len(t) and t[j + 1].value == '=':
                continue
            # the declaration must have a type before the name (not an assignment)
            if not (t[i - 1].kind == 'id' or (t[i - 1].kind == 'op' and t[i - 1].value in ('>', '*', '&'))):
                continue
            if t[i - 1].kind == 'id' and t[i - 1].value in ('return', 'case'):
                continue
            type_name = None
            k = i - 1
            while k >= 0 and t[k].kind in ('id', 'op') and t[k].value in ('*', '&', 'const', 'constexpr'):
                k -= 1
            if k >= 0 and t[k].kind == 'id':
                type_name = t[k].value
            if k >= 0 and t[k].value == '>':
                # std::array<T, N>: the element type is the first name inside
                m = k
                while m >= 0 and t[m].value != '<':
                    m -= 1
                type_name = t[m + 1].value if m >= 0 else None
                if type_name == 'const':
                    type_name = t[m + 2].value
            start = j + 1 if t[j].value == '=' else j
            end = start
            depth = 0
            while end < len(t):
                v = t[end]
                if v.kind == 'op' and v.value in '([{':
                    depth += 1
                elif v.kind == 'op' and v.value in ')]}':
                    depth -= 1
                    if depth < 0:
                        break
                elif depth == 0 and v.kind == 'op' and v.value in (';', ','):
                    break
                end += 1
            found.append((sf, t[start:end], type_name, i))
        return found

    @staticmethod
    def _range_for_paren(t, i):
        """Index of the '(' of the range-for whose loop variable is the name at i, or -1."""
        depth = 0
        for k in range(i - 1, 0, -1):
            v = t[k].value if t[k].kind == 'op' else None
            if v in (')', ']', '}'):
                depth += 1
            elif v in ('(', '[', '{'):
                if depth == 0:
                    return k if v == '(' and t[k - 1].kind == 'id' and t[k - 1].value == 'for' else -1
                depth -= 1
            elif v == ';' and depth == 0:
                return -1
        return -1

    def _field_index(self, struct_name, field):
        for sf in self.files:
            t = sf.tokens
            for i, tok in enumerate(t[:-1]):
                if tok.kind == 'id' and tok.value in ('struct', 'class') and t[i + 1].value == struct_name:
                    j = i + 2
                    while j < len(t) and t[j].value != '{':
                        if t[j].value == ';':
                            break
                        j += 1
                    if j >= len(t) or t[j].value != '{':
                        continue
                    body = t[j + 1:_match(t, j)]
                    names = []
                    for decl in _split_top(body, ';'):
                        ids = [x for x in decl if x.kind == 'id']
                        if not ids or '(' in [x.value for x in decl]:
                            continue
                        values = [x.value for x in decl]
                        cut = len(decl)
                        for stop in ('=', '[', '{'):
                            if stop in values:
                                cut = min(cut, values.index(stop))
                        named = [x.value for x in decl[:cut] if x.kind == 'id']
                        if named:
                            names.append(named[-1])
                    if field in names:
                        return names.index(field)
        return None

    @staticmethod
    def _rows(init):
        """The innermost brace groups of an initializer, each split into its elements."""
        rows = []
        i = 0
        while i < len(init):
            if init[i].kind == 'op' and init[i].value == '{':
                close = _match(init, i)
                inner = init[i + 1:close]
                if any(x.kind == 'op' and x.value == '{' for x in inner):
                    rows.extend(KeyCollector._rows(inner))
                else:
                    rows.append(_split_top(inner, ','))
                i = close + 1
            else:
                i += 1
        return rows

    def _resolve_name(self, sf, index, where, depth=0, field=None):
        """Adds the keys a name at a token index stands for (with its subscripts and field, or the
        field given); False when it cannot be resolved."""
        t = sf.tokens
        name = t[index].value
        j = index + 1
        subscripted = False
        while j < len(t) and t[j].kind == 'op' and t[j].value == '[':
            j = _match(t, j) + 1
            subscripted = True
        if field is None and j + 1 < len(t) and t[j].kind == 'op' and t[j].value in ('.', '->') and \
                t[j + 1].kind == 'id':
            field = t[j + 1].value
        if depth > 6:
            return False
        # a parameter of the enclosing function: what its callers pass in that place (a table
        # passed in is read with the field used here)
        fn = sf.enclosing_function(index)
        if fn is not None and name in fn[1] and (field is None or subscripted):
            return self._resolve_forwarder(fn, fn[1].index(name), sf, where, depth, field)
        defs = self._definitions(name, sf, index, subscripted, field)
        if not defs:
            return False
        ok = True
        for dsf, init, type_name in defs:
            literals = [x for x in init if x.kind == 'str']
            if not literals:
                # an alias of another name: 'const Record& r = kTable[m];'
                ids = [x for x in init if x.kind == 'id']
                ok = bool(ids) and self._resolve_name(dsf, dsf.index_of(ids[0]), where, depth + 1, field) and ok
            elif field is None:
                for x in literals:
                    self.add(x.value, '%s:%d' % (dsf.rel, x.line))
            else:
                position = self._field_index(type_name, field) if type_name else None
                if position is None:
                    self.problem(where, "cannot find the field '%s' of '%s'" % (field, type_name))
                    ok = False
                    continue
                for row in self._rows(init):
                    if position < len(row):
                        for x in row[position]:
                            if x.kind == 'str':
                                self.add(x.value, '%s:%d' % (dsf.rel, x.line))
        return ok

    def _resolve_forwarder(self, fn, position, home, where, depth, field=None):
        """The keys that callers of a function pass as its parameter at a position (with field:
        that field of the rows of the tables they pass)."""
        name, _, body_start, _ = fn
        found = False
        for sf in self.files:
            t = sf.tokens
            for i in range(1, len(t) - 1):
                if t[i].kind != 'id' or t[i].value != name or t[i + 1].value != '(':
                    continue
                close = _match(t, i + 1)
                before = t[i - 1]
                if (before.kind == 'id' and before.value not in ('return', 'else')) or \
                        (before.value == '::' and i >= 3 and t[i - 3].kind == 'id' and t[i - 3].value != 'return'):
                    continue  # a declaration or definition, not a call
                args = _split_top(t[i + 2:close], ',')
                if position < len(args) and args[position]:
                    found = True
                    self._collect_expression(sf, args[position], '%s:%d' % (sf.rel, t[i].line), depth + 1, field)
        if not found:
            self.problem(where, "no caller of '%s' passes its key" % name)
        return True

    # --- the calls -------------------------------------------------------------------------------
    def _collect_expression(self, sf, expr, where, depth=0, field=None):
        for branch in _branches(expr):
            if not branch:
                continue
            if branch[0].kind == 'str' and len(branch) == 1:
                self.add(branch[0].value, where)
                continue
            values = [x.value for x in branch]
            # (x), static_cast<LPCTSTR>(x), CString(x): look inside
            if values[0] == '(' and _match(branch, 0) == len(branch) - 1:
                self._collect_expression(sf, branch[1:-1], where, depth, field)
                continue
            if values[0] in ('static_cast', 'CString', 'LPCTSTR') and '(' in values and \
                    _match(branch, values.index('(')) == len(branch) - 1:
                self._collect_expression(sf, branch[values.index('(') + 1:-1], where, depth, field)
                continue
            if branch[0].kind == 'id':
                # a name, its subscripts, and at most one field
                k = 1
                while k < len(branch) and values[k] == '[':
                    k = _match(branch, k) + 1
                if k + 1 < len(branch) and values[k] in ('.', '->') and branch[k + 1].kind == 'id':
                    k += 2
                if k == len(branch) and self._resolve_name(sf, sf.index_of(branch[0]), where, depth, field):
                    continue
            self.problem(where, 'cannot tell which key is passed: ' +
                         ' '.join('"%s"' % x.value if x.kind == 'str' else x.value for x in branch))

    def collect_calls(self):
        for sf in self.files:
            if sf.rel in RUNTIME_FILES:
                continue
            t = sf.tokens
            for i in range(len(t) - 1):
                if t[i].kind == 'id' and t[i].value in LANGUAGE_CALLS and t[i + 1].value == '(':
                    close = _match(t, i + 1)
                    self._collect_expression(sf, t[i + 2:close], '%s:%d' % (sf.rel, t[i].line))

    def collect_menus(self):
        """The texts of every menu template (rows {M::Popup or M::Item, id, "text", flags}); the part
        after a tab is an accelerator and stays as it is."""
        for sf in self.files:
            if not sf.rel.startswith('res/'):
                continue
            t = sf.tokens
            for i in range(len(t) - 4):
                if t[i].kind == 'id' and t[i].value in ('Popup', 'Item') and t[i - 1].value == '::' and \
                        t[i - 3].value == '{':
                    row = _split_top(t[i - 2:_match(t, i - 3)], ',')
                    if len(row) >= 3 and len(row[2]) == 1 and row[2][0].kind == 'str':
                        text = row[2][0].value.split('\t')[0]
                        self.add(text, '%s:%d' % (sf.rel, row[2][0].line))

    def collect_string_table(self):
        """The pieces of every text registered in the string table under res/."""
        self._string_table = True
        for sf in self.files:
            if not sf.rel.startswith('res/'):
                continue
            t = sf.tokens
            for i in range(1, len(t) - 1):
                if t[i].kind != 'id' or t[i].value != STRING_TABLE_CALL or t[i + 1].value != '(' or \
                        (t[i - 1].kind == 'id' and t[i - 1].value != 'return'):
                    continue  # not a call, or a declaration
                args = _split_top(t[i + 2:_match(t, i + 1)], ',')
                where = '%s:%d' % (sf.rel, t[i].line)
                if STRING_TABLE_ARGUMENT < len(args):
                    self._collect_expression(sf, args[STRING_TABLE_ARGUMENT], where)
                else:
                    self.problem(where, 'a string-table registration without its text')
        self._string_table = False

    def collect(self):
        self.collect_calls()
        self.collect_string_table()
        self.collect_menus()
        return self.keys


def collect(root):
    """(keys -> first place, problems) of the program under root."""
    collector = KeyCollector(root)
    collector.collect()
    return collector.keys, collector.problems


def collect_menu_texts(root):
    """The menu texts (before any tab) of the menu templates under root/res."""
    collector = KeyCollector(root, ['res'])
    collector.collect_menus()
    return set(collector.keys)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    root = argv[1] if len(argv) > 1 else os.path.normpath(os.path.join(here, '..', '..'))
    keys, problems = collect(root)
    for key in keys:
        sys.stdout.write('en: %s\n' % key.replace('\\', '\\\\').replace('\n', '\\n').replace('\t', '\\t'))
    for p in problems:
        sys.stderr.write(p + '\n')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
