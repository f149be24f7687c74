#!/usr/bin/python3
# Prints, as JSON, the text a screen reader gets from the accessibility tree
# of the application with process id argv[1]: every accessible's name and
# text, depth first (the tree's reading order), one string per accessible
# that has any. Exits 2 when the application is not on the bus (yet).
import json
import sys

import pyatspi


def texts_of(acc, out, depth=0):
    if acc is None or depth > 80:
        return
    parts = []
    if acc.name:
        parts.append(acc.name)
    try:
        text = acc.queryText()
        parts.append(text.getText(0, text.characterCount))
    except NotImplementedError:
        pass
    line = ' '.join(p for p in parts if p.strip())
    if line:
        out.append(line)
    for i in range(acc.childCount):
        texts_of(acc.getChildAtIndex(i), out, depth + 1)


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            out = []
            texts_of(app, out)
            print(json.dumps(out))
            return 0
    return 2


sys.exit(main())
