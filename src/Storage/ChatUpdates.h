#pragma once

#include <QObject>

// Announces, on the main thread, that the chat memory or the worker's state changed: the chat
// history window reloads on it.
class ChatUpdates : public QObject {
    Q_OBJECT
public:
    static ChatUpdates& shared();
    void post() { emit tarbikChatUpdated(); }

signals:
    void tarbikChatUpdated();
};
