#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QTextBrowser;
class RoundedPanelView;
class World;

// The pet's diary file rendered as formatted text, read-only. The file is read again when the window
// is reopened, on "↻ Aggiorna" and when the palette changes; it is never written.
class DiaryWindow : public QWidget {
    Q_OBJECT
public:
    static DiaryWindow* show(World* world);
    static DiaryWindow* current();

    explicit DiaryWindow(World* world);

    void reloadDiary();
    void paletteChanged();
    // The Markdown shown: the diary, or the invitation when there is none yet.
    static QString diaryMarkdown(const QString& folder);

    QTextBrowser* textView = nullptr;
    QLabel *titleLabel = nullptr, *subtitleLabel = nullptr, *hintLabel = nullptr;

private:
    void buildLayout();
    void applyColors();

    QPointer<World> world_;
    RoundedPanelView *bgPanel_ = nullptr, *avatar_ = nullptr, *headerLine_ = nullptr;
};
