#include "UI/Windows/Introspection/DNAStatsWindow.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "UI/DesignKit/DesignKit.h"
#include "UI/Windows/Introspection/DNABarsView.h"
#include "UI/Windows/Introspection/IntrospectionWindowSupport.h"
#include "UI/Windows/ScreenFit.h"

namespace {
QPointer<DNAStatsWindow> g_dnaStatsCurrent;
}

DNAStatsWindow* DNAStatsWindow::show(World* world) {
    if (!g_dnaStatsCurrent) g_dnaStatsCurrent = new DNAStatsWindow(world);
    IntrospectionWindowSupport::bringToFront(g_dnaStatsCurrent);
    return g_dnaStatsCurrent.data();
}

DNAStatsWindow* DNAStatsWindow::current() { return g_dnaStatsCurrent.data(); }

DNAStatsWindow::DNAStatsWindow(World* world) : QWidget(nullptr, Qt::Window) {
    // Closed, the window gives its memory back (its drawing surface alone is about a megabyte); it is
    // built again, from the pet as it is then, when it next opens.
    setAttribute(Qt::WA_DeleteOnClose);
    chart_ = new DNABarsView(world, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The chart keeps its whole size; on a screen smaller than the window it scrolls.
    chart_->setMinimumSize(420, 560);
    l->addWidget(ScreenFit::scrollable(chart_, this));
    setWindowTitle(QStringLiteral("🧬 Stats DNA · tarbik"));
    setFixedSize(420, 560);
    IntrospectionWindowSupport::centerOnScreen(this);
    connect(&DesignKit::Notifier::shared(), &DesignKit::Notifier::paletteChanged, chart_, &DNABarsView::applyTheme);
    // Live only while shown; reopening the window starts the updates again.
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, chart_, &DNABarsView::refreshValues);
}

void DNAStatsWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    chart_->refreshValues();
    timer_.start();
}

void DNAStatsWindow::hideEvent(QHideEvent* e) {
    timer_.stop();
    QWidget::hideEvent(e);
}
