#pragma once

#include <QByteArray>
#include <QtEndian>
#include <optional>
#include <vector>

// Builds zip archives byte by byte, so a test can write what no honest archiver would: sizes that
// lie, names that climb out, truncated files.
namespace ZipCraft {

struct Entry {
    QByteArray name;
    QByteArray data;                   // the real content
    std::optional<quint32> declared;   // the size the headers claim; the real size when unset
    bool deflate = false;
    quint32 unixMode = 0100644;        // 0120777 makes a symbolic link whose data is its target
};

inline quint32 crc32(const QByteArray& d) {
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : d) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

inline void put16(QByteArray& out, quint16 v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); }
inline void put32(QByteArray& out, quint32 v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); }

inline QByteArray build(const std::vector<Entry>& entries) {
    QByteArray out, central;
    for (const Entry& e : entries) {
        // qCompress gives a length prefix and a zlib wrapper around the raw deflate stream.
        const QByteArray body = e.deflate ? qCompress(e.data, 9).mid(6).chopped(4) : e.data;
        const quint32 size = e.declared.value_or(quint32(e.data.size()));
        const quint32 csize = e.deflate ? quint32(body.size()) : size;
        const quint32 crc = crc32(e.data);
        const quint32 offset = quint32(out.size());
        const quint16 method = e.deflate ? 8 : 0;
        put32(out, 0x04034b50); put16(out, 20); put16(out, 0); put16(out, method); put16(out, 0); put16(out, 0x21);
        put32(out, crc); put32(out, csize); put32(out, size); put16(out, quint16(e.name.size())); put16(out, 0);
        out += e.name;
        out += body;
        put32(central, 0x02014b50); put16(central, 0x031E); put16(central, 20); put16(central, 0); put16(central, method);
        put16(central, 0); put16(central, 0x21); put32(central, crc); put32(central, csize); put32(central, size);
        put16(central, quint16(e.name.size())); put16(central, 0); put16(central, 0); put16(central, 0); put16(central, 0);
        put32(central, e.unixMode << 16); put32(central, offset);
        central += e.name;
    }
    const quint32 cdOffset = quint32(out.size());
    out += central;
    put32(out, 0x06054b50); put16(out, 0); put16(out, 0); put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size())); put32(out, quint32(central.size())); put32(out, cdOffset); put16(out, 0);
    return out;
}

}  // namespace ZipCraft
