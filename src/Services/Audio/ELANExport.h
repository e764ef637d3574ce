#pragma once

#include <optional>
#include <vector>

#include <QString>

// A model's diarized transcript ("[mm:ss] Speaker N: testo") as timed segments, exported into a
// dated folder of the workspace's "trascrizioni" as plain text, a segment JSON and an ELAN 3.0
// annotation file (written by a Python converter the program installs and runs). They hold recorded
// speech: the folders and files are the owner's alone from creation. Stateless.
namespace ELANExport {

struct Segment {
    double start = 0;
    double end = 0;
    QString text;
    QString speaker;
    bool operator==(const Segment&) const = default;
};

struct Result {
    QString folderName;
    int segmentCount = 0;
    int speakerCount = 0;
    bool eafOK = false;
};

std::vector<Segment> parseDiarized(const QString& text, double audioDuration);
QString normalizeSpeaker(const QString& raw);
// Blocks until the converter ends (at most a minute): run it off the main thread. Two exports
// of one file in the same minute get folders of their own ("…_2", "…_3").
Result exportTranscript(const std::vector<Segment>& segments, const QString& sourcePath,
                        const std::optional<QString>& language);

// The converter's text, as installed under the data folder's scripts/segments_to_eaf.py.
const QString& converterScript();
QString scriptsDir();
// The first executable python3 among the usual places, or empty.
QString findPython3();
QString transcriptionsDir();

}  // namespace ELANExport
