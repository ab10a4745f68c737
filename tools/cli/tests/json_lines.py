#!/usr/bin/env python3
"""Reads what velmora-cli printed as JSON and prints it as short lines a test
compares: `progress FILE` for --progress=json (one object per line), `detect
FILE` for detect --json, `taken FILE` for list --json. Anything that is not valid JSON fails loudly."""
import json
import os
import sys


def progress(path):
    top = {}  # the highest percent per picture
    out = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            event = json.loads(line)
            kind = event["event"]
            if kind == "start":
                out.append(f"start {event['command']} {' '.join(event['arguments'])}")
            elif kind == "picture":
                out.append(f"picture {event['number']} {event['kind']} "
                           f"{event['position']}/{event['total']}")
            elif kind == "progress":
                assert 0 <= event["percent"] <= 100, line
                top[event["number"]] = max(top.get(event["number"], 0), event["percent"])
            elif kind == "file":
                assert event["skipped"] or event["bytes"] > 0, line
                out.append(f"file {event.get('number', '-')} {event['format']} "
                           f"{os.path.basename(event['path'])}"
                           f"{' skipped' if event['skipped'] else ''}")
            elif kind == "warning":
                out.append(f"warning {event.get('number', '-')} {event['message']}")
            elif kind == "error":
                out.append(f"error {event.get('number', '-')} {event['exit_status']} "
                           f"{event['message']}")
            elif kind == "end":
                assert event["seconds"] >= 0, line
                out.append(f"end {event['exit_status']} {event['files']}")
            else:
                raise ValueError("unknown event: " + line)
    out += [f"top {number} {percent}" for number, percent in sorted(top.items())]
    return out


def detect(path):
    with open(path, encoding="utf-8") as text:
        ports = json.load(text)
    return [f"{os.path.basename(p['port'])} {p['camera'] or '-'} {p.get('answer', '-')} "
            f"{p.get('detail', '')}|{p.get('problem', '')}" for p in ports]


def taken(path):
    """The capture time of each picture of list --json, empty when none."""
    with open(path, encoding="utf-8") as text:
        return [picture["taken"] or "" for picture in json.load(text)]


if __name__ == "__main__":
    modes = {"progress": progress, "detect": detect, "taken": taken}
    print("\n".join(modes[sys.argv[1]](sys.argv[2])))
