#!/usr/bin/python3
# Prints the accessibility tree of a running application as the desktop's assistive technologies
# see it over AT-SPI, one JSON object a line: each window of the application with every object
# below it (its role, name, description and whether it can take the focus; for a table its column
# heads and the names of its cells; the labels it is labelled by). With --press NAME, first presses the push button of that name
# through its AT-SPI action and waits for a window to open.
# Usage: atspi_dump.py APPLICATION [--press NAME]... (DBUS_SESSION_BUS_ADDRESS names the bus)
import json
import sys
import time

import pyatspi


def application(name, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    sys.exit("no application named %s on the accessibility bus" % name)


def descendants(node, depth=0):
    if depth > 40:
        return
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from descendants(child, depth + 1)


def table_of(node):
    try:
        table = node.queryTable()
    except NotImplementedError:
        return None
    heads = [table.getColumnDescription(c) for c in range(table.nColumns)]
    header_names = []
    for c in range(table.nColumns):
        head = table.getColumnHeader(c)
        header_names.append(head.name if head is not None else None)
    cells = [[table.getAccessibleAt(r, c).name for c in range(table.nColumns)]
             for r in range(min(table.nRows, 20))]
    return {"columns": heads, "headers": header_names, "rows": table.nRows, "cells": cells}


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def press(app, name, seconds=20):
    before = {window.name for window in windows(app)}
    for node in descendants(app):
        if node.getRoleName() == "push button" and node.name == name:
            node.queryAction().doAction(0)
            end = time.time() + seconds
            while time.time() < end:
                if {window.name for window in windows(app)} - before:
                    time.sleep(0.5)
                    return
                time.sleep(0.2)
            sys.exit("pressing %s opened no window" % name)
    sys.exit("no push button named %s" % name)


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)
            if app.getChildAtIndex(i) is not None]


def main():
    app = application(sys.argv[1])
    arguments = sys.argv[2:]
    while arguments[:1] == ["--press"]:
        press(app, arguments[1])
        arguments = arguments[2:]
    for window in windows(app):
        for node in descendants(window):
            states = node.getState()
            entry = {
                "window": window.name,
                "role": node.getRoleName(),
                "name": node.name,
                "description": node.description,
                "focusable": states.contains(pyatspi.STATE_FOCUSABLE),
                "showing": states.contains(pyatspi.STATE_SHOWING),
                "labelledBy": labels_of(node),
                "parent": node.parent.name if node.parent is not None else "",
            }
            table = table_of(node) if node.getRoleName() == "table" else None
            if table is not None:
                entry["table"] = table
            print(json.dumps(entry, ensure_ascii=False))


main()
