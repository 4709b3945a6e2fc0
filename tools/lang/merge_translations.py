#!/usr/bin/env python3
"""Merges a translator's file into the language file.

  merge_translations.py TRANSLATIONS [LANGUAGE_FILE] [--glossary GLOSSARY]

TRANSLATIONS holds pairs of lines "en: <key>" and "<tag>: <text>" for one language (escapes as in
the language file). Each translation goes into its key's entry: it replaces a line of that language
the entry has, or is inserted where the file's language order puts it. Everything else of the
language file (order, comments, sections, other languages) stays as it is. Keys the language file
does not have are reported and left out; so are lines that are not such pairs. With --glossary, the
glossary is copied to glossary/<tag>.md beside the language file. Exit status 1 when anything could
not be placed.
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from lafile import LanguageFile, escape, split_value_line, unescape  # noqa: E402

DEFAULT_LANGUAGE_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'res', 'lang',
                                     'kovraplanetarium.la')


def read_pairs(text, key_tag):
    """(tag, [(key, raw translation, line number)], problems) of a translator's file."""
    pairs, problems = [], []
    tag = None
    key = None
    for number, line in enumerate(text.split('\n'), 1):
        line = line[:-1] if line.endswith('\r') else line
        stripped = line.strip(' \t')
        if not stripped or stripped.startswith('#'):
            continue
        split = split_value_line(line)
        if split is None:
            problems.append('line %d: not a "tag: text" line' % number)
            continue
        t, raw = split
        try:
            value = unescape(raw)
        except ValueError:
            problems.append('line %d: unknown escape' % number)
            if t == key_tag:
                key = None
            continue
        if t == key_tag:
            key = value
            continue
        if tag is None:
            tag = t
        if t != tag:
            problems.append('line %d: a second language "%s" (the file is "%s")' % (number, t, tag))
        elif key is None:
            problems.append('line %d: a translation without a key line before it' % number)
        elif not value:
            problems.append('line %d: an empty translation of %r' % (number, key))
        elif any(k == key for k, _, _ in pairs):
            problems.append('line %d: a second translation of %r' % (number, key))
        else:
            pairs.append((key, escape(value), number))
            key = None
    return tag, pairs, problems


def merge(la, tag, pairs):
    """Puts the translations into the entries of a LanguageFile; the keys it could not place."""
    tags = la.tags()
    order = {t: i for i, t in enumerate(tags)}
    unplaced = []
    inserts = []  # (line index after which to insert, text)
    for key, raw, number in pairs:
        entry = la.entries.get(key)
        if entry is None:
            unplaced.append((number, key))
            continue
        text = '%s: %s' % (tag, raw)
        if tag in entry.lines:
            la.lines[entry.lines[tag]] = text
            continue
        # after the key line and every line of a language declared before this one
        after = entry.key_line
        for t, index in entry.lines.items():
            if order.get(t, len(tags)) < order[tag]:
                after = max(after, index)
        inserts.append((after, text))
    for after, text in sorted(inserts, key=lambda x: x[0], reverse=True):
        la.lines.insert(after + 1, text)
    return unplaced


def write_atomically(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(prefix='.merge-', dir=folder)
    try:
        with os.fdopen(fd, 'w', encoding='utf-8', newline='') as f:
            f.write(text)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def main(argv):
    parser = argparse.ArgumentParser(description='Merges a translator\'s file into the language file.')
    parser.add_argument('translations')
    parser.add_argument('language_file', nargs='?', default=DEFAULT_LANGUAGE_FILE)
    parser.add_argument('--glossary')
    args = parser.parse_args(argv[1:])

    la = LanguageFile.load(args.language_file)
    if la.errors or not la.languages:
        for number, message in la.errors:
            print('%s:%d: %s' % (args.language_file, number, message))
        print('the language file must load cleanly before a merge')
        return 2
    with open(args.translations, encoding='utf-8') as f:
        tag, pairs, problems = read_pairs(f.read().lstrip('\ufeff'), la.tags()[0])
    if tag is None:
        print('%s: no translations found' % args.translations)
        return 2
    if tag not in la.tags():
        print('%s: the language "%s" is not declared in the language file' % (args.translations, tag))
        return 2

    unplaced = merge(la, tag, pairs)
    write_atomically(args.language_file, la.text())

    given = {key for key, _, _ in pairs}
    untranslated = [k for k in la.order if k not in given and tag not in la.entries[k].texts]
    for p in problems:
        print('%s: %s' % (args.translations, p))
    for number, key in unplaced:
        print('%s: line %d: no entry for the key %r' % (args.translations, number, key))
    for key in untranslated:
        print('still without "%s": %r' % (tag, key))
    print('merged %d translations into "%s"; %d not placed, %d keys still without one' %
          (len(pairs) - len(unplaced), tag, len(unplaced) + len(problems), len(untranslated)))

    if args.glossary:
        folder = os.path.join(os.path.dirname(os.path.abspath(args.language_file)), 'glossary')
        os.makedirs(folder, exist_ok=True)
        shutil.copyfile(args.glossary, os.path.join(folder, tag + '.md'))
    return 1 if unplaced or problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
