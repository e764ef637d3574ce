/*
 * Turns an action string into a queued call through Qt's meta-object system: the string is parsed
 * into a name and a shape, matched against the target's methods, and its value converted to the
 * parameter's type.
 */
#include "UI/Windows/Settings/SettingsAction.h"

#include <QMetaMethod>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcSettingsAction, "SettingsAction")

namespace SettingsActionDetail {

struct Parsed {
    QByteArray name;
    bool takesValue = false;
};

Parsed parse(const QByteArray& action) {
    Parsed p;
    // "pick:" gives the name "pick" with a value; "pick" gives the same name without one.
    p.takesValue = action.endsWith(':');
    p.name = p.takesValue ? action.left(action.size() - 1) : action;
    return p;
}

// The handler of that name taking one value (any type a QVariant converts to) or none.
int findMethod(const QMetaObject& meta, const Parsed& p) {
    // Inherited methods come first in the index order, so a base class's match wins over a
    // subclass's.
    for (int i = 0; i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        // Signals are passed over, even when name and parameter count match.
        if (m.methodType() != QMetaMethod::Slot && m.methodType() != QMetaMethod::Method) continue;
        if (m.name() != p.name) continue;
        if (m.parameterCount() == (p.takesValue ? 1 : 0)) return i;
    }
    return -1;
}

}  // namespace SettingsActionDetail

namespace SettingsAction {

bool reachable(const QMetaObject& meta, const QByteArray& action) {
    return SettingsActionDetail::findMethod(meta, SettingsActionDetail::parse(action)) >= 0;
}

bool send(QObject* target, const QByteArray& action, const QVariant& value) {
    if (!target) return false;
    const auto parsed = SettingsActionDetail::parse(action);
    const int index = SettingsActionDetail::findMethod(*target->metaObject(), parsed);
    if (index < 0) {
        qCWarning(lcSettingsAction).noquote() << "SettingsAction: no handler for" << action;
        return false;
    }
    const QMetaMethod m = target->metaObject()->method(index);
    if (!parsed.takesValue) return m.invoke(target, Qt::QueuedConnection);
    const QMetaType type = m.parameterMetaType(0);
    // A QVariant parameter needs the variant itself; constData() below points at the value held
    // inside.
    if (type.id() == QMetaType::QVariant) return m.invoke(target, Qt::QueuedConnection, Q_ARG(QVariant, value));
    QVariant converted = value;
    // Text "12" converts for an int parameter, "abc" fails.
    if (!converted.convert(type)) {
        qCWarning(lcSettingsAction).noquote() << "SettingsAction: unusable value for" << action;
        return false;
    }
    // Queuing copies the argument, so the local may die on return; true means queued, not yet run.
    return m.invoke(target, Qt::QueuedConnection, QGenericArgument(type.name(), converted.constData()));
}

}  // namespace SettingsAction
