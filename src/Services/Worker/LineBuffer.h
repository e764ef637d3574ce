#pragma once

#include <QByteArray>
#include <QList>

// Collects a child's raw output and hands back the complete lines (without their line feed;
// carriage returns stay). What follows the last line feed waits for the next chunk.
class LineBuffer {
public:
    QList<QByteArray> feed(const QByteArray& chunk) {
        buf.append(chunk);
        QList<QByteArray> lines;
        qsizetype nl;
        while ((nl = buf.indexOf('\n')) >= 0) {
            lines << buf.left(nl);
            buf.remove(0, nl + 1);
        }
        return lines;
    }
    // The bytes left without a line feed; the buffer is emptied.
    QByteArray takeRest() { return std::exchange(buf, QByteArray()); }

    QByteArray buf;
};
