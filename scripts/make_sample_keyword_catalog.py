#!/usr/bin/env python3
"""Builds the sample keyword catalogue "English (sample).db" from the Library of Congress's
Thesaurus for Graphic Materials I (tgm1.xml, public domain): three top-level subjects and,
below each Main Term, its narrower terms that are Main Terms, level after level. A term's
synonyms are its UF ("used for") terms in file order, joined with "; "."""
import os
import sqlite3
import sys
import xml.etree.ElementTree as ET

TOP_TERMS = ["Natural phenomena", "Organisms", "Physical geographic features"]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_sample_keyword_catalog.py tgm1.xml OUTPUT.db")
    source, output = sys.argv[1], sys.argv[2]
    items = {}
    for item in ET.parse(source).getroot().iter("item"):
        term = (item.findtext("MT") or "").strip()
        if item.findtext("RecTyp") == "Main Term" and term:
            items[term] = item

    rows = []

    def add(path, term, trail):
        item = items[term]
        synonyms = [uf.text.strip() for uf in item.findall("UF") if uf.text and uf.text.strip()]
        rows.append((path, term, "; ".join(synonyms) if synonyms else None))
        for nt in item.findall("NT"):
            child = (nt.text or "").strip()
            if child in items and child not in trail:
                add(path + "/" + term, child, trail | {child})

    for term in TOP_TERMS:
        add(".", term, {term})

    if os.path.exists(output):
        os.remove(output)
    db = sqlite3.connect(output)
    db.execute("create table Terms(Path,Term,Synonyms);")
    db.execute("create index IndexPath on Terms(Path ASC);")
    db.execute("create index IndexTerm on Terms(Term ASC);")
    db.executemany("insert into Terms (Path,Term,Synonyms) values(?,?,?);", rows)
    db.commit()
    db.execute("vacuum;")
    db.close()
    print(f"{len(rows)} terms, {sum(1 for r in rows if r[2])} with synonyms")


if __name__ == "__main__":
    main()
