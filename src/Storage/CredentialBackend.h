#pragma once

#include <cstdint>
#include <optional>

#include <QString>

// Where the credential vault keeps its items. Status codes follow the keychain's numbering so that
// every backend tells the vault the same three things: found, not found, or refused.
class CredentialBackend {
public:
    struct ReadResult {
        int32_t status = 0;
        // The item's text when the status is `success`; absent when the stored bytes are not UTF-8.
        std::optional<QString> text;
    };

    static constexpr int32_t success = 0;
    static constexpr int32_t itemNotFound = -25300;
    static constexpr int32_t authFailed = -25293;
    // Reading would need the user (a locked collection): refused rather than prompting.
    static constexpr int32_t interactionNotAllowed = -25308;
    // No keychain to talk to, or it did not answer in time.
    static constexpr int32_t notAvailable = -25291;
    static constexpr int32_t decodeFailed = -26275;

    virtual ~CredentialBackend() = default;
    virtual ReadResult read(const QString& account) = 0;
    // Stores the text as the item's data, creating the item when needed; true on success.
    virtual bool write(const QString& account, const QString& value) = 0;
    // True when the item was removed or did not exist.
    virtual bool remove(const QString& account) = 0;
    // A short name for messages ("Secret Service", "file").
    virtual QString name() const = 0;
};
