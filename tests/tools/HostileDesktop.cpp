// A desktop that a file manager would never draw, for the tests of a pet that must still quit: a
// desktop-type window over the whole screen, and on the accessibility bus a program of the same
// process whose desktop tree misbehaves, answered by hand (no toolkit accessibility):
//
//   mute  answers its first 30 questions, then none at all
//   slow  answers each question only after 0.9 s
//   loop  the desktop lists itself fifty times among its own children
//   huge  the desktop holds 300,000 items
//
// Below the desktop every element holds fifty more, without end. Prints "pronto" once it is on the
// bus and its window is shown, then "domanda N" for each of its first 200 questions.
//
//   tarbik_hostile_desktop MODE

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <unistd.h>

namespace {

const QString prefix = QStringLiteral("/org/a11y/atspi/accessible");
const QString root = prefix + QStringLiteral("/root");
const QString desk = prefix + QStringLiteral("/desk");

struct Child {
    QString service;
    QDBusObjectPath path;
};
QDBusArgument& operator<<(QDBusArgument& a, const Child& c) {
    a.beginStructure();
    a << c.service << c.path;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Child& c) {
    a.beginStructure();
    a >> c.service >> c.path;
    a.endStructure();
    return a;
}
struct Extents {
    int x = 0, y = 0, w = 0, h = 0;
};
QDBusArgument& operator<<(QDBusArgument& a, const Extents& e) {
    a.beginStructure();
    a << e.x << e.y << e.w << e.h;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Extents& e) {
    a.beginStructure();
    a >> e.x >> e.y >> e.w >> e.h;
    a.endStructure();
    return a;
}

}  // namespace

Q_DECLARE_METATYPE(Child)
Q_DECLARE_METATYPE(Extents)

namespace {

class Tree final : public QDBusVirtualObject {
public:
    Tree(QString mode, QDBusConnection bus, int width, int height)
        : mode_(std::move(mode)), bus_(std::move(bus)), width_(width), height_(height) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection&) override {
        ++asked_;
        if (asked_ <= 200) {
            std::printf("domanda %d\n", asked_);
            std::fflush(stdout);
        }
        if (mode_ == QLatin1String("mute") && asked_ > 30) return true;
        QDBusMessage reply = answer(m);
        if (mode_ == QLatin1String("slow")) {
            QTimer::singleShot(900, [bus = bus_, reply] { bus.send(reply); });
        } else {
            bus_.send(reply);
        }
        return true;
    }

private:
    QList<Child> children(const QString& path) const {
        QList<Child> out;
        const QString me = bus_.baseService();
        auto add = [&](const QString& p) { out.push_back({me, QDBusObjectPath(p)}); };
        if (path == root) {
            add(desk);
        } else if (path == desk && mode_ == QLatin1String("loop")) {
            for (int i = 0; i < 50; ++i) add(desk);
        } else if (path == desk && mode_ == QLatin1String("huge")) {
            for (int i = 0; i < 300000; ++i) add(desk + QStringLiteral("/%1").arg(i));
        } else {
            for (int i = 0; i < 50; ++i) add(path + QStringLiteral("/%1").arg(i));
        }
        return out;
    }

    QDBusMessage answer(const QDBusMessage& m) const {
        const QString method = m.member();
        if (method == QLatin1String("GetChildren"))
            return m.createReply(QVariant::fromValue(children(m.path())));
        if (method == QLatin1String("GetRole")) {
            // The application, the desktop frame, then fillers.
            const uint role = m.path() == root ? 75 : m.path() == desk ? 14 : 20;
            return m.createReply(QVariant::fromValue(role));
        }
        if (method == QLatin1String("GetExtents")) {
            const Extents e = m.path() == desk ? Extents{0, 0, width_, height_} : Extents{10, 10, 20, 20};
            return m.createReply(QVariant::fromValue(e));
        }
        if (method == QLatin1String("GetInterfaces"))
            return m.createReply(QStringList{QStringLiteral("org.a11y.atspi.Accessible"),
                                             QStringLiteral("org.a11y.atspi.Component")});
        return m.createErrorReply(QDBusError::UnknownMethod, method);
    }

    QString mode_;
    QDBusConnection bus_;
    int width_, height_;
    int asked_ = 0;
};

QString a11yAddress() {
    const QByteArray env = qgetenv("AT_SPI_BUS_ADDRESS");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    return reply.arguments().value(0).toString();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString mode = app.arguments().value(1);
    if (!QStringList{"mute", "slow", "loop", "huge"}.contains(mode)) {
        std::fprintf(stderr, "uso: tarbik_hostile_desktop mute|slow|loop|huge\n");
        return 2;
    }
    qDBusRegisterMetaType<Child>();
    qDBusRegisterMetaType<QList<Child>>();
    qDBusRegisterMetaType<Extents>();

    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const int screen = DefaultScreen(d);
    const int width = DisplayWidth(d, screen), height = DisplayHeight(d, screen);
    const Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, width, height, 0, 0, 0x303030);
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom desktop = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    XChangeProperty(d, w, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&desktop), 1);
    const long pid = getpid();
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XStoreName(d, w, "Scrivania ostile");
    XMapWindow(d, w);
    XFlush(d);

    QDBusConnection bus = QDBusConnection::connectToBus(a11yAddress(), QStringLiteral("hostile"));
    if (!bus.isConnected()) return 1;
    Tree tree(mode, bus, width, height);
    if (!bus.registerVirtualObject(prefix, &tree, QDBusConnection::SubPath)) return 1;
    // The registry lists a program once it has embedded its root.
    QDBusMessage embed = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"), root,
                                                        QStringLiteral("org.a11y.atspi.Socket"), QStringLiteral("Embed"));
    embed.setArguments({QVariant::fromValue(Child{bus.baseService(), QDBusObjectPath(root)})});
    const QDBusMessage embedded = bus.call(embed, QDBus::Block, 5000);
    if (embedded.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "Embed: %s\n", qPrintable(embedded.errorMessage()));
        return 1;
    }
    std::printf("pronto\n");
    std::fflush(stdout);
    const int code = app.exec();
    XCloseDisplay(d);
    return code;
}
