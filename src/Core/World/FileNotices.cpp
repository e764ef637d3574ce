#include "Core/World/FileNotices.h"

#include <QFileInfo>

namespace {

// "a", "a e b", "a, b e c", "a, b, c e altri 2".
QString listed(const QStringList& names) {
    constexpr int shown = 3;
    if (names.size() <= shown) {
        if (names.size() == 1) return names.front();
        return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + names.back();
    }
    return names.mid(0, shown).join(QStringLiteral(", ")) + QStringLiteral(" e altri ") +
           QString::number(names.size() - shown);
}

}  // namespace

namespace FileNotices {

QStringList lines(const std::vector<FileUtil::Notice>& notices) {
    QStringList aside, held;
    for (const auto& n : notices) {
        const QString name = QFileInfo(n.path).fileName();
        if (n.kind == FileUtil::Notice::Kind::held) {
            if (!held.contains(name)) held << name;
            continue;
        }
        QString why;
        switch (n.reason) {
        case FileUtil::AsideReason::corrupt: why = QStringLiteral("rovinato"); break;
        case FileUtil::AsideReason::tooLarge: why = QStringLiteral("troppo grande"); break;
        // Possibly a sound record, only beyond what the pet reads: nothing of it is lost.
        case FileUtil::AsideReason::tooManyValues: why = QStringLiteral("troppi valori da leggere, è intatto"); break;
        }
        const QString item = name + QStringLiteral(" (") + why + QLatin1Char(')');
        if (!aside.contains(item)) aside << item;
    }
    QStringList out;
    if (!aside.isEmpty())
        out << QStringLiteral("🩹 ho messo da parte ") + listed(aside) + QStringLiteral(" e uso i valori iniziali");
    if (!held.isEmpty())
        out << QStringLiteral("🔒 non riesco a leggere ") + listed(held) +
                   (held.size() == 1 ? QStringLiteral(": lo lascio com'è e non ci salvo sopra")
                                     : QStringLiteral(": li lascio come sono e non ci salvo sopra"));
    return out;
}

}  // namespace FileNotices
