#pragma once

#include <optional>

#include <QString>

class CredentialVault;

// Where a key the user saves now is kept, as the credential vault stands at this moment: the
// system keyring when it answers, else the vault's private file (readable by the user only), else
// nowhere on disk. The dialogs and the settings say it in these words, so they never promise a
// keyring that is not there.
namespace KeyPlace {

enum class Kind { keyring, privateFile, nowhere };

struct Place {
    Kind kind = Kind::keyring;
    QString file;  // the private file, the home folder written "~"
};

Place of(CredentialVault& vault);
Place current();  // of KeychainStore::vault()

// Where the key saved under `account` is kept now: the keyring, or the private file it went to while
// the keyring refused; nothing when no store holds one.
std::optional<Place> ofSavedKey(CredentialVault& vault, const QString& account);
std::optional<Place> ofSavedGeminiKey();  // in KeychainStore::vault()

// One key, for its dialog.
QString dialogLine(const Place& place);
// The keys together, for the settings.
QString settingsLine(const Place& place);

}  // namespace KeyPlace
