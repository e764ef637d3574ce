#pragma once

#include <optional>

#include <QString>
#include <QUrl>

// A file given to the pet that waits to be eaten; queued with its URL only, the rest filled in when
// the model's description arrives.
struct PendingFile {
    QUrl url;
    // The pet's one-sentence Italian description of the file.
    std::optional<QString> description;
    // The realm named by the DNA tag at the end of the model's answer, when it carried one.
    std::optional<QString> dnaTag;
    // The text read from the file, for text files.
    std::optional<QString> contentSnippet;

    explicit PendingFile(QUrl fileUrl) : url(std::move(fileUrl)) {}
};
