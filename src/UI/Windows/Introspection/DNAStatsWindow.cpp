#include "UI/Windows/Introspection/DNAStatsWindow.h"

#include <QVBoxLayout>

#include "UI/DesignKit/DesignKit.h"
#include "UI/Windows/Introspection/DNABarsView.h"
#include "UI/Windows/Introspection/IntrospectionWindowSupport.h"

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
    l->addWidget(chart_);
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
