// A file manager's desktop in miniature, for the desktop icon tests: a desktop-type window over the
// whole screen holding a list view in icon mode. Started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 so
// its icons show on the accessibility bus. Once shown it prints one line per icon, with the icon's
// rectangle on the screen (y down), and a last line "pronto".
//
//   tarbik_desktop_icons NAME…

#include <QApplication>
#include <QListView>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget desktop;
    desktop.setWindowTitle(QStringLiteral("Scrivania"));
    auto* layout = new QVBoxLayout(&desktop);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QListView(&desktop);
    view->setViewMode(QListView::IconMode);
    view->setFlow(QListView::TopToBottom);
    view->setGridSize(QSize(96, 96));
    view->setIconSize(QSize(48, 48));
    view->setMovement(QListView::Static);
    view->setFrameShape(QFrame::NoFrame);
    auto* model = new QStandardItemModel(&desktop);
    const QIcon folder = app.style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString& name : app.arguments().mid(1)) model->appendRow(new QStandardItem(folder, name));
    view->setModel(model);
    layout->addWidget(view);
    desktop.setGeometry(app.primaryScreen()->geometry());
    // The window type reaches the window manager only once the native window exists.
    (void)desktop.winId();
    desktop.setAttribute(Qt::WA_X11NetWmWindowTypeDesktop);
    desktop.show();
    QTimer::singleShot(0, [&] {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const QRect r = view->visualRect(index);
            const QPoint at = view->viewport()->mapToGlobal(r.topLeft());
            std::printf("%s %d %d %d %d\n", qPrintable(index.data().toString()), at.x(), at.y(), r.width(), r.height());
        }
        std::printf("pronto\n");
        std::fflush(stdout);
    });
    return app.exec();
}
