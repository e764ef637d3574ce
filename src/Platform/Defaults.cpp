#include "Platform/Defaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include "Model/JsonAdapters.h"
#include "Platform/BackgroundWriter.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"

TARBIK_DEFINE_LOG(lcDefaults, "defaults")

namespace {
Defaults* g_shared = nullptr;
constexpr int kWriteDelayMs = 400;
}  // namespace

Defaults::Defaults(QString filePath, QObject* parent) : QObject(parent), path_(std::move(filePath)) {
    writeTimer_.setSingleShot(true);
    writeTimer_.setInterval(kWriteDelayMs);
    connect(&writeTimer_, &QTimer::timeout, this, &Defaults::queueWrite);
    load();
}

Defaults::~Defaults() { flush(); }

Defaults& Defaults::shared() {
    if (!g_shared) {
        // Lives for the whole process; flushed at exit by the application.
        static Defaults* instance = new Defaults(Paths::configDir() + QStringLiteral("/defaults.json"));
        g_shared = instance;
    }
    return *g_shared;
}

void Defaults::setShared(Defaults* defaults) { g_shared = defaults; }

void Defaults::load() {
    // A file that exists but cannot be read is held by FileUtil as well: no write replaces it.
    const auto read = FileUtil::readDetailed(path_, maxFileBytes);
    if (!read.bytes) {
        // One set aside for its size is out of the way: the settings start afresh and may be saved.
        loadFailed_ = !read.missing && read.setAsideTo.isEmpty();
        return;
    }
    const auto& bytes = read.bytes;
    auto j = Json::parse(*bytes);
    if (j && j->is_object()) {
        values_ = std::move(*j);
        return;
    }
    // Keep the user's settings for them to inspect; start from the built-in defaults.
    const QString moved = FileUtil::moveAside(path_, QDateTime::currentSecsSinceEpoch());
    if (moved.isEmpty()) {
        FileUtil::hold(path_, QStringLiteral("contenuto non valido"));
        loadFailed_ = true;
        return;
    }
    qCWarning(lcDefaults).noquote() << "Defaults: defaults.json illeggibile, spostato in" << moved;
}

nlohmann::json Defaults::value(const QString& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key.toStdString());
    return it == values_.end() ? nlohmann::json() : *it;
}

template <class Read>
auto Defaults::readScalar(const QString& key, Read read) const {
    // Settings are read many times a frame: a short ASCII key is looked up as it stands, with no
    // copy of the key or of the value.
    char buf[64];
    const qsizetype n = key.size();
    bool ascii = n <= qsizetype(sizeof buf);
    for (qsizetype i = 0; ascii && i < n; ++i) {
        const char16_t c = key.at(i).unicode();
        if (c >= 0x80) ascii = false;
        else buf[i] = char(c);
    }
    std::lock_guard lock(mutex_);
    const auto& object = values_.get_ref<const nlohmann::json::object_t&>();
    const auto it = ascii ? object.find(std::string_view(buf, size_t(n))) : object.find(key.toStdString());
    return read(it == object.end() ? nullptr : &it->second);
}

bool Defaults::contains(const QString& key) const {
    return readScalar(key, [](const nlohmann::json* v) { return v != nullptr; });
}

std::optional<bool> Defaults::optionalBool(const QString& key) const {
    return readScalar(key, [](const nlohmann::json* v) -> std::optional<bool> {
        if (v && v->is_boolean()) return v->get<bool>();
        return std::nullopt;
    });
}

std::optional<double> Defaults::optionalDouble(const QString& key) const {
    return readScalar(key, [](const nlohmann::json* v) -> std::optional<double> {
        if (v && v->is_number()) return v->get<double>();
        return std::nullopt;
    });
}

std::optional<QString> Defaults::optionalString(const QString& key) const {
    return readScalar(key, [](const nlohmann::json* v) -> std::optional<QString> {
        if (v && v->is_string()) return QString::fromStdString(v->get_ref<const std::string&>());
        return std::nullopt;
    });
}

bool Defaults::boolValue(const QString& key, bool fallback) const {
    return optionalBool(key).value_or(fallback);
}

bool Defaults::flag(const char* key, bool fallback) const {
    // The generation is taken before the value: a change that lands in between leaves a reading
    // already out of date, read again next time.
    const quint64 generation = generation_.load(std::memory_order_acquire);
    {
        std::lock_guard lock(mutex_);
        for (const FlagReading& r : flagReadings_)
            if (r.key == key && r.fallback == fallback && r.generation == generation) return r.value;
    }
    const bool value = boolValue(QString::fromLatin1(key), fallback);
    std::lock_guard lock(mutex_);
    for (FlagReading& r : flagReadings_)
        if (r.key == key && r.fallback == fallback) {
            r.value = value;
            r.generation = generation;
            return value;
        }
    // A handful of switches in practice; the bound only guards against keys built at run time.
    if (flagReadings_.size() >= 64) flagReadings_.clear();
    flagReadings_.push_back({key, fallback, value, generation});
    return value;
}

int Defaults::intValue(const QString& key, int fallback) const {
    return readScalar(key, [fallback](const nlohmann::json* v) {
        if (!v) return fallback;
        if (v->is_number_integer()) return int(v->get<long long>());
        if (v->is_number_float()) {
            const double d = v->get<double>();
            if (std::isfinite(d) && std::abs(d) < 2e9) return int(d);
        }
        return fallback;
    });
}

double Defaults::doubleValue(const QString& key, double fallback) const {
    return optionalDouble(key).value_or(fallback);
}

QString Defaults::stringValue(const QString& key, const QString& fallback) const {
    return optionalString(key).value_or(fallback);
}

QStringList Defaults::stringList(const QString& key, const QStringList& fallback) const {
    const auto v = value(key);
    if (!v.is_array()) return fallback;
    QStringList out;
    for (const auto& e : v) {
        if (!e.is_string()) return fallback;
        out << QString::fromStdString(e.get<std::string>());
    }
    return out;
}

void Defaults::setStringList(const QString& key, const QStringList& v) {
    nlohmann::json arr = nlohmann::json::array();
    for (const QString& s : v) arr.push_back(s.toStdString());
    setValue(key, std::move(arr));
}

void Defaults::setValue(const QString& key, nlohmann::json v) {
    {
        std::lock_guard lock(mutex_);
        auto& slot = values_[key.toStdString()];
        if (slot == v) return;
        slot = std::move(v);
        dirty_ = true;
    }
    generation_.fetch_add(1, std::memory_order_release);
    scheduleWrite();
    emit changed(key);
}

void Defaults::remove(const QString& key) {
    {
        std::lock_guard lock(mutex_);
        if (values_.erase(key.toStdString()) == 0) return;
        dirty_ = true;
    }
    generation_.fetch_add(1, std::memory_order_release);
    scheduleWrite();
    emit changed(key);
}

QStringList Defaults::keys() const {
    std::lock_guard lock(mutex_);
    QStringList out;
    for (auto it = values_.begin(); it != values_.end(); ++it) out << QString::fromStdString(it.key());
    return out;
}

void Defaults::scheduleWrite() {
    if (QThread::currentThread() == thread()) {
        writeTimer_.start();
    } else {
        QMetaObject::invokeMethod(this, [this] { writeTimer_.start(); }, Qt::QueuedConnection);
    }
}

void Defaults::flush() {
    queueWrite();
    BackgroundWriter::waitFor(path_);
}

void Defaults::queueWrite() {
    QByteArray bytes;
    {
        std::lock_guard lock(mutex_);
        // A file we could not read, or could not move aside, is never overwritten.
        if (!dirty_ || loadFailed_) return;
        bytes = QByteArray::fromStdString(values_.dump(2));
        dirty_ = false;
    }
    // Off the frame's thread; flush() and the destructor wait for it.
    BackgroundWriter::write(path_, [this, bytes] {
        if (!FileUtil::writeAtomically(path_, bytes)) {
            std::lock_guard lock(mutex_);
            dirty_ = true;
        }
    });
}
