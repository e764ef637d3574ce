/*
 * Reads, writes and deletes keychain entries through QtKeychain, each operation gated by a D-Bus
 * check. read, write and remove call preflight first and hand a job to runJob only on success.
 * Both steps run on one shared thread and answer through a promise while the caller blocks on its
 * future. Each step has its own time-out, so one operation can wait up to about twice timeoutMs_.
 * The promise is shared, so an answer that arrives after the caller has given up still has a valid
 * place to go.
 */
#include "Storage/SecretServiceBackend.h"

#include <atomic>
#include <future>
#include <memory>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringDecoder>
#include <QThread>
#include <qt6keychain/keychain.h>

namespace {

const QString secretsService = QStringLiteral("org.freedesktop.secrets");
const QString secretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
constexpr int dbusTimeoutMs = 2000;

// QtKeychain runs its jobs through an event loop; they all run on this one thread, so a caller on
// any thread (the main thread included) just waits for the answer, with a time-out, and never
// spins an event loop of its own. Stopped when the application object goes away.
class KeychainThread {
public:
    static KeychainThread* instance() {
        static std::once_flag once;
        static KeychainThread* thread = nullptr;
        // Tested before call_once, so a call made before the application object exists returns
        // null without using up the single creation.
        if (!QCoreApplication::instance()) return nullptr;
        std::call_once(once, [] {
            thread = new KeychainThread;
            // Runs when the application object is destroyed. The KeychainThread itself is not
            // deleted, so stopped_ can still be read afterwards.
            qAddPostRoutine([] { thread->stop(); });
        });
        return thread->stopped_ ? nullptr : thread;
    }

    QObject* context() { return context_; }

private:
    KeychainThread() {
        thread_.setObjectName(QStringLiteral("Keychain"));
        // Has no parent, because moveToThread refuses an object that has one. Work invoked on it
        // is queued to the event loop of thread_.
        context_ = new QObject;
        context_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
        thread_.start();
    }
    void stop() {
        // Set before the loop is told to quit, so later callers get null instead of queueing work
        // that would never run.
        stopped_ = true;
        thread_.quit();
        // A keychain stuck in a call is left behind rather than holding up the exit.
        thread_.wait(2000);
    }

    QThread thread_;
    QObject* context_ = nullptr;
    std::atomic<bool> stopped_{false};
};

struct JobOutcome {
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Runs `makeJob` on the keychain thread and waits for its outcome; nothing on time-out.
template <class MakeJob>
std::optional<JobOutcome> runJob(MakeJob makeJob, int timeoutMs) {
    KeychainThread* thread = KeychainThread::instance();
    if (!thread) return std::nullopt;
    auto promise = std::make_shared<std::promise<JobOutcome>>();
    auto future = promise->get_future();
    // Captures copies only: after a time-out the caller's frame is gone while this may still be
    // waiting to run.
    QMetaObject::invokeMethod(thread->context(), [promise, makeJob] {
        QKeychain::Job* job = makeJob();
        job->setAutoDelete(true);
        // With the fallback on, QtKeychain may store the value unencrypted when no keychain is
        // found; off, the job fails instead.
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job* j) {
            JobOutcome out;
            out.error = j->error();
            // Only a read job brings data back; for the others the cast gives null and data stays
            // empty.
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j)) out.data = read->binaryData();
            promise->set_value(std::move(out));
        });
        job->start();
    });
    // Giving up does not cancel the job: a write reported as failed here may still complete later.
    if (future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) return std::nullopt;
    return future.get();
}

// A call that fails or times out comes back as an error message, so preflight tests the reply type
// before it reads any argument.
QDBusMessage call(const QDBusConnection& bus, const QString& path, const QString& iface, const QString& method,
                  const QVariantList& args) {
    QDBusMessage msg = QDBusMessage::createMethodCall(secretsService, path, iface, method);
    msg.setArguments(args);
    msg.setAutoStartService(false);  // starting a keyring daemon may lead to a "create keyring" prompt
    return bus.call(msg, QDBus::Block, dbusTimeoutMs);
}

}  // namespace

SecretServiceBackend::SecretServiceBackend(QString service, int timeoutMs)
    : service_(std::move(service)), timeoutMs_(timeoutMs) {}

int32_t SecretServiceBackend::preflight() const {
    if (!QCoreApplication::instance()) return notAvailable;
    // The checks run on the keychain thread, like the jobs, bounded by the same time-out.
    KeychainThread* thread = KeychainThread::instance();
    if (!thread) return notAvailable;
    auto promise = std::make_shared<std::promise<int32_t>>();
    auto future = promise->get_future();
    // Copied so that the lambda does not touch the backend object, which may be gone if the wait
    // timed out.
    const QString service = service_;
    QMetaObject::invokeMethod(thread->context(), [promise, service] {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface()) return promise->set_value(notAvailable);
        // Asks the bus whether the name has an owner, which does not start the service.
        const auto registered = bus.interface()->isServiceRegistered(secretsService);
        if (!registered.isValid() || !registered.value()) return promise->set_value(notAvailable);

        // Writing goes to the default collection: it must exist and be unlocked.
        const QDBusMessage alias = call(bus, secretsPath, serviceInterface, QStringLiteral("ReadAlias"),
                                        {QStringLiteral("default")});
        if (alias.type() != QDBusMessage::ReplyMessage || alias.arguments().isEmpty())
            return promise->set_value(notAvailable);
        const QString collection = alias.arguments().constFirst().value<QDBusObjectPath>().path();
        // The service answers "/" when no collection carries the alias; a write would then need a
        // prompt to create one.
        if (collection.isEmpty() || collection == QLatin1String("/"))
            return promise->set_value(interactionNotAllowed);
        const QDBusMessage locked = call(bus, collection, QStringLiteral("org.freedesktop.DBus.Properties"),
                                         QStringLiteral("Get"), {collectionInterface, QStringLiteral("Locked")});
        if (locked.type() != QDBusMessage::ReplyMessage || locked.arguments().isEmpty())
            return promise->set_value(notAvailable);
        // Properties.Get wraps its result in a D-Bus variant, which has to be unwrapped before the
        // boolean can be read.
        if (locked.arguments().constFirst().value<QDBusVariant>().variant().toBool())
            return promise->set_value(interactionNotAllowed);

        // Reading an item of a locked collection would ask to unlock it.
        static std::once_flag metaTypes;
        // QtDBus can marshal the attribute map only once its type is registered.
        std::call_once(metaTypes, [] { qDBusRegisterMetaType<QMap<QString, QString>>(); });
        QMap<QString, QString> attributes;
        attributes.insert(QStringLiteral("server"), service);
        const QDBusMessage found = call(bus, secretsPath, serviceInterface, QStringLiteral("SearchItems"),
                                        {QVariant::fromValue(attributes)});
        if (found.type() != QDBusMessage::ReplyMessage || found.arguments().size() < 2)
            return promise->set_value(notAvailable);
        // The reply holds two lists, unlocked items first and locked ones second. The search names
        // the service but no account, so a locked item of another account also refuses the call.
        // No match at all counts as success, which lets a first write through.
        const auto lockedItems = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(1));
        promise->set_value(lockedItems.isEmpty() ? success : interactionNotAllowed);
    });
    if (future.wait_for(std::chrono::milliseconds(timeoutMs_)) != std::future_status::ready) return notAvailable;
    return future.get();
}

CredentialBackend::ReadResult SecretServiceBackend::read(const QString& account) {
    if (const int32_t refused = preflight(); refused != success) return {refused, std::nullopt};
    const QString service = service_;
    const auto outcome = runJob(
        [service, account] {
            auto* job = new QKeychain::ReadPasswordJob(service);
            job->setKey(account);
            return job;
        },
        timeoutMs_);
    if (!outcome) return {notAvailable, std::nullopt};
    switch (outcome->error) {
    case QKeychain::NoError: {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(outcome->data);
        // Valid only after text has been built, since the decoding happens on conversion to
        // QString. An entry that is not UTF-8 is reported as success without a value, which keeps
        // it distinct from itemNotFound.
        if (utf8.hasError()) return {success, std::nullopt};
        return {success, text};
    }
    case QKeychain::EntryNotFound: return {itemNotFound, std::nullopt};
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser: return {authFailed, std::nullopt};
    default: return {notAvailable, std::nullopt};
    }
}

bool SecretServiceBackend::write(const QString& account, const QString& value) {
    if (preflight() != success) return false;
    const QString service = service_;
    const QByteArray data = value.toUtf8();
    const auto outcome = runJob(
        [service, account, data] {
            auto* job = new QKeychain::WritePasswordJob(service);
            job->setKey(account);
            job->setTextData(QString::fromUtf8(data));
            return job;
        },
        timeoutMs_);
    return outcome && outcome->error == QKeychain::NoError;
}

bool SecretServiceBackend::remove(const QString& account) {
    if (preflight() != success) return false;
    const QString service = service_;
    const auto outcome = runJob(
        [service, account] {
            auto* job = new QKeychain::DeletePasswordJob(service);
            job->setKey(account);
            return job;
        },
        timeoutMs_);
    // An entry that was not there counts as removed, so repeating a removal also returns true.
    return outcome && (outcome->error == QKeychain::NoError || outcome->error == QKeychain::EntryNotFound);
}
