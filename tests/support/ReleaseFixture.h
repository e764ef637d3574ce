#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "Services/Update/AppUpdater.h"
#include "Services/Update/AppVersion.h"
#include "Services/Update/UpdateManifest.h"
#include "Storage/ArchiveWriter.h"

// Throw-away releases for the update tests: an install folder as scripts/release lays it out,
// packed as a tarball and signed with a key pair made for the test.
struct ReleaseFixture {
    std::pair<QByteArray, QByteArray> keys = *AppUpdater::generateKeyPair();  // (private, public)

    static void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        if (executable) f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    }
    static QByteArray versionJson(const QString& version, qint64 build, const QString& identifier = AppVersion::kIdentifier) {
        return QJsonDocument(QJsonObject{{"identifier", identifier}, {"version", version},
                                         {"build", QString::number(build)}, {"channel", "stable"}})
            .toJson();
    }
    // An install folder at `root`: bin/tarbik (the given program), share/tarbik, version.json.
    static void installFolder(const QString& root, const QString& version, qint64 build, const QByteArray& program,
                              const QString& identifier = AppVersion::kIdentifier) {
        writeFile(root + "/bin/tarbik", program, true);
        writeFile(root + "/share/tarbik/readme.txt", "risorse " + version.toUtf8());
        writeFile(root + "/version.json", versionJson(version, build, identifier));
    }
    // The entries of a release whose top folder is "tarbik/".
    static std::vector<ArchiveWriter::Entry> entriesOf(const QString& root) {
        std::vector<ArchiveWriter::Entry> e{{"tarbik/", ArchiveWriter::Entry::Kind::folder, {}, {}, 0755}};
        for (auto& x : ArchiveWriter::entriesOfFolder(root, "tarbik/")) e.push_back(x);
        return e;
    }
    // Packs, signs and describes the archive.
    UpdateManifest publish(const QString& archive, const std::vector<ArchiveWriter::Entry>& entries, const QString& version,
                           qint64 build, const QString& url) const {
        ArchiveWriter::write(archive, ArchiveWriter::Format::tarGz, entries);
        return describe(archive, version, build, url);
    }
    UpdateManifest describe(const QString& archive, const QString& version, qint64 build, const QString& url) const {
        QFile f(archive);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        UpdateManifest m;
        m.version = version;
        m.build = build;
        m.url = url;
        m.sha256 = *AppUpdater::sha256Hex(archive);
        m.size = bytes.size();
        m.signature = QString::fromLatin1(AppUpdater::sign(bytes, keys.first)->toBase64());
        return m;
    }
    static QByteArray manifestJson(const UpdateManifest& m) {
        QJsonObject o{{"version", m.version}, {"build", double(m.build)}, {"url", m.url},
                      {"sha256", m.sha256},   {"size", double(m.size)},  {"signature", m.signature.value_or(QString())}};
        if (m.notes_it) o.insert("notes_it", *m.notes_it);
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
};
