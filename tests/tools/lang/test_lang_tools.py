"""Tests of the language tools: the key collector, the translation checks and the merge tool."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'lang')
sys.path.insert(0, TOOLS)

import check_language_file  # noqa: E402
import collect_keys  # noqa: E402
from lafile import LanguageFile  # noqa: E402

HEADER = 'language en 0x0409 English\nlanguage fr 0x040C Français\nlanguage de 0x0407 Deutsch\n'

# A small program with every form in which a key reaches the runtime.
SOURCES = {
    'views/Texts.h': 'inline constexpr const char* kCredit = "Credit " "line";\n',
    'views/Pane.cpp': r'''
        #include "views/Texts.h"
        namespace {
        struct Step { const char* name; int seconds; };
        constexpr Step kSteps[] = {{"1 Day", 86400}, {"7 Days", 604800}};
        constexpr std::array<const char*, 2> kBodies = {"Sun", "Moon"};
        }
        // LaGetStr("Only in a comment") is not a key.
        void CPane::Draw(bool south, int i)
        {
            dc.TextOut(0, 0, LaGetStr("Moon phase") + LaGetStr(south ? "S" : "N"));
            CString s = LaGetStr(kSteps[i].name) + LaGetStr(kBodies[i]) + LaGetStr(kCredit);
            AfxMessageBox(LaGetStr("Please restart "
                                   "the program"));
            text.Format("%s", static_cast<LPCTSTR>(LaGetStr("Tab\there")));
        }
        void CPane::AddRow(LPCTSTR label, const CString& value) { m_List.InsertItem(0, LaGetStr(label)); }
        void CPane::Fill() { AddRow("Spectrum", x); AddRow(bStar ? "Star" : "Planet", y); }
    ''',
    # a table handed to a function that reads one field of its rows
    'views/Form.cpp': '''
        namespace { constexpr Step kHours[] = {{"1 Hour", 3600}, {"30 Days", 2592000}}; }
        void CForm::FillSteps(std::span<const Step> steps)
        {
            for (int i = 0; i < 2; ++i) { m_str[i] = LaGetStr(steps[i].name); }
        }
        void CHoriForm::Init() { FillSteps(kHours); }
    ''',
    'catalogue/Tables.h': 'struct Record { double dRA; const char* pszTypeKey; const char* pszSize; };\n'
                          'struct Other { const char* pszTypeKey; };\n',
    'catalogue/Table.cpp': 'const Record kRecords[] = {\n  {5.5, "Open Cluster", "6x4"}, // M1\n'
                           '  {2.1, "Galaxy", "10"},\n};\n',
    'catalogue/Catalogue.cpp': '''
        void Init() {
            for (int i = 0; i < 2; ++i) { const Other& r = kOthers[i]; use(r.pszTypeKey); }
            for (int m = 0; m < 2; ++m) { const Record& r = kRecords[m]; m_str[m] = LaGetStr(r.pszTypeKey); }
        }
    ''',
    # a name the program also uses for something else, in a file that comes first
    'app/Count.cpp': 'constexpr int kRecords = 2;\nconstexpr int kBodies = 2;\n',
    'res/Menus.cpp': '''
        const MENUTEMPLATEITEM kMenu[] = {
            {M::Popup, 0, "&File", 0},
            {M::Item, ID_APP_EXIT, "E&xit\\tAlt+F4", 0},
            {M::Separator, 0, nullptr, 0},
            {M::End, 0, nullptr, 0},
        };
    ''',
    # the string table: prompt and tip are keys each; names stay as they are
    'res/Strings.cpp': r'''
        struct StringEntry { UINT nID; const char* text; };
        constexpr StringEntry kStrings[] = {
            {ID_VIEW_SKY, "Shows the sky \nSky"},
            {IDR_MAINFRAME, "KovraPlanetarium\n\nKovraP\n\n\nKovraPlanetarium.Document\nKovraP Document"},
        };
        void Register()
        {
            for (const StringEntry& s : kStrings)
                AfxRegisterString(s.nID, s.text);
            AfxRegisterString(AFX_IDS_IDLEMESSAGE, "Ready");
            AfxRegisterString(ID_INDICATOR_NUM, "NUM");
        }
    ''',
}

EXPECTED_KEYS = {'Moon phase', 'S', 'N', '1 Day', '7 Days', 'Sun', 'Moon', 'Credit line',
                 'Please restart the program', 'Tab\there', 'Spectrum', 'Star', 'Planet', 'Open Cluster',
                 'Galaxy', '&File', 'E&xit', 'Shows the sky ', 'Sky', 'Ready', '1 Hour', '30 Days'}


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(textwrap.dedent(text))


def complete_file(keys, tags=('fr', 'de')):
    """A language file with every key translated (the translation is the key with a mark)."""
    out = [HEADER]
    for key in sorted(keys):
        esc = key.replace('\t', '\\t')
        out.append('en: %s\n' % esc + ''.join('%s: %s\n' % (t, esc) for t in tags))
    return ''.join(out)


class CollectorTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        write_tree(self.root, SOURCES)

    def tearDown(self):
        self.dir.cleanup()

    def test_every_form_of_key_is_collected(self):
        keys, problems = collect_keys.collect(self.root)
        self.assertEqual(problems, [])
        self.assertEqual(set(keys), EXPECTED_KEYS)
        self.assertEqual(keys['Moon phase'], 'views/Pane.cpp:11')
        self.assertEqual(collect_keys.collect_menu_texts(self.root), {'&File', 'E&xit'})

    def test_new_call_anywhere_fails_the_completeness_check(self):
        la = LanguageFile(complete_file(EXPECTED_KEYS))
        self.assertEqual(check_language_file.check_complete(self.root, la), [])
        cases = [
            ('a literal in a new folder', 'music/New.cpp', 'void F() { LaGetStr("Brand new"); }', 'Brand new'),
            ('a new named constant', 'app/New.cpp',
             'constexpr const char* kNew = "New constant";\nvoid F() { LaGetStr(kNew); }', 'New constant'),
            ('a new menu item', 'res/More.cpp', 'const X k[] = {{M::Item, 5, "&Print", 0}};', '&Print'),
            ('a new string-table prompt', 'res/More.cpp', 'void R() { AfxRegisterString(9, "New prompt"); }',
             'New prompt'),
        ]
        for name, rel, text, key in cases:
            with self.subTest(name):
                write_tree(self.root, {rel: text})
                faults = check_language_file.check_complete(self.root, la)
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(repr(key), faults[0])
                os.remove(os.path.join(self.root, rel))

    def test_unresolvable_argument_is_a_problem(self):
        write_tree(self.root, {'app/Odd.cpp': 'void F(CString s) { CString t = s + "x"; LaGetStr(t.Left(3)); }'})
        _, problems = collect_keys.collect(self.root)
        self.assertEqual(len(problems), 1)
        self.assertTrue(problems[0].startswith('app/Odd.cpp:1: cannot tell which key'), problems)

    def test_missing_translation_is_reported_per_language(self):
        la = LanguageFile(complete_file(EXPECTED_KEYS).replace('fr: Galaxy\n', ''))
        faults = check_language_file.check_complete(self.root, la)
        self.assertEqual(len(faults), 1)
        self.assertIn("'Galaxy' lacks fr", faults[0])


class TranslationFaultsTest(unittest.TestCase):
    def test_table(self):
        cases = [
            ('same directives', 'Lat %0.4f %s', 'Breite %0.4f %s', False, []),
            ('directive lost', 'Lat %0.4f %s', 'Breite %s', False, ['printf directives']),
            ('directives swapped', '%s of %d', '%d von %s', False, ['printf directives']),
            ('percent sign kept', '100%% done', 'fertig zu 100%%', False, []),
            ('mail line breaks kept', 'Hi%0A%0AText', 'Salut%0A%0ATexte', False, []),
            ('mail line break lost', 'Hi%0A%0AText', 'Salut%0ATexte', False, ['printf directives']),
            ('tab text kept', 'Open\tCtrl+O', 'Öffnen\tCtrl+O', True, []),
            ('tab text changed', 'Open\tCtrl+O', 'Öffnen\tStrg+O', True, ['after a tab']),
            ('tab lost', 'Open\tCtrl+O', 'Öffnen Ctrl+O', True, ['after a tab']),
            ('menu keeps one mnemonic', '&File', '&Datei', True, []),
            ('menu mnemonic lost', '&File', 'Datei', True, ["0 '&'"]),
            ('menu two mnemonics', 'E&xit', '&Be&enden', True, ["2 '&'"]),
            ('menu mnemonic before a blank', '&About', 'Über &', True, ["before no letter"]),
            ('literal ampersand is no mnemonic', 'Save && &Close', 'Speichern && &Schließen', True, []),
            ('ampersand outside menus is free', 'a&BODY=', 'b&BODY=', False, []),
        ]
        for name, key, text, is_menu, expected in cases:
            with self.subTest(name):
                faults = check_language_file.translation_faults(key, text, is_menu)
                self.assertEqual(len(faults), len(expected), faults)
                for want, got in zip(expected, faults):
                    self.assertIn(want, got)


LANGUAGE_FILE = HEADER + '''
# Bodies
en: Sun
de: Sonne

en: Moon
# a comment inside the entry
de: Mond

# ===== Shell =====
en: &File
fr: Fichier (old)
de: &Datei
'''

TRANSLATIONS = '''en: Moon
fr: Lune

en: &File
fr: &Fichier

en: Sun
fr: Soleil

en: No such key
fr: Aucune

fr: Orphan
'''

MERGED = HEADER + '''
# Bodies
en: Sun
fr: Soleil
de: Sonne

en: Moon
fr: Lune
# a comment inside the entry
de: Mond

# ===== Shell =====
en: &File
fr: &Fichier
de: &Datei
'''


class MergeTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.la = os.path.join(self.dir.name, 'lang', 'program.la')
        os.makedirs(os.path.dirname(self.la))
        with open(self.la, 'w', encoding='utf-8') as f:
            f.write(LANGUAGE_FILE)
        self.tr = os.path.join(self.dir.name, 'fr.la')
        with open(self.tr, 'w', encoding='utf-8') as f:
            f.write(TRANSLATIONS)
        self.glossary = os.path.join(self.dir.name, 'glossary-fr.md')
        with open(self.glossary, 'w', encoding='utf-8') as f:
            f.write('| English | français | note |\n')

    def tearDown(self):
        self.dir.cleanup()

    def run_tool(self, *extra):
        return subprocess.run([sys.executable, os.path.join(TOOLS, 'merge_translations.py'), self.tr, self.la] +
                              list(extra), capture_output=True, text=True)

    def test_merge_places_replaces_and_reports(self):
        result = self.run_tool('--glossary', self.glossary)
        self.assertEqual(result.returncode, 1, result.stdout)
        with open(self.la, encoding='utf-8') as f:
            self.assertEqual(f.read(), MERGED)
        self.assertIn("no entry for the key 'No such key'", result.stdout)
        self.assertIn('line 13: a translation without a key', result.stdout)
        self.assertTrue(os.path.exists(os.path.join(self.dir.name, 'lang', 'glossary', 'fr.md')))
        self.assertEqual(LanguageFile(MERGED).errors, [])

    def test_merging_twice_changes_nothing(self):
        self.run_tool()
        self.run_tool()
        with open(self.la, encoding='utf-8') as f:
            self.assertEqual(f.read(), MERGED)

    def test_broken_language_file_is_left_alone(self):
        with open(self.la, 'a', encoding='utf-8') as f:
            f.write('xx: not a language\n')
        result = self.run_tool()
        self.assertEqual(result.returncode, 2)
        with open(self.la, encoding='utf-8') as f:
            self.assertEqual(f.read(), LANGUAGE_FILE + 'xx: not a language\n')


if __name__ == '__main__':
    unittest.main()
