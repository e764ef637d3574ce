#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <nlohmann/json.hpp>

#include "Brain/Router/LLMRouter.h"
#include "Core/World/World.h"
#include "Services/Worker/WorkerModelCatalog.h"
#include "UI/Windows/Settings/SettingsRowKit.h"
#include "UI/Windows/Settings/SettingsWindow.h"
#include "support/SettingsActionProbe.h"
#include "support/WorldFakes.h"

namespace {

bool takesWheel(QWidget* w) {
    return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w);
}

QString valueOf(QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w)) return QString::number(c->currentIndex());
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text();
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) return QString::number(s->value());
    return {};
}

// One notch of a mouse wheel over the middle of `w`, as the window system delivers it.
void turnWheel(QWidget* w, int notches) {
    const QPointF local = QRectF(w->rect()).center();
    QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

}  // namespace

// Wheeling down a long tab passes pop-ups under the pointer: none of them may change, no handler
// may run and no setting may move; the page scrolls instead. A pop-up the user just picked from
// keeps the keyboard, and the wheel over it still scrolls the page: only its open list scrolls
// its items.
TEST(SettingsWheel, ScrollingEveryTabOverItsPopUpsChangesNoSetting) {
    WorldHarness h;
    SettingsActionProbe probe;
    // No local server answers (not even one of the machine's own).
    h.home.defaults().setString("ollama.baseURL", QStringLiteral("http://127.0.0.1:9"));
    auto* router = dynamic_cast<LLMRouter*>(h.world().services().router.get());
    ASSERT_TRUE(router);
    const nlohmann::json routerBefore = router->settings();
    const quint64 defaultsBefore = h.home.defaults().generation();

    SettingsWindow w(&h.world(), &probe);
    w.resize(780, 560);
    w.QWidget::show();
    QApplication::setActiveWindow(&w);
    // The worker section rebuilds once when the local server's first answer is in (its local engine
    // is then known to be missing): let that happen before holding on to its controls.
    w.selectSection(2);
    ASSERT_TRUE(QTest::qWaitFor([] { return WorkerModelCatalog::installed(WorkerCLI::ollama).has_value(); }, 10000));
    QTest::qWait(50);
    int controls = 0;
    int activations = 0;
    int scrolled = 0;
    for (int section = 0; section < int(SettingsWindow::sections().size()); ++section) {
        w.selectSection(section);
        QCoreApplication::processEvents();
        QScrollArea* column = w.currentContent();
        ASSERT_TRUE(column) << section;
        w.setFocus();  // the keyboard on none of the tab's controls
        for (QWidget* c : column->findChildren<QWidget*>()) {
            if (!takesWheel(c) || !column->widget()->isAncestorOf(c) || !c->isVisibleTo(column)) continue;
            ++controls;
            if (auto* combo = qobject_cast<QComboBox*>(c))
                QObject::connect(combo, &QComboBox::activated, combo, [&activations] { ++activations; });
            // Passed over, then picked from (it keeps the keyboard): neither takes the wheel.
            for (const bool focused : {false, true}) {
                if (focused) c->setFocus(Qt::MouseFocusReason);
                column->ensureWidgetVisible(c);
                QCoreApplication::processEvents();
                const QString before = valueOf(c);
                const int scroll = column->verticalScrollBar()->value();
                for (int notches : {-1, -1, 1, -1}) turnWheel(c, notches);
                QCoreApplication::processEvents();
                EXPECT_EQ(valueOf(c), before) << "section " << section << " " << c->metaObject()->className()
                                              << (focused ? " focused" : "");
                if (column->verticalScrollBar()->value() != scroll) ++scrolled;
            }
            w.setFocus();
        }
    }
    QCoreApplication::processEvents();
    EXPECT_GE(controls, 8) << "every tab's pop-ups were tried";
    EXPECT_EQ(activations, 0);
    EXPECT_TRUE(probe.calls.isEmpty()) << probe.calls.join(", ").toStdString();
    EXPECT_GT(scrolled, 0) << "the wheel scrolled the page instead";
    EXPECT_EQ(nlohmann::json(router->settings()), routerBefore);
    EXPECT_EQ(h.home.defaults().generation(), defaultsBefore);

    // The same for a spin box and a slider in a settings column, built after the window.
    auto* spin = new QSpinBox();
    spin->setRange(0, 10);
    spin->setValue(5);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 10);
    slider->setValue(5);
    std::vector<QWidget*> rows{spin, slider};
    for (int i = 0; i < 40; ++i) rows.push_back(SettingsRowKit(nullptr).sectionHint(QStringLiteral("riga %1").arg(i)));
    QScrollArea* extra = SettingsRowKit::makeScrollableStack(rows);
    extra->resize(400, 300);
    extra->show();
    QCoreApplication::processEvents();
    for (QWidget* c : {static_cast<QWidget*>(spin), static_cast<QWidget*>(slider)}) {
        c->setFocus(Qt::MouseFocusReason);
        for (int notches : {-1, -1, -1}) turnWheel(c, notches);
        EXPECT_EQ(valueOf(c), "5") << c->metaObject()->className();
    }
    EXPECT_GT(extra->verticalScrollBar()->value(), 0);
    delete extra;
    QApplication::setActiveWindow(&w);

    // The user picked from a pop-up, which keeps the keyboard; the pointer rests on it.
    w.selectSection(1);
    QCoreApplication::processEvents();
    QComboBox* focused = nullptr;
    for (auto* combo : w.currentContent()->findChildren<QComboBox*>())
        if (combo->count() > 2) focused = combo;
    ASSERT_TRUE(focused);
    QObject::connect(focused, &QComboBox::activated, focused, [&activations] { ++activations; });
    focused->setCurrentIndex(0);
    focused->setFocus(Qt::MouseFocusReason);
    w.currentContent()->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(focused->hasFocus());
    for (int notch = 0; notch < 6; ++notch) turnWheel(focused, -1);
    QCoreApplication::processEvents();
    EXPECT_EQ(focused->currentIndex(), 0);
    EXPECT_EQ(activations, 0);
    EXPECT_GT(w.currentContent()->verticalScrollBar()->value(), 0) << "the page scrolled";
    EXPECT_TRUE(probe.calls.isEmpty()) << probe.calls.join(", ").toStdString();
}

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionComboBox>

#include "Brain/ClaudeCLI/ClaudeCLIBackend.h"
#include "support/WholeText.h"

namespace {

// The width a pop-up needs to show `text` whole, in its own style and font.
int widthToShow(QComboBox* combo, const QString& text) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.currentText = text;
    const QSize content(combo->fontMetrics().horizontalAdvance(text), combo->fontMetrics().height());
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, content, combo).width();
}

// Whether `w` and everything it holds lie inside the visible width of the column.
void expectInsideColumn(QScrollArea* column, QWidget* w, const char* what) {
    const QRect r(w->mapTo(column->viewport(), QPoint(0, 0)), w->size());
    EXPECT_LE(r.right(), column->viewport()->width() - 1) << what;
}

}  // namespace

// With the coding agent installed the brain tab is at its longest: at the window's usual size, and
// at its narrowest, every card lies left of the scroll bar, every pop-up shows each of its titles
// whole, and no button or label is cut.
TEST(SettingsFit, BrainTabTextsShowWholeBesideTheScrollBar) {
    WorldHarness h;
    SettingsActionProbe probe;
    const QString bin = h.home.path() + "/.local/bin";
    QDir().mkpath(bin);
    QFile claude(bin + "/claude");
    ASSERT_TRUE(claude.open(QIODevice::WriteOnly));
    claude.write("#!/bin/sh\nexit 0\n");
    claude.close();
    claude.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ClaudeCLIBackend::forgetBinary();
    ASSERT_TRUE(ClaudeCLIBackend::binaryPath());

    for (const QSize size : {QSize(780, 560), QSize(900, 560)}) {
        SettingsWindow w(&h.world(), &probe);
        w.resize(size);
        w.QWidget::show();
        w.selectSection(1);
        QCoreApplication::processEvents();
        QScrollArea* column = w.currentContent();
        ASSERT_TRUE(column);
        // Drawing the window settles every layout, as on screen.
        const QImage shot = w.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(column->verticalScrollBar()->isVisible()) << "the tab is longer than the window";
        EXPECT_LE(column->widget()->width(), column->viewport()->width()) << "the column is not wider than its view";

        int popUps = 0;
        bool claudeBox = false;
        for (auto* combo : column->findChildren<QComboBox*>()) {
            ++popUps;
            expectInsideColumn(column, combo, "pop-up");
            for (int i = 0; i < combo->count(); ++i) {
                EXPECT_LE(widthToShow(combo, combo->itemText(i)), combo->width())
                    << combo->itemText(i).toStdString() << " at " << size.width();
                claudeBox |= combo->itemText(i).contains(QStringLiteral("sui limiti del piano (consigliato)"));
            }
        }
        EXPECT_GE(popUps, 3);
        EXPECT_TRUE(claudeBox);
        for (auto* b : column->findChildren<QPushButton*>()) {
            expectInsideColumn(column, b, b->text().toUtf8().constData());
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
        for (auto* l : column->findChildren<QLabel*>()) {
            if (!l->isVisibleTo(column) || l->text().isEmpty()) continue;
            expectInsideColumn(column, l, l->text().toUtf8().constData());
            EXPECT_TRUE(fitsItsRoom(l));
        }
    }
    ClaudeCLIBackend::forgetBinary();
}

#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Ollama/OllamaSetup.h"
#include "UI/Windows/Settings/SettingsTabs.h"

// The server lists an installed model under its tag: "gemma4" is found as "gemma4:latest" (or
// another tag), the way the download check finds it, so the tab offers no 9.6 GB download.
TEST(SettingsBrainTab, Gemma4ListedUnderATagCountsAsInstalled) {
    EXPECT_TRUE(OllamaSetup::installedListHolds({"llama3.2:1b", "gemma4:latest"}, "gemma4"));
    EXPECT_TRUE(OllamaSetup::installedListHolds({"gemma4:e2b"}, "gemma4"));
    EXPECT_FALSE(OllamaSetup::installedListHolds({"gemma3:4b"}, "gemma4"));
    EXPECT_FALSE(OllamaSetup::installedListHolds({"gemma4:latest"}, ""));
    EXPECT_FALSE(OllamaSetup::installedListHolds({}, "gemma4"));
    EXPECT_FALSE(OllamaSetup::installedListHolds({"qwen2.5:7b"}, "qwen"));
    EXPECT_EQ(OllamaSetup::installedModelNamed({"gemma4:e2b", "gemma4:latest"}, "gemma4"), QString("gemma4:latest"));
    // The pop-up lists gemma4 once, as installed (gemma4:e2b is another model, still offered).
    const SettingsOptions options = SettingsTabs::localModelOptions({"gemma4:latest"}, "gemma4");
    int gemma = 0;
    for (const auto& o : options) gemma += o.second == "gemma4" || o.second == "gemma4:latest";
    EXPECT_EQ(gemma, 1);

    WorldHarness h;
    SettingsActionProbe probe;
    const QStringList saved = OllamaBackend::cachedInstalledModels();
    for (const auto& [installed, ready] : std::vector<std::pair<QStringList, bool>>{{{"gemma4:latest"}, true},
                                                                                   {{"gemma3:4b"}, false}}) {
        OllamaBackend::setCachedInstalledModels(installed);
        SettingsWindow w(&h.world(), &probe);
        std::unique_ptr<QWidget> brain(w.viewForSection(1));
        QStringList texts;
        for (auto* l : brain->findChildren<QLabel*>()) texts << l->text();
        bool download = false;
        for (auto* b : brain->findChildren<QPushButton*>()) download |= b->text().startsWith(QStringLiteral("⬇️ Scarica gemma4"));
        EXPECT_EQ(texts.contains(QStringLiteral("✓ gemma4 è installato e pronto.")), ready) << installed.join(",").toStdString();
        EXPECT_EQ(download, !ready);
    }
    OllamaBackend::setCachedInstalledModels(saved);
}

#include <QTcpServer>
#include <QTest>

#include "support/FakeOllamaServer.h"

namespace {

QString localModelsHint(SettingsWindow& w) {
    for (auto* l : w.currentContent()->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Nessun modello Ollama")) || l->text().startsWith(QStringLiteral("Modelli installati")))
            return l->text();
    return {};
}

}  // namespace

// A local model server started after the pet: opening the brain section shows the models it holds,
// without the user pressing "Aggiorna lista".
TEST(SettingsBrainTab, OpeningTheSectionListsWhatTheLocalServerHoldsNow) {
    quint16 port = 0;
    {
        QTcpServer probeFree;
        ASSERT_TRUE(probeFree.listen(QHostAddress::LocalHost, 0));
        port = probeFree.serverPort();
    }
    WorldHarness h;
    h.home.defaults().setString("ollama.baseURL", QStringLiteral("http://127.0.0.1:%1").arg(port));
    SettingsActionProbe probe;
    const QStringList saved = OllamaBackend::cachedInstalledModels();
    OllamaBackend::setCachedInstalledModels({});

    SettingsWindow w(&h.world(), &probe);
    w.QWidget::show();
    w.selectSection(1);  // nothing answers yet
    EXPECT_TRUE(localModelsHint(w).startsWith(QStringLiteral("Nessun modello Ollama installato")));

    FakeOllamaServer server(port);
    ASSERT_TRUE(server.http.listening());
    server.installed = {QStringLiteral("gemma4:latest"), QStringLiteral("llama3.2:1b")};
    w.selectSection(0);
    w.selectSection(1);  // the user comes back to the section
    EXPECT_TRUE(QTest::qWaitFor([&] { return localModelsHint(w).startsWith(QStringLiteral("Modelli installati: 2")); }, 10000))
        << localModelsHint(w).toStdString();
    EXPECT_TRUE(probe.calls.isEmpty()) << probe.calls.join(", ").toStdString();  // no button pressed

    OllamaBackend::setCachedInstalledModels(saved);
}

namespace {

// The pop-up of the local models: the one that offers the default model.
PopUpRow* localModelPopUp(SettingsWindow& w) {
    for (auto* p : w.currentContent()->findChildren<PopUpRow*>())
        if (p->findData(QStringLiteral("gemma4")) >= 0) return p;
    return nullptr;
}

}  // namespace

// The server holds five models, none of them the one the local brain runs: the list shows that model
// chosen and not installed (or the custom one saved), never an installed model in its place, and an
// installed choice is shown as installed. What the list says installed is what the router would run.
TEST(SettingsBrainTab, TheLocalModelListShowsTheModelTheLocalBrainRuns) {
    FakeOllamaServer server;
    ASSERT_TRUE(server.http.listening());
    server.installed = {"llama3.2:1b", "qwen2.5:0.5b", "qwen2.5:1.5b", "gemma4:e2b", "mistral:7b"};
    WorldHarness h;
    Defaults& d = h.home.defaults();
    d.setString("ollama.baseURL", server.baseUrl());
    d.remove("Ollama.model");
    SettingsActionProbe probe;
    const QStringList saved = OllamaBackend::cachedInstalledModels();
    OllamaBackend::setCachedInstalledModels({});

    SettingsWindow w(&h.world(), &probe);
    w.QWidget::show();
    w.selectSection(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OllamaBackend::cachedInstalledModels() == server.installed; }, 10000));
    QCoreApplication::processEvents();

    struct Row {
        const char* name;
        std::optional<QString> saved;
        QString chosen;
        QString title;
    };
    const Row rows[] = {
        {"nothing saved", std::nullopt, "gemma4", "🦁 gemma4 E4B ⭐ consigliato (9.4 GB — non installato)"},
        {"the default saved", QStringLiteral("gemma4"), "gemma4", "🦁 gemma4 E4B ⭐ consigliato (9.4 GB — non installato)"},
        {"an installed model", QStringLiteral("llama3.2:1b"), "llama3.2:1b", "(installato)"},
        {"a model of nobody's list", QStringLiteral("phi3:mini"), "phi3:mini", "⚙️ phi3:mini (custom)"},
    };
    auto* router = dynamic_cast<LLMRouter*>(h.world().services().router.get());
    ASSERT_TRUE(router);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.saved) d.setString("Ollama.model", *row.saved);
        else d.remove("Ollama.model");
        w.reloadTabs();
        PopUpRow* models = localModelPopUp(w);
        ASSERT_TRUE(models);
        int installed = 0;
        for (int i = 0; i < models->count(); ++i) installed += models->itemText(i).endsWith(QStringLiteral(" (installato)"));
        EXPECT_EQ(installed, 5);
        EXPECT_EQ(models->currentData().toString(), row.chosen);
        EXPECT_TRUE(models->currentText().endsWith(row.title)) << models->currentText().toStdString();
        EXPECT_EQ(router->localModelId(), row.chosen);
        EXPECT_EQ(models->currentText().endsWith(QStringLiteral(" (installato)")),
                  LLMRouter::installedLocalModel(server.installed, router->localModelId()).has_value());
    }
    OllamaBackend::setCachedInstalledModels(saved);
}

#include <QRadioButton>

#include "App/BrainHandlers.h"

// With no cloud key of the user's own a click on the cloud brain is refused: nothing is stored, the
// pet says why, and the radio group goes back to the brain in force (as the status panel's chips
// show it). A switch that goes through leaves its own choice shown.
TEST(SettingsBrainTab, ARefusedBrainSwitchShowsTheBrainInForceAgain) {
    WorldHarness h;
    World& world = h.world();
    SettingsActionProbe probe;
    std::vector<LLMSettings> saved;
    // Wired as the application wires its brain commands: what they change shows in the open window.
    BrainHandlers brain(world, [] { SettingsWindow::reloadCurrent(); },
                        [&](const LLMSettings& s) { saved.push_back(s); });
    brain.keyPlace = [] { return KeyPlace::Place{KeyPlace::Kind::keyring, {}}; };
    probe.onPickBackend = [&](const QString& id) { brain.pickBackend(id); };
    struct Closed {
        ~Closed() { delete SettingsWindow::current(); }
    } closed;
    SettingsWindow* w = SettingsWindow::show(&world, &probe);
    w->selectSection(1);
    const auto group = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w->currentContent()->findChild<RadioGroupStack*>();
    };
    const auto radio = [&](const QString& id) { return group()->findChild<QRadioButton*>(id); };
    const auto said = [&] {
        const Pet& pet = world.pet;
        return !pet.bubbleQueue.empty() ? pet.bubbleQueue.back().text : pet.bubble ? pet.bubble->text : QString();
    };
    ASSERT_TRUE(group() && radio(QStringLiteral("gemini")));
    ASSERT_EQ(group()->checkedIdentifier(), QStringLiteral("auto"));

    QTest::mouseClick(radio(QStringLiteral("gemini")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe.calls.contains(QStringLiteral("pickBackend gemini")); }, 10000));
    // Redrawn by the handler itself, not by some later look at the local models.
    EXPECT_EQ(group()->checkedIdentifier(), QStringLiteral("auto"));
    EXPECT_TRUE(said().startsWith(QStringLiteral("Per pensare nel cloud mi serve la tua chiave"))) << said().toStdString();
    EXPECT_EQ(rawValue(brain.router()->effectiveBackendKind()), QStringLiteral("auto"));
    EXPECT_TRUE(saved.empty());

    QTest::mouseClick(radio(QStringLiteral("zero")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved.size() == 1; }, 10000));
    EXPECT_EQ(group()->checkedIdentifier(), QStringLiteral("zero"));
    EXPECT_EQ(brain.router()->settings().backend, LLMBackendKind::zero);
}
