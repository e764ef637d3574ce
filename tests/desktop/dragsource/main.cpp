// A drag source for the desktop tests: a small window that, when pressed, drags the files named on
// the command line (or, with --text, a piece of text) through the real X11 drag-and-drop protocol.
// The test drives the pointer with xdotool; the exit status tells whether a target took the drop.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSourceWindow : public QWidget {
public:
    explicit DragSourceWindow(QStringList args) : args_(std::move(args)) {
        setWindowTitle(QStringLiteral("tarbik-drag-source"));
        setFixedSize(120, 120);
        setStyleSheet(QStringLiteral("background: #2b8a3e;"));
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        if (!args_.isEmpty() && args_.first() == QStringLiteral("--text")) {
            data->setText(args_.mid(1).join(QLatin1Char(' ')));
        } else {
            QList<QUrl> urls;
            for (const QString& a : args_) urls << QUrl::fromLocalFile(a);
            data->setUrls(urls);
        }
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction result = drag->exec(Qt::CopyAction);
        std::printf("drop-result %s\n", result == Qt::CopyAction ? "copy" : "none");
        std::fflush(stdout);
        QApplication::exit(result == Qt::CopyAction ? 0 : 3);
    }

private:
    QStringList args_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    DragSourceWindow w(app.arguments().mid(1));
    w.move(20, 20);
    w.show();
    return app.exec();
}
