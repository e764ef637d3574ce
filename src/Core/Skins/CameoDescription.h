#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

// What cameo/cameo.json of a skin package says about its visiting character. It takes one of two
// forms: a list of clips (each a way the character comes on screen) or a single object with a frame
// rate and a name. Either form fails as a whole on a value of the wrong type.
namespace CameoDescription {

// One clip of the list form; every field optional.
struct Event {
    std::optional<QString> mode;
    std::optional<QString> name;
    std::optional<double> fps;
    std::optional<QString> folder;
    std::optional<double> anchorX;
    std::optional<double> charH;
    std::optional<double> scaleTweak;
    std::optional<double> dy;
    std::optional<double> holdFirst;

    // "cross", "popup" or "replace"; anything else, or nothing, plays as "cross".
    QString playMode() const;
    // Frames per second, at least 1; 6 when absent.
    double effectiveFps() const;
    // Seconds the first frame is held: 1 for a popup, else 0, unless written.
    double effectiveHoldFirst() const;
};

// The single-object form.
struct Meta {
    std::optional<double> fps;
    std::optional<QString> name;
};

// The list form; nothing when the text is not a list of clip objects.
std::optional<std::vector<Event>> decodeEvents(const QByteArray& bytes);
// The single-object form; nothing when the text is not such an object.
std::optional<Meta> decodeMeta(const QByteArray& bytes);

}  // namespace CameoDescription
