#include "Services/Worker/LiveLog.h"

#include <QFile>
#include <QTime>

#include "Storage/SerialQueue.h"

LiveLog::LiveLog(const QString& path) : q_(std::make_unique<SerialQueue>()) {
    auto file = std::make_shared<QFile>(path);
    if (file->open(QIODevice::WriteOnly | QIODevice::Truncate)) handle_ = std::move(file);
}

LiveLog::~LiveLog() { close(); }

bool LiveLog::isOpen() const { return handle_ != nullptr; }

void LiveLog::write(const QString& text) {
    if (!handle_) return;
    const QByteArray entry =
        (QLatin1Char('[') + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("] ") + text +
         QLatin1Char('\n'))
            .toUtf8();
    q_->async([file = handle_, entry] {
        if (file->isOpen()) {
            file->write(entry);
            file->flush();
        }
    });
}

void LiveLog::close() {
    if (!handle_) return;
    q_->sync([file = handle_] { file->close(); });
}
