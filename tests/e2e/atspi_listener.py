#!/usr/bin/python3
"""A screen reader's ears for the end-to-end tests: registers for text, caret and selection events over
AT-SPI and writes one line per event of a multi-line text (the program's editor) to the file named by
the first argument, with what a reader then asks: the caret, the character count, the text, the word
before the caret, the selection. Writes "ready" once registered."""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

log = open(sys.argv[1], "a", encoding="utf-8")


def write(*fields):
    log.write(" ".join(str(f) for f in fields) + "\n")
    log.flush()


def is_editor(source):
    try:
        return source.get_state_set().contains(Atspi.StateType.MULTI_LINE)
    except Exception:  # the object is gone
        return False


def on_event(event):
    source = event.source
    if not is_editor(source):
        return
    kind = event.type
    try:
        if kind.startswith("object:text-changed:"):
            write(kind.rsplit(":", 1)[1], event.detail1, event.detail2, json.dumps(event.any_data))
        elif kind == "object:text-caret-moved":
            caret = source.get_caret_offset()
            count = source.get_character_count()
            word = source.get_text_at_offset(max(caret - 1, 0), Atspi.TextBoundaryType.WORD_START)
            write("caret", event.detail1, "at", caret, "count", count, "text",
                  json.dumps(source.get_text(0, -1)), "word", word.start_offset, word.end_offset,
                  json.dumps(word.content))
        elif kind == "object:text-selection-changed":
            selected = source.get_selection(0)
            write("selection", selected.start_offset, selected.end_offset)
    except Exception as error:  # an answer that did not come is the test's failure to see
        write("error", kind, json.dumps(str(error)))


listener = Atspi.EventListener.new(on_event)
for kind in ("object:text-changed:insert", "object:text-changed:delete", "object:text-caret-moved",
             "object:text-selection-changed"):
    listener.register(kind)
write("ready")
Atspi.event_main()
