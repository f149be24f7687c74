#!/usr/bin/python3
# Prints, one per line, the text the accessibility trees (AT-SPI, what screen
# readers read) of every application on the session's accessibility bus
# expose, in tree order: each object's own text, else its name. The reader's
# page lives in its web process, an application of its own on the bus, so
# every application is walked (a test's session holds only the reader).
# Exits 1 when no application is on the bus.
import sys

import pyatspi

MAX_NODES = 20000


def own_text(node):
    try:
        text = node.queryText()
        value = text.getText(0, -1)
        if value.strip():
            return value
    except NotImplementedError:
        pass
    except Exception:  # an object gone while walking: skip it
        return ''
    return node.name or ''


def walk(root):
    stack = [root]
    seen = 0
    while stack and seen < MAX_NODES:
        node = stack.pop()
        seen += 1
        if node is None:
            continue
        value = own_text(node).replace('\ufffc', '').strip()
        if value:
            print(value)
        try:
            children = [node.getChildAtIndex(i) for i in range(node.childCount)]
        except Exception:
            children = []
        stack.extend(reversed(children))


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [app for app in desktop if app is not None]
    for app in apps:
        walk(app)
    if not apps:
        sys.exit(1)


main()
