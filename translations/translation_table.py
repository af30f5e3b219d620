#!/usr/bin/env python3
# Writes the finished texts of a translation (translations/tidewell_<language>.ts) as a C++ table,
# for tdwtool, which speaks the program's texts without Qt (src/tools/tool_language.cpp). Texts
# with plural forms are left out: only the windows have them.
# Usage: translation_table.py TS_FILE OUTPUT_CPP
import sys
import xml.etree.ElementTree as ElementTree


def text_of(element):
    # lupdate writes a control character as <byte value="xd"/> inside the text.
    parts = [element.text or ""]
    for child in element:
        if child.tag == "byte":
            parts.append(chr(int(child.get("value")[1:], 16)))
        parts.append(child.tail or "")
    return "".join(parts)


def literal(text):
    escapes = {"\\": "\\\\", '"': '\\"', "\n": "\\n", "\r": "\\r", "\t": "\\t"}
    out = []
    for ch in text:
        if ch in escapes:
            out.append(escapes[ch])
        elif ord(ch) < 0x20:
            out.append("\\%03o" % ord(ch))
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def finished_texts(ts_file):
    for context in ElementTree.parse(ts_file).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            if message.get("numerus") == "yes" or translation is None:
                continue
            if translation.get("type") in ("unfinished", "vanished", "obsolete"):
                continue
            translated = text_of(translation)
            if translated:
                yield name, text_of(message.find("source")), translated


def main():
    ts_file, output = sys.argv[1], sys.argv[2]
    rows = ["    {%s, %s, %s}," % tuple(literal(t) for t in row) for row in finished_texts(ts_file)]
    with open(output, "w", encoding="utf-8") as out:
        out.write("// Made from %s by translations/translation_table.py; never edited.\n"
                  '#include "tools/translation_table.h"\n\n'
                  "namespace tdw::tool {\n\n"
                  "const TranslatedText kTranslatedTexts[] = {\n%s\n};\n"
                  "const size_t kTranslatedTextCount = std::size(kTranslatedTexts);\n\n"
                  "}  // namespace tdw::tool\n" % (ts_file.rsplit("/", 1)[-1], "\n".join(rows)))


main()
