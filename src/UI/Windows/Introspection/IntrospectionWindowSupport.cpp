/*
 * Places, raises and labels the introspection windows, and works out whether a user setting alone
 * keeps local memory off. The functions hold no state of their own; the memory check reads the
 * world's defaults and router and the cached list of installed models.
 */
#include "UI/Windows/Introspection/IntrospectionWindowSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QWidget>

#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "UI/Windows/ScreenFit.h"
#include "UI/Windows/WindowFront.h"

namespace IntrospectionWindowSupport {

// Uses the current size, so resize first: on a 1920×1080 area at the origin, a 480×600 window
// lands at (719, 239).
void centerOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

void bringToFront(QWidget* window) {
    // A window already on screen keeps the size and place the user gave it.
    if (!window->isVisible()) ScreenFit::fit(window);
    WindowFront::present(window);
}

QLabel* makeLabel(double pointSize, int weight, QWidget* parent) {
    auto* l = new QLabel(parent);
    QFont f = l->font();
    f.setPointSizeF(pointSize);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QString formatAbsoluteIT(const QDateTime& when) {
    return QLocale(QStringLiteral("it_IT")).toString(when.toLocalTime(), QLocale::ShortFormat);
}

bool localMemorySwitchIsWhy(World* world) {
    if (!world || world->defaults().boolValue(QStringLiteral("f4.localEnabled"), false)) return false;
    if (!world->services().router || !world->services().router->ollamaAvailable()) return false;
    const QStringList installed = OllamaBackend::cachedInstalledModels();
    // The list is matched by whole strings, so the name with its tag needs its own test.
    return installed.contains(QStringLiteral("nomic-embed-text")) ||
           installed.contains(QStringLiteral("nomic-embed-text:latest"));
}

QString localMemorySwitchPlace() {
    return QStringLiteral("«Memoria semantica con cervello locale» in Impostazioni → Memoria");
}

}  // namespace IntrospectionWindowSupport
