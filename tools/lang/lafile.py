"""Reads the language file "kovraplanetarium.la" line by line, keeping every line as it stands.

The format is the one the program's language runtime reads (see platform/l10n/CLanguageFile.h):
"language <tag> <id> <name>" declarations, then entries of an "en: <key>" line followed by
"<tag>: <text>" lines; one blank after the colon is dropped; \\\\, \\n, \\t and \\r are escapes;
lines starting with # and blank lines may stand anywhere.
"""

import re

_TAG = re.compile(r'^[a-z0-9_-]+$')
_ESCAPES = {'\\': '\\', 'n': '\n', 't': '\t', 'r': '\r'}


def unescape(raw):
    """The text of a line's value; ValueError on an unknown or trailing escape."""
    out = []
    i = 0
    while i < len(raw):
        c = raw[i]
        if c == '\\':
            if i + 1 >= len(raw) or raw[i + 1] not in _ESCAPES:
                raise ValueError('unknown escape')
            out.append(_ESCAPES[raw[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def escape(text):
    return text.replace('\\', '\\\\').replace('\n', '\\n').replace('\t', '\\t').replace('\r', '\\r')


def split_value_line(line):
    """(tag, raw value) of a "tag: value" line, or None when the line is not one."""
    colon = line.find(':')
    if colon < 0:
        return None
    tag = line[:colon].strip(' \t')
    if not _TAG.match(tag):
        return None
    raw = line[colon + 1:]
    if raw.startswith(' '):
        raw = raw[1:]
    return tag, raw


class Entry:
    """One key with the indices of its lines in the file."""

    def __init__(self, key, key_line):
        self.key = key
        self.key_line = key_line
        self.lines = {}          # tag -> line index
        self.texts = {}          # tag -> text
        self.last_line = key_line


class LanguageFile:
    """The lines of a language file with its languages and entries; problems in `errors`."""

    def __init__(self, text):
        self.lines = text.split('\n')
        if self.lines and self.lines[-1] == '':
            self.lines.pop()
            self.final_newline = True
        else:
            self.final_newline = False
        self.languages = []      # (tag, id, name) in declaration order
        self.entries = {}        # key -> Entry
        self.order = []          # keys in file order
        self.errors = []         # (line number from 1, message)
        self._parse()

    @classmethod
    def load(cls, path):
        with open(path, 'rb') as f:
            data = f.read()
        if data.startswith(b'\xef\xbb\xbf'):
            data = data[3:]
        return cls(data.decode('utf-8'))

    def tags(self):
        return [tag for tag, _, _ in self.languages]

    def _parse(self):
        current = None
        for index, raw_line in enumerate(self.lines):
            line = raw_line[:-1] if raw_line.endswith('\r') else raw_line
            stripped = line.strip(' \t')
            if not stripped or stripped.startswith('#'):
                continue
            if stripped.startswith('language ') or stripped.startswith('language\t'):
                parts = stripped.split(None, 3)
                if len(parts) == 4:
                    self.languages.append((parts[1], int(parts[2], 16), parts[3]))
                else:
                    self.errors.append((index + 1, 'bad language declaration'))
                continue
            split = split_value_line(line)
            if split is None or split[0] not in self.tags():
                self.errors.append((index + 1, 'expected "tag: text"'))
                continue
            tag, raw = split
            try:
                value = unescape(raw)
            except ValueError:
                self.errors.append((index + 1, 'unknown escape'))
                continue
            if tag == self.tags()[0]:
                if value in self.entries:
                    self.errors.append((index + 1, 'the key appears twice'))
                    current = None
                    continue
                current = Entry(value, index)
                self.entries[value] = current
                self.order.append(value)
            elif current is None:
                self.errors.append((index + 1, 'a translation without a key'))
            elif tag in current.lines:
                self.errors.append((index + 1, 'a second translation into the same language'))
            else:
                current.lines[tag] = index
                current.texts[tag] = value
                current.last_line = index

    def text(self):
        return '\n'.join(self.lines) + ('\n' if self.final_newline else '')
