#pragma once

#include <variant>

#include <QByteArray>
#include <QString>

// What was read of a file: the start of its text, a word on its kind, or a small image.
struct FileSnippet {
    struct Text {
        QString text;  // at most 1800 characters
    };
    struct Binary {
        QString label;  // a short Italian label of the file's kind
    };
    struct Image {
        QByteArray data;
        QString mimeType;  // "image/jpeg" for the thumbnails the reader makes
    };

    std::variant<Text, Binary, Image> value;

    static FileSnippet text(QString t) { return {Text{std::move(t)}}; }
    static FileSnippet binary(QString label) { return {Binary{std::move(label)}}; }
    static FileSnippet image(QByteArray data, QString mimeType) { return {Image{std::move(data), std::move(mimeType)}}; }

    const Text* asText() const { return std::get_if<Text>(&value); }
    const Binary* asBinary() const { return std::get_if<Binary>(&value); }
    const Image* asImage() const { return std::get_if<Image>(&value); }
};
