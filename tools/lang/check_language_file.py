#!/usr/bin/env python3
"""Checks the language file against the program.

  check_language_file.py complete [root]    every key the program uses has an entry, translated
                                             into every language the file declares
  check_language_file.py consistent [root]  every translation keeps its key's printf directives
                                             (same conversions, same order), the text after each tab,
                                             and, in menu texts, the one '&' of the key

Prints one line per fault and exits 1 when there is any.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import collect_keys  # noqa: E402
from lafile import LanguageFile  # noqa: E402

LANGUAGE_FILE = 'res/lang/kovraplanetarium.la'

# A printf conversion as the program's Format reads it; "%%" is a literal percent sign.
_DIRECTIVE = re.compile(r'%(?:%|[-+ #0]*(?:\*|\d+)?(?:\.(?:\*|\d+))?(?:hh|h|ll|l|L|z|j|t|I64|I32|I)?'
                        r'[diouxXeEfFgGaAcspn])')


def directives(text):
    return [d for d in _DIRECTIVE.findall(text) if d != '%%']


def mnemonics(text):
    """The number of '&' that mark a letter ('&&' is a literal ampersand)."""
    return len(re.findall(r'&(?!&)', text.replace('&&', '')))


def translation_faults(key, text, is_menu):
    """What a translation of a key breaks, as short texts."""
    faults = []
    if directives(text) != directives(key):
        faults.append('printf directives %s, the key has %s' % (directives(text), directives(key)))
    if key.split('\t')[1:] != text.split('\t')[1:]:
        faults.append('the text after a tab differs from the key')
    if is_menu and mnemonics(key) != mnemonics(text):
        faults.append("%d '&' where the key has %d" % (mnemonics(text), mnemonics(key)))
    if is_menu and re.search(r'&(?![^\s&])', text.replace('&&', '')):
        faults.append("an '&' before no letter")
    return faults


def check_complete(root, la):
    keys, problems = collect_keys.collect(root)
    faults = ['cannot collect keys: ' + p for p in problems]
    tags = la.tags()
    for key, where in keys.items():
        entry = la.entries.get(key)
        if entry is None:
            faults.append('%s: the key %r has no entry' % (where, key))
            continue
        missing = [t for t in tags[1:] if t not in entry.texts]
        if missing:
            faults.append('line %d: %r lacks %s' % (entry.key_line + 1, key, ', '.join(missing)))
    return faults


def check_consistent(root, la):
    menu = collect_keys.collect_menu_texts(root)
    faults = []
    for key in la.order:
        entry = la.entries[key]
        for tag, text in entry.texts.items():
            for fault in translation_faults(key, text, key in menu):
                faults.append('line %d: %s of %r: %s' % (entry.lines[tag] + 1, tag, key, fault))
    return faults


def main(argv):
    if len(argv) < 2 or argv[1] not in ('complete', 'consistent'):
        sys.stderr.write(__doc__)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    root = argv[2] if len(argv) > 2 else os.path.normpath(os.path.join(here, '..', '..'))
    la = LanguageFile.load(os.path.join(root, LANGUAGE_FILE))
    faults = ['line %d: %s' % e for e in la.errors]
    faults += (check_complete if argv[1] == 'complete' else check_consistent)(root, la)
    for f in faults:
        print(f)
    print('%s: %d keys, %d languages, %d faults' % (argv[1], len(la.order), len(la.languages), len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
