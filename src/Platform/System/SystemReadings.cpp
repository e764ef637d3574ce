/*
 * Reads processor ticks, memory, memory pressure, power supplies, uptime and load from the
 * kernel's text files under a given root folder. Each reader builds its path from that root, loads
 * the text through the small helpers and parses it afresh. No reading is kept between calls, so a
 * rate over time needs two calls and a subtraction by the caller. A file that is missing or lacks
 * the required values gives nothing rather than a made-up zero.
 */
#include "Platform/System/SystemReadings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Accepts the root with or without its final slash: "/" gives "/proc/stat" and "/tmp/x" gives
// "/tmp/x/proc/stat". The relative part must not begin with a slash.
QString readingsPath(const QString& root, const QString& rel) {
    QString r = root;
    if (!r.endsWith(QLatin1Char('/'))) r += QLatin1Char('/');
    return r + rel;
}

std::optional<QByteArray> readingsSlurp(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // /proc files report size 0: read until the end.
    QByteArray data = f.readAll();
    return data;
}

// A missing file and an empty one both give empty text here; callers that must tell them apart use
// the function above.
QString readingsLine(const QString& path) {
    auto data = readingsSlurp(path);
    if (!data) return {};
    return QString::fromUtf8(*data).trimmed();
}

// The whole trimmed text has to be a number: "85" with a newline gives 85, "85 %" gives nothing.
std::optional<qint64> readingsInt(const QString& path) {
    const QString s = readingsLine(path);
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 v = s.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

}  // namespace

namespace SystemReadings {

std::optional<CpuTicks> cpuTicks(const QString& root) {
    auto data = readingsSlurp(readingsPath(root, QStringLiteral("proc/stat")));
    if (!data) return std::nullopt;
    // Only the summary line is wanted: the file's other lines (one holds every interrupt count) are
    // not copied out.
    for (qsizetype start = 0; start < data->size();) {
        qsizetype end = data->indexOf('\n', start);
        if (end < 0) end = data->size();
        const QByteArrayView line(data->constData() + start, end - start);
        // Moved on before any continue, so a skipped line cannot be read again. After a last line
        // without a newline this passes the size and ends the loop.
        start = end + 1;
        // The space matters: it keeps out the per-core lines such as "cpu0".
        if (!line.startsWith("cpu ")) continue;
        // The kernel pads the label with two spaces; without simplified() the split would yield an
        // empty field and shift every column.
        const QList<QByteArray> f = line.toByteArray().simplified().split(' ');
        // cpu user nice system idle iowait irq softirq steal ...
        if (f.size() < 5) return std::nullopt;
        // Columns the kernel doesn't report stay 0. Those after the eighth are guest times,
        // already counted in user and nice.
        uint64_t v[8] = {};
        for (int i = 1; i < f.size() && i <= 8; ++i) {
            bool ok = false;
            v[i - 1] = f[i].toULongLong(&ok);
            if (!ok) return std::nullopt;
        }
        // With unsigned 32-bit subtraction, a count going from 4294967290 to 5 still gives a
        // difference of 11.
        CpuTicks t;
        // Truncation to 32 bits is harmless: differences are taken with wrap-around.
        t.user = uint32_t(v[0]);
        t.nice = uint32_t(v[1]);
        // Interrupt, soft interrupt and stolen time count as system, and waiting for disk counts
        // as idle: idle 100 and iowait 7 give 107.
        t.system = uint32_t(v[2] + v[5] + v[6] + v[7]);
        t.idle = uint32_t(v[3] + v[4]);
        return t;
    }
    return std::nullopt;
}

std::optional<Memory> memory(const QString& root) {
    auto data = readingsSlurp(readingsPath(root, QStringLiteral("proc/meminfo")));
    if (!data) return std::nullopt;
    // Kept optional so that an absent line differs from a reported 0. Total and available memory
    // are required, while missing swap lines count as no swap.
    std::optional<uint64_t> total, available, swapTotal, swapFree;
    // Read every few seconds for the pet's whole life: the four lines wanted are picked out in place.
    for (qsizetype start = 0; start < data->size();) {
        qsizetype end = data->indexOf('\n', start);
        if (end < 0) end = data->size();
        const QByteArrayView line(data->constData() + start, end - start);
        start = end + 1;
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) continue;
        const QByteArrayView key = line.first(colon);
        // Points at the variable this line fills. The key must match in full, so "SwapCached" is
        // passed over.
        std::optional<uint64_t>* slot = key == "MemTotal"       ? &total
                                        : key == "MemAvailable" ? &available
                                        : key == "SwapTotal"    ? &swapTotal
                                        : key == "SwapFree"     ? &swapFree
                                                                : nullptr;
        if (!slot) continue;
        // The kernel counts in kB: "MemTotal: 16000 kB" splits into "16000" and "kB" and is stored
        // as 16384000 bytes.
        const QList<QByteArray> rest = line.sliced(colon + 1).toByteArray().simplified().split(' ');
        bool ok = false;
        const uint64_t kb = rest.value(0).toULongLong(&ok);
        if (!ok) continue;
        *slot = kb * 1024;
    }
    if (!total || !available || *total == 0) return std::nullopt;
    Memory m;
    m.totalBytes = *total;
    // Capped at the total so that the subtraction for used memory cannot go below zero.
    m.availableBytes = std::min(*available, *total);
    m.usedBytes = *total - m.availableBytes;
    m.swapTotalBytes = swapTotal.value_or(0);
    m.swapFreeBytes = swapFree.value_or(0);
    return m;
}

// Returns 1, 2 or 4, from calm to worst. The avg10 figures are percentages over ten seconds:
// some=12.50 with full=3.00 gives 2, and full=10.00 gives 4 whatever "some" says.
std::optional<int> memoryPressureLevel(const QString& root) {
    auto data = readingsSlurp(readingsPath(root, QStringLiteral("proc/pressure/memory")));
    if (!data || data->isEmpty()) return std::nullopt;
    static const QRegularExpression re(QStringLiteral(R"(^(some|full)\s+avg10=([0-9.]+))"),
                                       QRegularExpression::MultilineOption);
    std::optional<double> some, full;
    auto it = re.globalMatch(QString::fromLatin1(*data));
    while (it.hasNext()) {
        const auto m = it.next();
        const double v = m.captured(2).toDouble();
        if (m.captured(1) == QLatin1String("some")) some = v;
        else full = v;
    }
    // The "some" line is required; a missing "full" line counts as 0.
    if (!some) return std::nullopt;
    // Tasks all stalled on memory for a tenth of the time is as bad as it gets on a desktop; some
    // tasks waiting a tenth of the time is the kernel's early warning.
    if (full.value_or(0) >= 10.0) return 4;
    if (*some >= 10.0) return 2;
    return 1;
}

// No power folder gives nothing, while an existing folder without supplies gives an empty list.
std::optional<std::vector<PowerSource>> powerSources(const QString& root) {
    QDir dir(readingsPath(root, QStringLiteral("sys/class/power_supply")));
    if (!dir.exists()) return std::nullopt;
    std::vector<PowerSource> out;
    bool mainsOnline = false;
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString base = dir.filePath(name) + QLatin1Char('/');
        const QString kernelType = readingsLine(base + QStringLiteral("type"));
        if (kernelType.isEmpty()) continue;
        PowerSource s;
        s.name = name;
        // The kernel marks the battery of a peripheral, such as a mouse, with the scope "Device".
        // Without that mark the battery is taken as the computer's own.
        const QString scope = readingsLine(base + QStringLiteral("scope"));
        if (kernelType == QLatin1String("Battery"))
            s.type = scope == QLatin1String("Device") ? QStringLiteral("Device") : QStringLiteral("InternalBattery");
        else if (kernelType == QLatin1String("Mains") || kernelType.startsWith(QLatin1String("USB")))
            s.type = QStringLiteral("Mains");
        else
            s.type = kernelType;
        if (s.type == QLatin1String("Mains")) {
            if (readingsInt(base + QStringLiteral("online")).value_or(0) == 1) {
                s.powerSourceState = QStringLiteral("AC Power");
                mainsOnline = true;
            }
        } else {
            // energy_* (µWh) or charge_* (µAh) keep the fraction; capacity is a whole percent.
            auto now = readingsInt(base + QStringLiteral("energy_now"));
            auto full = readingsInt(base + QStringLiteral("energy_full"));
            // Both values are replaced together, so an energy figure is never paired with a charge
            // figure.
            if (!now || !full) {
                now = readingsInt(base + QStringLiteral("charge_now"));
                full = readingsInt(base + QStringLiteral("charge_full"));
            }
            // Values too large for 32 bits fall through to the percentage, as does an incomplete
            // pair.
            if (now && full && *now <= INT32_MAX && *full <= INT32_MAX) {
                s.currentCapacity = int(*now);
                s.maxCapacity = int(*full);
            } else if (auto cap = readingsInt(base + QStringLiteral("capacity"))) {
                s.currentCapacity = int(*cap);
                s.maxCapacity = 100;
            }
            // An unreadable status leaves the charging field untouched. "Full" and "Not charging"
            // mean external power, yet not charging.
            const QString status = readingsLine(base + QStringLiteral("status"));
            if (!status.isEmpty()) s.isCharging = status == QLatin1String("Charging");
            if (status == QLatin1String("Charging") || status == QLatin1String("Full") ||
                status == QLatin1String("Not charging"))
                s.powerSourceState = QStringLiteral("AC Power");
            else if (status == QLatin1String("Discharging"))
                s.powerSourceState = QStringLiteral("Battery Power");
        }
        out.push_back(std::move(s));
    }
    // Done after the loop because a mains entry may sort after the battery. It overrides "Battery
    // Power" from a battery that discharges while plugged in; peripheral batteries keep their own
    // state.
    if (mainsOnline)
        for (auto& s : out)
            if (s.type == QLatin1String("InternalBattery")) s.powerSourceState = QStringLiteral("AC Power");
    return out;
}

std::optional<double> uptimeSeconds(const QString& root) {
    // Only the first number is the uptime: "350.25 1200.50" gives 350.25. A missing file gives
    // empty text, which fails the conversion.
    const QString s = readingsLine(readingsPath(root, QStringLiteral("proc/uptime")));
    bool ok = false;
    const double v = s.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    if (!ok || v < 0) return std::nullopt;
    return v;
}

std::optional<std::vector<double>> loadAverages(const QString& root) {
    // The first three fields are the averages over 1, 5 and 15 minutes; the rest are ignored. One
    // bad number among the three discards the whole result.
    const QStringList f = readingsLine(readingsPath(root, QStringLiteral("proc/loadavg"))).split(QLatin1Char(' '));
    if (f.size() < 3) return std::nullopt;
    std::vector<double> out;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        out.push_back(f[i].toDouble(&ok));
        if (!ok) return std::nullopt;
    }
    return out;
}

}  // namespace SystemReadings
