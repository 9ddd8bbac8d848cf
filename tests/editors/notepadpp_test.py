#!/usr/bin/env python3
"""The Notepad++ language of the configs: a well-formed user-defined language that Notepad++
imports (every keyword list and style it reads, once), with the comments, strings, keywords,
numbers and folding of the config language.

    tests/editors/notepadpp_test.py editors/notepad++/ofp-config.xml
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

KEYWORD_LISTS = (["Comments"] + ["Numbers, " + n for n in ("prefix1", "prefix2", "extras1", "extras2", "suffix1",
                                                            "suffix2", "range")]
                 + ["Operators1", "Operators2"]
                 + ["Folders in %s, %s" % (where, part) for where in ("code1", "code2", "comment")
                    for part in ("open", "middle", "close")]
                 + ["Keywords%d" % n for n in range(1, 9)] + ["Delimiters"])
STYLES = (["DEFAULT", "COMMENTS", "LINE COMMENTS", "NUMBERS"] + ["KEYWORDS%d" % n for n in range(1, 9)]
          + ["OPERATORS", "FOLDER IN CODE1", "FOLDER IN CODE2", "FOLDER IN COMMENT"]
          + ["DELIMITERS%d" % n for n in range(1, 9)])
DIRECTIVES = ["#include", "#define", "#undef", "#if", "#ifdef", "#ifndef", "#elif", "#else", "#endif"]


def numbered(text):
    """A list of Notepad++'s numbered parts ("00// 01 02 03/* 04*/") as {number: text}."""
    parts = {}
    for item in text.split():
        match = re.fullmatch(r"(\d\d)(.*)", item)
        if not match:
            raise AssertionError("not a numbered part: %r" % item)
        parts[int(match.group(1))] = match.group(2)
    return parts


def main(path):
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    root = ElementTree.parse(path).getroot()
    check(root.tag == "NotepadPlus", "the root is NotepadPlus")
    languages = root.findall("UserLang")
    check(len(languages) == 1, "one language")
    language = languages[0]
    check(language.get("name") == "OFP config" and language.get("udlVersion") == "2.1",
          "the language OFP config in the form 2.1: %r" % language.attrib)
    check(sorted(language.get("ext", "").split()) == ["ext", "sqm"],
          "it claims .sqm and .ext files, and no .cpp or .h of C++: %r" % language.get("ext"))
    check(language.find("Settings/Global").get("caseIgnored") == "yes", "class is read in any letter case")

    lists = {}
    for element in language.findall("KeywordLists/Keywords"):
        name = element.get("name")
        check(name not in lists, "the keyword list %s once" % name)
        lists[name] = element.text or ""
    check(sorted(lists) == sorted(KEYWORD_LISTS), "every keyword list: %s" % sorted(set(lists) ^ set(KEYWORD_LISTS)))
    words = lambda name: lists.get(name, "").split()

    comments = numbered(lists.get("Comments", ""))
    check(comments.get(0) == "//" and comments.get(3) == "/*" and comments.get(4) == "*/",
          "line comments // and block comments /* */: %r" % comments)
    delimiters = numbered(lists.get("Delimiters", ""))
    check(sorted(delimiters) == list(range(24)), "the eight delimiters with their three parts each")
    # "" inside a string ends and opens it again, so no escape character is needed (a \ is a
    # folder separator in configs, never an escape)
    check((delimiters.get(0), delimiters.get(1), delimiters.get(2)) == ('"', "", '"'),
          "strings from quote to quote, with no escape character: %r" % [delimiters.get(n) for n in range(3)])
    check("class" in words("Keywords1"), "the keyword class")
    check(all(d in words("Keywords2") for d in DIRECTIVES), "the directives: %s" % words("Keywords2"))
    check("enum" in " ".join(lists[k] for k in lists if k.startswith("Keywords")), "the keyword enum")
    check(set(["$", "0x"]) <= set(words("Numbers, prefix2")) and set("ABCDEFabcdef") <= set(words("Numbers, extras1")),
          "hexadecimal numbers $FF and 0x10")
    check("-" in words("Numbers, prefix1"), "negative numbers")
    check(set(["e", "e-", "e+"]) <= set(words("Numbers, range")), "numbers with an exponent")
    check(words("Folders in code1, open") == ["{"] and words("Folders in code1, close") == ["}"],
          "classes and lists fold at their braces")
    check(words("Folders in code2, open") == ["#if", "#ifdef", "#ifndef"]
          and words("Folders in code2, middle") == ["#elif", "#else"] and words("Folders in code2, close") == ["#endif"],
          "#if ... #endif folds")

    styles = {}
    for style in language.findall("Styles/WordsStyle"):
        check(style.get("name") not in styles, "the style %s once" % style.get("name"))
        styles[style.get("name")] = style
        for colour in ("fgColor", "bgColor"):
            check(re.fullmatch(r"[0-9A-F]{6}", style.get(colour, "")), "%s of %s" % (colour, style.get("name")))
    check(sorted(styles) == sorted(STYLES), "every style: %s" % sorted(set(styles) ^ set(STYLES)))

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
