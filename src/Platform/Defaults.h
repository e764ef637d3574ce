#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <nlohmann/json.hpp>

// The user defaults: a typed key-value store kept as one JSON object in
// $XDG_CONFIG_HOME/Tarbik/defaults.json. A missing key, or a value of the wrong type, gives the
// caller's default. Changes are written atomically a moment after they happen (several changes in a
// row make one write) and on flush() or destruction. Safe to read and write from any thread; the
// change signal is emitted on the thread that made the change.
class Defaults : public QObject {
    Q_OBJECT
public:
    explicit Defaults(QString filePath, QObject* parent = nullptr);
    ~Defaults() override;

    // The process-wide store at Paths::configDir()/defaults.json, created on first use.
    static Defaults& shared();
    // Every switch and setting as short values: tens of KB at most. A file beyond this is set aside
    // unread and the built-in defaults are used.
    static constexpr qint64 maxFileBytes = 2 * 1024 * 1024;
    // Replaces the process-wide store (tests point it at a temporary home). Not owned.
    static void setShared(Defaults* defaults);

    QString filePath() const { return path_; }

    bool contains(const QString& key) const;
    bool boolValue(const QString& key, bool fallback = false) const;
    int intValue(const QString& key, int fallback = 0) const;
    double doubleValue(const QString& key, double fallback = 0) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;
    QStringList stringList(const QString& key, const QStringList& fallback = {}) const;
    // The raw JSON value, or null when absent.
    nlohmann::json value(const QString& key) const;

    // Present and typed values only: for code that must tell "absent" from "false".
    std::optional<bool> optionalBool(const QString& key) const;
    std::optional<double> optionalDouble(const QString& key) const;
    std::optional<QString> optionalString(const QString& key) const;
    // A switch the simulation reads many times a second, by a key that is a string literal (kept by
    // its address): as boolValue, remembered until the next change.
    bool flag(const char* key, bool fallback) const;

    void setBool(const QString& key, bool v) { setValue(key, v); }
    void setInt(const QString& key, int v) { setValue(key, v); }
    void setDouble(const QString& key, double v) { setValue(key, v); }
    void setString(const QString& key, const QString& v) { setValue(key, v.toStdString()); }
    void setStringList(const QString& key, const QStringList& v);
    void setValue(const QString& key, nlohmann::json v);
    void remove(const QString& key);
    // Every key (a copy).
    QStringList keys() const;

    // Raised on every change; cheap to compare for code that caches values read from here.
    quint64 generation() const { return generation_.load(std::memory_order_relaxed); }

    // Writes now if anything changed since the last write, and returns once it is on disk.
    void flush();

signals:
    void changed(const QString& key);

private:
    void scheduleWrite();
    // Hands the write to the background writer when anything changed.
    void queueWrite();
    void load();
    // `read` applied to the stored value of `key` (nullptr when absent), under the lock.
    template <class Read>
    auto readScalar(const QString& key, Read read) const;

    QString path_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    bool dirty_ = false;
    bool loadFailed_ = false;
    std::atomic<quint64> generation_{0};
    QTimer writeTimer_;
    struct FlagReading {
        const char* key;
        bool fallback;
        bool value;
        quint64 generation;
    };
    mutable std::vector<FlagReading> flagReadings_;
};
