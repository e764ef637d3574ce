/*
 * Carries the text of a Python program as a C++ constant, so the converter ships inside the binary
 * and is compared with the installed script before each run. The program reads segments from a
 * JSON file, groups them into one tier per speaker, turns their seconds into millisecond time
 * slots and writes the ELAN XML. The C++ side hands it the JSON, the output path and a media name,
 * and learns the outcome from the exit status and the presence of the output file, since its
 * printed text goes to the null device.
 */
#include "Services/Audio/ELANExport.h"

// The converter from the common segment JSON to ELAN 3.0, installed beside the program's data and
// run with the system's python3; it needs nothing beyond the standard library.
const QString& ELANExport::converterScript() {
    // The raw literal keeps the backslashes of the Python text as they are and ends at the first
    // closing parenthesis followed by PY and a quote, so the script must not contain that
    // sequence. In the script, segments are keyed by their index and slots by their millisecond
    // value: segments 0-2 s and 2-4 s share slot ts2 at 2000. An end not after its start is moved
    // to one millisecond past it, so 1.5-1.5 s becomes 1500-1501. The result goes to a temporary
    // file beside the output and is then renamed over it, so a failed run leaves no half-written
    // EAF under the final name.
    static const QString text = QStringLiteral(R"PY(#!/usr/bin/env python3
"""segments_to_eaf.py - convert a segment JSON into an ELAN 3.0 annotation file.

usage: segments_to_eaf.py INPUT.json [OUTPUT.eaf] [--media NAME]
"""
import argparse
import json
import os
import sys
import tempfile
import xml.etree.ElementTree as ET
from datetime import datetime
from xml.dom import minidom

MIME = {".wav": "audio/x-wav", ".mp3": "audio/mpeg", ".m4a": "audio/mp4",
        ".flac": "audio/x-flac", ".ogg": "audio/ogg"}
CONSTRAINTS = [
    ("Time_Subdivision", "Time subdivision of parent annotation's time interval, no time gaps allowed within this interval"),
    ("Symbolic_Subdivision", "Symbolic subdivision of a parent annotation. Annotations refering to the same parent are ordered"),
    ("Symbolic_Association", "1-1 association with a parent annotation"),
    ("Included_In", "Time alignable annotations within the parent annotation's time interval, gaps are allowed"),
]


def number(value):
    try:
        return float(value or 0)
    except (TypeError, ValueError):
        return 0.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("input")
    parser.add_argument("output", nargs="?")
    parser.add_argument("--media")
    args = parser.parse_args()
    if not os.path.exists(args.input):
        print("Input not found: " + args.input, file=sys.stderr)
        return 1
    with open(args.input, encoding="utf-8") as f:
        data = json.load(f)
    segments = data.get("segments") or []
    media = args.media if args.media is not None else (data.get("media_file") or "")
    output = args.output or os.path.splitext(args.input)[0] + ".eaf"

    tiers = {}
    for seg in segments:
        tiers.setdefault(seg.get("speaker") or "default", []).append(seg)

    slot_ids, slot_order, bounds = {}, [], {}

    def slot(ms):
        if ms not in slot_ids:
            slot_ids[ms] = "ts%d" % (len(slot_order) + 1)
            slot_order.append(ms)
        return slot_ids[ms]

    for index, seg in sorted(enumerate(segments), key=lambda p: number(p[1].get("start"))):
        start_ms = int(round(number(seg.get("start")) * 1000))
        end_ms = int(round(number(seg.get("end")) * 1000))
        if end_ms <= start_ms:
            end_ms = start_ms + 1
        bounds[index] = (slot(start_ms), slot(end_ms))

    root = ET.Element("ANNOTATION_DOCUMENT")
    root.set("AUTHOR", "quorvela")
    root.set("DATE", datetime.now().astimezone().strftime("%Y-%m-%dT%H:%M:%S%z"))
    root.set("FORMAT", "3.0")
    root.set("VERSION", "3.0")
    root.set("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance")
    root.set("xsi:noNamespaceSchemaLocation", "http://www.mpi.nl/tools/elan/EAFv3.0.xsd")
    header = ET.SubElement(root, "HEADER", {"MEDIA_FILE": "", "TIME_UNITS": "milliseconds"})
    if media:
        url = "file://" + os.path.abspath(media) if os.path.exists(media) else media
        ET.SubElement(header, "MEDIA_DESCRIPTOR", {
            "MEDIA_URL": url,
            "RELATIVE_MEDIA_URL": "./" + os.path.basename(media),
            "MIME_TYPE": MIME.get(os.path.splitext(media)[1].lower(), "audio/x-wav"),
        })
    prop = ET.SubElement(header, "PROPERTY", {"NAME": "lastUsedAnnotationId"})
    prop.text = str(len(segments))
    order = ET.SubElement(root, "TIME_ORDER")
    for ms in slot_order:
        ET.SubElement(order, "TIME_SLOT", {"TIME_SLOT_ID": slot_ids[ms], "TIME_VALUE": str(ms)})
    ET.SubElement(root, "LINGUISTIC_TYPE", {"LINGUISTIC_TYPE_ID": "default-lt", "TIME_ALIGNABLE": "true",
                                            "GRAPHIC_REFERENCES": "false"})
    index_of = {id(seg): i for i, seg in enumerate(segments)}
    count = 0
    for speaker, segs in tiers.items():
        tier = ET.SubElement(root, "TIER", {"LINGUISTIC_TYPE_REF": "default-lt", "TIER_ID": speaker})
        for seg in segs:
            count += 1
            ref1, ref2 = bounds[index_of[id(seg)]]
            annotation = ET.SubElement(tier, "ANNOTATION")
            alignable = ET.SubElement(annotation, "ALIGNABLE_ANNOTATION", {
                "ANNOTATION_ID": "a%d" % count, "TIME_SLOT_REF1": ref1, "TIME_SLOT_REF2": ref2})
            value = ET.SubElement(alignable, "ANNOTATION_VALUE")
            value.text = (seg.get("text") or "").strip()
    for stereotype, description in CONSTRAINTS:
        ET.SubElement(root, "CONSTRAINT", {"STEREOTYPE": stereotype, "DESCRIPTION": description})

    pretty = minidom.parseString(ET.tostring(root, encoding="utf-8")).toprettyxml(indent="    ", encoding="UTF-8")
    folder = os.path.dirname(os.path.abspath(output))
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".eaf-")
    with os.fdopen(fd, "wb") as f:
        f.write(pretty)
    os.replace(tmp, output)
    print("input: %s\noutput: %s\nsegments: %d\nspeakers: %d %s" % (
        args.input, output, len(segments), len(tiers), sorted(tiers)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
)PY");
    // The reference stays valid for the rest of the program, as the string is a function-local
    // static built on the first call. Any edit to the text, even to a space, makes the installed
    // script differ, and the next conversion writes it anew.
    return text;
}
