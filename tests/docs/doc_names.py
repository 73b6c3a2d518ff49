#!/usr/bin/env python3
"""Checks that a guide names only what the repository holds: every path in backquotes exists, and
every `Class::Member` is defined, or declared in its class, in src/ or tests/.

    doc_names.py REPOSITORY DOCUMENT...
"""

import os
import re
import sys

PATH = re.compile(r"^(src|tests|bench|fuzz|docs|scripts|data)/[\w./-]+$")
MEMBER = re.compile(r"^(\w+)::(\w+)$")


def sources(root):
    texts = {}
    for folder, _, names in [w for top in ("src", "tests") for w in os.walk(os.path.join(root, top))]:
        for name in names:
            if name.endswith((".h", ".cpp")):
                with open(os.path.join(folder, name), errors="replace") as f:
                    texts[os.path.join(folder, name)] = f.read()
    return texts


def member_known(texts, owner, member):
    if any(re.search(r"\b%s::%s\b" % (owner, member), t) for t in texts.values()):
        return True
    # Declared in its class (a function or a data member, not a mention), or a name in a namespace.
    if owner[0].islower():
        pattern, member_pattern = r"\bnamespace %s\b" % owner, r"\b%s\b" % member
    else:
        pattern, member_pattern = r"\b(class|struct) %s(\s+final)?\s*(:(?!:)[^;{]*)?\{" % owner, r"\b%s\s*[(=;{\[]" % member
    return any(re.search(pattern, t) and re.search(member_pattern, re.sub(r"//.*", "", t))
               for t in texts.values())


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = sys.argv[1]
    texts = sources(root)
    faults = []
    for document in sys.argv[2:]:
        with open(document) as f:
            text = f.read()
        for name in sorted(set(re.findall(r"`([^`\n]+)`", text))):
            if PATH.match(name) and not os.path.exists(os.path.join(root, name)):
                faults.append("%s: no such file: %s" % (document, name))
            found = MEMBER.match(name)
            if found and not member_known(texts, *found.groups()):
                faults.append("%s: nothing in src/ or tests/ defines %s" % (document, name))
    for fault in faults:
        print(fault, file=sys.stderr)
    print("%d names checked wrong" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
