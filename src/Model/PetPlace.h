#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

// The user's place as the pet knows it. "posizione rilevata" is the name of a place measured by the
// location service: it says that no real place name is known.
struct PetPlace {
    double latitude = 0;
    double longitude = 0;
    QString name = defaultName();
    std::optional<QDateTime> savedAt;

    static QString defaultName() { return QStringLiteral("posizione rilevata"); }
    bool hasRealName() const { return name != defaultName(); }

    friend bool operator==(const PetPlace& a, const PetPlace& b) {
        return a.latitude == b.latitude && a.longitude == b.longitude && a.name == b.name && a.savedAt == b.savedAt;
    }
};
