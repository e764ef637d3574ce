// A small window for the accessibility tests: a text area with some text (and a selection), and a
// password field. Started by the desktop tests with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 so it shows
// itself on the accessibility bus.
//
//   tarbik_accessible_window --text "…" [--select FROM LEN] [--password SECRET] [--focus text|password]

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto value = [&](const QString& name, int offset = 1) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + offset < args.size() ? args.at(at + offset) : QString();
    };
    QWidget window;
    window.setWindowTitle(QStringLiteral("Finestra accessibile"));
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QPlainTextEdit(&window);
    text->setPlainText(value(QStringLiteral("--text")));
    auto* password = new QLineEdit(&window);
    password->setEchoMode(QLineEdit::Password);
    password->setText(value(QStringLiteral("--password")));
    layout->addWidget(text);
    layout->addWidget(password);
    window.resize(480, 260);
    window.show();
    if (!value(QStringLiteral("--select")).isEmpty()) {
        QTextCursor c = text->textCursor();
        c.setPosition(value(QStringLiteral("--select")).toInt());
        c.setPosition(value(QStringLiteral("--select")).toInt() + value(QStringLiteral("--select"), 2).toInt(),
                      QTextCursor::KeepAnchor);
        text->setTextCursor(c);
    }
    const bool onPassword = value(QStringLiteral("--focus")) == QLatin1String("password");
    QTimer::singleShot(0, [&] {
        window.activateWindow();
        if (onPassword) password->setFocus();
        else text->setFocus();
    });
    return app.exec();
}
