#pragma once

#include <optional>
#include <variant>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One release as the update manifest describes it. "signature" is the Ed25519 signature of the
// archive's bytes, in base64; a release without one is never installed.
struct UpdateManifest {
    QString version;
    qint64 build = 0;
    QString url;
    QString sha256;
    qint64 size = 0;
    std::optional<QString> notes_it;
    std::optional<QString> signature;
    bool operator==(const UpdateManifest&) const = default;
};

// The whole document: the stable release at the top level and an optional beta entry.
struct UpdateFeed {
    UpdateManifest stable;
    std::optional<UpdateManifest> beta;
    bool operator==(const UpdateFeed&) const = default;
};

struct UpdateEvaluation {
    struct Available {
        UpdateManifest manifest;
        bool operator==(const Available&) const = default;
    };
    struct Invalid {
        QString reason;
        bool operator==(const Invalid&) const = default;
    };
    struct UpToDate {
        bool operator==(const UpToDate&) const = default;
    };
    std::variant<Available, Invalid, UpToDate> value;
    bool operator==(const UpdateEvaluation&) const = default;
    bool isAvailable() const { return std::holds_alternative<Available>(value); }
    bool isInvalid() const { return std::holds_alternative<Invalid>(value); }
    bool isUpToDate() const { return std::holds_alternative<UpToDate>(value); }
};
