#!/usr/bin/python3
"""What a screen reader finds in one window of the program: reads it over AT-SPI and prints each label's
text as "label: TEXT" and each table as "table: HEADER|HEADER|..." followed by one "row: CELL|CELL|..."
line per row. Arguments: the program's process id and a regular expression for the window's title.
Exits 1 when no such window is there."""
import re
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

pid = int(sys.argv[1])
title = re.compile(sys.argv[2])


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def read_table(node):
    table = node.get_table_iface()
    if table is None:
        return
    columns = table.get_n_columns()
    print("table: " + "|".join(table.get_column_description(c) or "" for c in range(columns)))
    for r in range(table.get_n_rows()):
        cells = []
        for c in range(columns):
            cell = table.get_accessible_at(r, c)
            cells.append(cell.get_name() if cell is not None else "")
        print("row: " + "|".join(cells))


def walk(node, depth=0):
    if depth > 40:
        return
    role = node.get_role()
    if role == Atspi.Role.LABEL:
        print("label: " + (node.get_name() or "").replace("\n", " "))
    elif role == Atspi.Role.TABLE:
        read_table(node)
        return
    for child in children(node):
        walk(child, depth + 1)


desktop = Atspi.get_desktop(0)
for app in children(desktop):
    try:
        if app.get_process_id() != pid:
            continue
    except Exception:  # an application that left meanwhile
        continue
    for window in children(app):
        if title.search(window.get_name() or ""):
            walk(window)
            sys.exit(0)
sys.exit(1)
