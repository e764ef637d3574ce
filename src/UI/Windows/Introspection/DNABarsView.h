#pragma once

#include <vector>

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class RoundedPanelView;
class StatBarView;
class World;

// One realm's row of the DNA statistics: its name, a bar in the realm's colour and the weight; the
// dominant realm's row is bold and highlighted.
class DNARowView : public QWidget {
    Q_OBJECT
public:
    DNARowView(int index, const QString& emoji, const QString& name, const QColor& fillColor, QWidget* parent = nullptr);

    void setValue(double w, bool dominant);
    void applyTheme();

    int index;
    QColor fillColor;
    RoundedPanelView* highlight = nullptr;
    QLabel* nameLabel = nullptr;
    StatBarView* bar = nullptr;
    QLabel* valueLabel = nullptr;
    bool isDominant = false;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

// The 17 DNA weights as coloured bars with a summary of era, age and dominant realm and the sum of
// all weights. Reads the world only.
class DNABarsView : public QWidget {
    Q_OBJECT
public:
    struct Regno {
        QString emoji;
        QString name;
        QColor color;
    };
    static const std::vector<Regno>& regni();

    explicit DNABarsView(World* world, QWidget* parent = nullptr);

    void applyTheme();
    void refreshValues();

    RoundedPanelView* root = nullptr;
    QLabel *titleLabel = nullptr, *summaryLabel = nullptr, *sectionLabel = nullptr, *footerLabel = nullptr;
    RoundedPanelView *sep1 = nullptr, *sep2 = nullptr;
    std::vector<DNARowView*> rows;

private:
    void buildLayout();
    QPointer<World> world_;
};
