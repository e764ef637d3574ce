// A window that drags the files named on its command line: press inside it and move away, and a
// real XDND drag of their file URLs begins. The desktop tests drive it with xdotool and follow it on
// its standard output: "shown" once it has painted, "pressed", "drag started", "drop-result N".
//   tarbik_dragsource X Y FILE...

#include <cstdio>

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource final : public QWidget {
public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
        setWindowTitle(QStringLiteral("Tarbik drag source"));
        resize(160, 80);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(40, 160, 60));
        if (!shown_) say("shown");
        shown_ = true;
    }
    void mousePressEvent(QMouseEvent* e) override {
        start_ = e->position().toPoint();
        say("pressed");
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton) || (e->position().toPoint() - start_).manhattanLength() < 4) return;
        say("drag started");
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(urls_);
        drag->setMimeData(data);
        const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        std::printf("drop-result %d\n", int(result));
        std::fflush(stdout);
    }

private:
    static void say(const char* line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    }

    bool shown_ = false;
    QList<QUrl> urls_;
    QPoint start_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) return 2;
    QList<QUrl> urls;
    for (qsizetype i = 3; i < args.size(); ++i) urls << QUrl::fromLocalFile(args[i]);
    DragSource w(urls);
    w.move(args[1].toInt(), args[2].toInt());
    w.show();
    return app.exec();
}
