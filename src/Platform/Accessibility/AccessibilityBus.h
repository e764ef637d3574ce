#pragma once

#include <optional>
#include <vector>

#include <QMap>
#include <QString>
#include <QStringList>

#include "Geometry/Rect.h"

// The desktop's accessibility tree as the copilot's reader sees it: applications, their windows
// and the elements inside, each with a role, a set of states, and for text elements their text and
// selection. The Linux implementation (AtspiBus) speaks AT-SPI2 over D-Bus; tests use a fake.
// Every call may block for a moment: call it off the main thread. Never throws; what cannot be
// read comes back empty.
class AccessibilityBus {
public:
    // One element: the bus name of the program that owns it and its object path.
    struct Node {
        QString service;
        QString path;
        bool operator==(const Node&) const = default;
    };

    // The AT-SPI role numbers the readers tell apart.
    enum Role : int {
        roleDesktopIcon = 13,
        roleDesktopFrame = 14,
        roleFrame = 23,
        roleIcon = 26,
        roleLabel = 29,
        roleListItem = 32,
        roleMenu = 33,
        roleMenuBar = 34,
        rolePasswordText = 40,
        rolePopupMenu = 41,
        roleTerminal = 60,
        roleText = 61,
        roleUnknown = 67,
        roleWindow = 69,
        roleParagraph = 73,
        roleEntry = 79,
        roleDocumentFrame = 82,
        roleHeading = 83,
        roleDocumentSpreadsheet = 92,
        roleDocumentPresentation = 93,
        roleDocumentText = 94,
        roleDocumentWeb = 95,
        roleStatic = 116,
    };
    // AT-SPI state bits.
    enum State : int {
        stateActive = 1,
        stateEditable = 7,
        stateFocused = 12,
        stateShowing = 25,
        stateManagesDescendants = 31,
    };
    static bool has(quint64 states, State s) { return (states >> int(s)) & 1u; }

    virtual ~AccessibilityBus() = default;

    // The desktop's accessibility is on and its bus can be reached: without it nothing can be read.
    virtual bool available() = 0;
    virtual std::vector<Node> applications() = 0;
    // The process that owns an application's connection; nothing when the bus cannot say.
    virtual std::optional<int> processOf(const Node& application) = 0;
    virtual QString name(const Node& node) = 0;
    virtual int role(const Node& node) = 0;
    virtual quint64 states(const Node& node) = 0;
    virtual std::vector<Node> children(const Node& node) = 0;
    // The whole text of a text element; nothing when it has no text interface.
    virtual std::optional<QString> text(const Node& node) = 0;
    // The first selected range's text; nothing when nothing is selected.
    virtual std::optional<QString> selection(const Node& node) = 0;
    // A document's own attributes (a web page's address under "DocURL" or "URI"); empty when the
    // element is no document or the bus cannot say.
    virtual QMap<QString, QString> documentAttributes(const Node& node) {
        Q_UNUSED(node);
        return {};
    }
    // Where the element sits on the screen: y down from the top-left of the root window, in pixels;
    // nothing when it has no component interface.
    virtual std::optional<Rect> extents(const Node&) { return std::nullopt; }
    // The interfaces the element implements ("org.a11y.atspi.Image", …); empty when the bus cannot say.
    virtual QStringList interfaces(const Node&) { return {}; }
};
