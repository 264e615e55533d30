#!/usr/bin/env python3
"""Reads Corvane's main window as a screen reader does, through AT-SPI, and prints what it
hears as JSON. Usage:

    atspi_read.py window          the Find boxes' names, the progress bar's name, the lists'
                                  descriptions, and per list its first rows' names (their length
                                  and start) and descriptions
    atspi_read.py progress TEXT   waits until the progress bar's name starts with TEXT

The lists are read through their table interface only, never by walking every cell.
"""
import json
import sys
import time

import pyatspi

TABLE_ROLES = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_LIST}
TEXT_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT}


def main_window(deadline=30.0):
    end = time.time() + deadline
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for frame in app:
                # The window, not one of its boxes (alerts and dialogs of the same title).
                if frame is not None and frame.name == 'Corvane' and \
                        frame.getRole() not in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                    return frame
        time.sleep(0.3)
    raise SystemExit('no window named Corvane on the accessibility bus')


def controls(node, found):
    """Every control below node, without going into the lists' cells."""
    for child in node:
        if child is None:
            continue
        found.append(child)
        if child.getRole() not in TABLE_ROLES:
            controls(child, found)
    return found


def rows_of(table, limit=8):
    cells = table.queryTable()
    out = []
    for row in range(min(cells.nRows, limit)):
        cell = cells.getAccessibleAt(row, cells.nColumns - 1)
        name = cell.name or ''
        out.append({'length': len(name), 'start': name[:40], 'description': cell.description})
    return out


def read_window():
    frame = main_window()
    everything = controls(frame, [])
    texts = [c.name for c in everything if c.getRole() in TEXT_ROLES]
    bars = [c.name for c in everything if c.getRole() == pyatspi.ROLE_PROGRESS_BAR]
    lists = {}
    for c in everything:
        if c.getRole() in TABLE_ROLES and c.name:
            lists[c.name] = {'description': c.description, 'rows': rows_of(c)}
    return {'texts': texts, 'progress': bars, 'lists': lists}


def wait_progress(prefix, deadline=60.0):
    frame = main_window()
    bar = next(c for c in controls(frame, []) if c.getRole() == pyatspi.ROLE_PROGRESS_BAR)
    end = time.time() + deadline
    while time.time() < end:
        if (bar.name or '').startswith(prefix):
            return {'progress': bar.name}
        time.sleep(0.1)
    raise SystemExit('the progress bar never read %r (last: %r)' % (prefix, bar.name))


if __name__ == '__main__':
    if sys.argv[1:2] == ['window']:
        print(json.dumps(read_window()))
    elif sys.argv[1:2] == ['progress'] and len(sys.argv) == 3:
        print(json.dumps(wait_progress(sys.argv[2])))
    else:
        raise SystemExit(__doc__)
