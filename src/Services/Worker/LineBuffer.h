#pragma once

#include <algorithm>
#include <utility>

#include <QByteArray>
#include <QList>

// Collects a child's raw output and hands back the complete lines (without their line feed;
// carriage returns stay). What follows the last line feed waits for the next chunk.
//
// A line never holds more than `maxLine` bytes: an agent that writes one endless line must not
// take the pet's memory with it. Beyond the limit the rest of the line is counted and dropped up
// to its line feed, and the kept head (cut on a character boundary) ends with a marker that says
// how much was left out.
class LineBuffer {
public:
    static constexpr qsizetype kDefaultMaxLine = 1024 * 1024;

    explicit LineBuffer(qsizetype maxLine = kDefaultMaxLine) : maxLine_(maxLine > 0 ? maxLine : 1) {}

    QList<QByteArray> feed(const QByteArray& chunk) {
        QList<QByteArray> lines;
        qsizetype from = 0;
        while (from < chunk.size()) {
            // Only the new bytes are searched: a long line is never scanned again.
            const qsizetype nl = chunk.indexOf('\n', from);
            const qsizetype end = nl < 0 ? chunk.size() : nl;
            keep(chunk.constData() + from, end - from);
            if (nl < 0) break;
            lines << finishLine();
            from = nl + 1;
        }
        return lines;
    }

    // The bytes left without a line feed (with the marker when they were cut); the buffer is emptied.
    QByteArray takeRest() {
        if (buf.isEmpty() && skipped_ == 0) return {};
        return finishLine();
    }

    // Bytes of the current line dropped so far.
    qsizetype skipped() const { return skipped_; }

    static QByteArray cutMarker(qsizetype skipped) {
        return QByteArray(" …[riga troppo lunga: tagliati ") + QByteArray::number(skipped) + QByteArray(" byte]");
    }

    QByteArray buf;

private:
    void keep(const char* data, qsizetype n) {
        if (n <= 0) return;
        const qsizetype room = skipped_ > 0 ? 0 : std::max<qsizetype>(maxLine_ - buf.size(), 0);
        const qsizetype taken = std::min(room, n);
        buf.append(data, taken);
        skipped_ += n - taken;
    }

    QByteArray finishLine() {
        QByteArray line = std::exchange(buf, QByteArray());
        if (skipped_ > 0) {
            // A character cut in half would make the whole line unreadable as UTF-8.
            const qsizetype whole = utf8Boundary(line);
            skipped_ += line.size() - whole;
            line.truncate(whole);
            line += cutMarker(std::exchange(skipped_, 0));
        }
        return line;
    }

    // The length of the longest prefix that does not end inside a multi-byte character.
    static qsizetype utf8Boundary(const QByteArray& bytes) {
        const qsizetype size = bytes.size();
        for (qsizetype i = size - 1; i >= 0 && i >= size - 4; --i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
            const qsizetype need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            return size - i >= need ? size : i;
        }
        return size;
    }

    qsizetype maxLine_;
    qsizetype skipped_ = 0;
};
