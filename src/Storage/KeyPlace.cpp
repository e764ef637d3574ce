/*
 * Turns the state of a credential vault into a Place, a kind plus a file path fit for display, and
 * a Place into the Italian sentence shown to the user. The kind comes either from which store
 * answers now or, for a saved key, from which store holds it. The vault is asked anew on each
 * call, so a Place is a snapshot.
 */
#include "Storage/KeyPlace.h"

#include <QDir>

#include "Storage/CredentialVault.h"
#include "Storage/FileCredentialBackend.h"
#include "Storage/KeychainStore.h"

namespace {

QString keyPlaceTilde(const QString& path) {
    const QString home = QDir::homePath();
    // The slash is part of the prefix: with home /home/u, /home/u/a.json becomes ~/a.json while
    // /home/u2/a.json stays whole. A home of "/" is left out, or every absolute path could match.
    if (!home.isEmpty() && home != u"/" && path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

}  // namespace

namespace KeyPlace {

Place of(CredentialVault& vault) {
    Place place;
    CredentialVault* fallback = vault.fallback();
    // The file is filled in whatever the kind, because the nowhere sentences name it too. With no
    // fallback, or one over another kind of backend, the default path stands in.
    if (fallback)
        if (auto* file = dynamic_cast<FileCredentialBackend*>(&fallback->backend())) place.file = keyPlaceTilde(file->path());
    if (place.file.isEmpty()) place.file = keyPlaceTilde(FileCredentialBackend::defaultPath());
    if (!vault.isUnavailable()) {
        place.kind = Kind::keyring;
    } else if (fallback && !fallback->isUnavailable()) {
        place.kind = Kind::privateFile;
    } else {
        place.kind = Kind::nowhere;
    }
    return place;
}

Place current() { return of(KeychainStore::vault()); }

std::optional<Place> ofSavedKey(CredentialVault& vault, const QString& account) {
    Place place = of(vault);
    // The keyring is asked first, so it wins when both stores hold the account. The kind is set
    // from the store that has the key, replacing what availability alone suggested.
    if (vault.getOwn(account)) {
        place.kind = Kind::keyring;
        return place;
    }
    CredentialVault* fallback = vault.fallback();
    if (!fallback || !fallback->get(account)) return std::nullopt;
    place.kind = Kind::privateFile;
    return place;
}

std::optional<Place> ofSavedGeminiKey() { return ofSavedKey(KeychainStore::vault(), QStringLiteral("gemini-api-key")); }

QString dialogLine(const Place& place) {
    switch (place.kind) {
    case Kind::keyring:
        return QStringLiteral("La key resta solo su questo computer, nel portachiavi di sistema (mai in chiaro nei file di Tarbik).");
    case Kind::privateFile:
        return QStringLiteral("Il portachiavi di sistema non risponde: la key resta solo su questo computer, nel file ") +
               place.file + QStringLiteral(", leggibile solo da te (mai in llm.json).");
    case Kind::nowhere:
        return QStringLiteral("Adesso né il portachiavi di sistema né il file ") + place.file +
               QStringLiteral(" accettano la key: non resterebbe salvata.");
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

QString settingsLine(const Place& place) {
    switch (place.kind) {
    case Kind::keyring:
        return QStringLiteral("Le key sono private: restano solo su questo computer, nel portachiavi di sistema. Mai in "
                              "llm.json, mai inviate altrove.");
    case Kind::privateFile:
        return QStringLiteral("Le key sono private: il portachiavi di sistema non risponde, quindi restano solo su questo "
                              "computer, nel file ") +
               place.file + QStringLiteral(", leggibile solo da te. Mai in llm.json, mai inviate altrove.");
    case Kind::nowhere:
        return QStringLiteral("Le key sono private, mai in llm.json e mai inviate altrove; ma adesso né il portachiavi di "
                              "sistema né il file ") +
               place.file + QStringLiteral(" le accettano: una key nuova non resterebbe salvata.");
    }
    return {};
}

}  // namespace KeyPlace
