#include "UI/Windows/ChatHistory/BubbleRow.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

#include "Core/Text/MarkdownRenderer.h"
#include "Platform/Paths.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/DesignKit/RoundedPanelView.h"
#include "UI/Text/StyledTextHtml.h"

namespace {
constexpr int kPetRightGap = 40;
}

QColor BubbleRow::userBubbleColor() {
    return DesignKit::isDarkAppearance() ? QColor::fromRgbF(1, 1, 1, 0.12) : QColor::fromRgbF(0.93, 0.94, 0.96, 1);
}

QString BubbleRow::sourceLabel(const QString& source) {
    if (source == QLatin1String("cloud")) return QStringLiteral("☁️ cloud");
    if (source == QLatin1String("local")) return QStringLiteral("🏠 locale");
    if (source == QLatin1String("zero")) return QStringLiteral("0️⃣ zero");
    return source;
}

QString BubbleRow::relativeTime(const QDateTime& date, const QDateTime& now) {
    const qint64 secs = date.secsTo(now);
    const qint64 m = secs <= 0 ? 0 : secs / 60;
    if (m < 1) return QStringLiteral("ora");
    if (m < 60) return QString::number(m) + QStringLiteral(" min fa");
    if (m < 1440) return QString::number(m / 60) + QStringLiteral(" ore fa");
    if (m < 2880) return QStringLiteral("ieri");
    if (m < 10080) return QString::number(m / 1440) + QStringLiteral(" g fa");
    return QLocale(QStringLiteral("it_IT")).toString(date.toLocalTime(), QStringLiteral("d MMM HH:mm"));
}

std::optional<BubbleRow::SavedFile> BubbleRow::savedFileName(const ChatMessage& message) {
    static const QRegularExpression re(
        QStringLiteral(R"([A-Za-z0-9_()\-]+\.(md|html|pdf|docx|txt|json|eaf|csv|rtf))"));
    const auto m = re.match(message.text);
    if (!m.hasMatch()) return std::nullopt;
    const QString base = Paths::documentsDir();
    const QString lower = message.text.toLower();
    QString folder = base;
    if (lower.contains(QLatin1String("trascri"))) folder = base + QStringLiteral("/trascrizioni");
    else if (message.source == QStringLiteral("worker")) folder = base + QStringLiteral("/worker");
    else if (lower.contains(QLatin1String("lavor"))) folder = base + QStringLiteral("/worker");
    return SavedFile{m.captured(0), folder};
}

BubbleRow::BubbleRow(const ChatMessage& message, const std::optional<QString>& footer, QWidget* parent)
    : QWidget(parent), text_(new QLabel), time_(new QLabel(this)), isPet_(!message.isUser) {
    QFont f = text_->font();
    f.setPointSizeF(14);
    text_->setFont(f);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    if (isPet_) {
        StyledText styled = MarkdownRenderer::attributed(message.text, 14);
        if (const auto saved = savedFileName(message)) {
            // The first mention of the saved file links to its folder.
            for (auto& run : styled.runs) {
                const qsizetype at = run.text.indexOf(saved->name);
                if (at < 0 || !run.link.isEmpty()) continue;
                StyledRun before = run, link = run, after = run;
                before.text = run.text.left(at);
                link.text = saved->name;
                link.link = QUrl::fromLocalFile(saved->folder).toString();
                link.underline = true;
                after.text = run.text.mid(at + saved->name.size());
                const auto pos = &run - styled.runs.data();
                styled.runs.erase(styled.runs.begin() + pos);
                styled.runs.insert(styled.runs.begin() + pos, {before, link, after});
                break;
            }
        }
        text_->setTextFormat(Qt::RichText);
        text_->setText(StyledTextHtml::toHtml(styled, palette().color(QPalette::WindowText)));
        // Links from a model open only for safe schemes; file links only for our own folders.
        text_->setOpenExternalLinks(false);
        connect(text_, &QLabel::linkActivated, this, [](const QString& href) {
            const QUrl url(href);
            if (url.isLocalFile() || MarkdownRenderer::isOpenableLink(href)) QDesktopServices::openUrl(url);
        });
    } else {
        text_->setTextFormat(Qt::PlainText);
        text_->setText(message.text);
    }

    QFont cf = time_->font();
    cf.setPointSizeF(10);
    time_->setFont(cf);
    QPalette cp = time_->palette();
    cp.setColor(QPalette::WindowText, DesignKit::Colors::make(DesignKit::currentPalette()).tertiaryText);
    time_->setPalette(cp);
    if (footer) {
        time_->setText(*footer);
    } else {
        QString caption = relativeTime(message.date);
        if (isPet_ && message.source && !message.source->isEmpty())
            caption += QStringLiteral(" · ") + sourceLabel(*message.source);
        time_->setText(caption);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 1, 0, 2);
    column->setSpacing(2);
    if (isPet_) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(2, 0, kPetRightGap, 0);
        line->addWidget(text_);
        column->addLayout(line);
        auto* caption = new QHBoxLayout;
        caption->setContentsMargins(4, 0, 0, 0);
        caption->addWidget(time_);
        caption->addStretch(1);
        column->addLayout(caption);
    } else {
        auto* bubble = new RoundedPanelView;
        bubble->setCornerRadius(16);
        bubble->resolve = [](RoundedPanelView& p) { p.backgroundColor = userBubbleColor(); };
        auto* inner = new QHBoxLayout(bubble);
        inner->setContentsMargins(12, 8, 12, 8);
        inner->addWidget(text_);
        bubble->setMaximumWidth(268);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(kPetRightGap, 0, 0, 0);
        line->addStretch(1);
        line->addWidget(bubble);
        column->addLayout(line);
        auto* caption = new QHBoxLayout;
        caption->addStretch(1);
        caption->addWidget(time_);
        caption->setContentsMargins(0, 0, 2, 0);
        column->addLayout(caption);
    }
}

void BubbleRow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (isPet_) {
        const int w = std::max(width() - 2 - kPetRightGap, 120);
        if (text_->maximumWidth() != w) text_->setMaximumWidth(w);
    }
}
