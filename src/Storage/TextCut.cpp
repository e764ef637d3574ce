/*
 * Walks Qt's grapheme boundaries to count clusters and to find where a cut falls between two of
 * them.
 */
#include "Storage/TextCut.h"

#include <QTextBoundaryFinder>

namespace TextCut {

qsizetype graphemeCount(const QString& s) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype n = 0;
    while (finder.toNextBoundary() != -1) ++n;
    return n;
}

QString leftGraphemes(const QString& s, qsizetype count) {
    if (count <= 0) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype seen = 0;
    while (finder.toNextBoundary() != -1) {
        // position() is a UTF-16 index, which is the unit left() takes.
        if (++seen == count) return s.left(finder.position());
    }
    return s;
}

}  // namespace TextCut
