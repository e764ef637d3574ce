#include "Services/Calendar/ICalendarFiles.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include <QBuffer>
#include <QTimeZone>

#include "Platform/LibIcal.h"

namespace {

// Called only once an entry point has found the library.
const LibIcal& ical() { return *LibIcal::get(); }

struct IcalComponentFree {
    void operator()(icalcomponent* c) const { ical().icalcomponent_free(c); }
};
using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentFree>;

// A pathological rule (every second for years) must not stall the frame that asked.
constexpr int kMaxOccurrencesWalked = 20000;
constexpr qint64 kIcalZoneSlack = 15 * 3600;

QString icalTzidOf(icalcomponent* event, icalproperty_kind kind) {
    icalproperty* prop = ical().icalcomponent_get_first_property(event, kind);
    if (!prop) return {};
    icalparameter* param = ical().icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    if (!param) return {};
    const char* tzid = ical().icalparameter_get_tzid(param);
    return tzid ? QString::fromUtf8(tzid) : QString();
}

// Instants for libical times, through zone objects kept for the whole read. Qt's own local-time
// conversions ask the C library, which looks at /etc/localtime on disk at every call: over a large
// export that was most of the reading time. Dates are local midnights, UTC stays UTC, a zone the
// file defines is applied by libical, a bare TZID by the system's zone data, and floating times are
// local.
class IcalClock {
public:
    IcalClock() : local_(QTimeZone::systemTimeZone()) {}

    std::optional<qint64> instant(const icaltimetype& t, const QString& tzid) {
        if (ical().icaltime_is_null_time(t) || !ical().icaltime_is_valid_time(t)) return std::nullopt;
        const QDate date(t.year, t.month, t.day);
        if (!date.isValid()) return std::nullopt;
        if (t.is_date) return wall(date, QTime(0, 0), local_);
        const QTime time(t.hour, t.minute, t.second);
        if (!time.isValid()) return std::nullopt;
        if (ical().icaltime_is_utc(t)) return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
        if (t.zone) return qint64(ical().icaltime_as_timet_with_zone(t, t.zone));
        if (!tzid.isEmpty()) {
            const QTimeZone& zone = named(tzid);
            if (zone.isValid()) return wall(date, time, zone);
        }
        return wall(date, time, local_);
    }

    // Local midnight starting `date`.
    std::optional<qint64> midnight(const QDate& date) { return wall(date, QTime(0, 0), local_); }

private:
    static std::optional<qint64> wall(const QDate& date, const QTime& time, const QTimeZone& zone) {
        // Without the system's zone data, the C library's local time.
        const QDateTime at = zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time, Qt::LocalTime);
        if (!at.isValid()) return std::nullopt;
        return at.toSecsSinceEpoch();
    }

    const QTimeZone& named(const QString& tzid) {
        auto it = named_.find(tzid);
        if (it == named_.end()) {
            QByteArray id = tzid.toUtf8();
            if (!QTimeZone::isTimeZoneIdAvailable(id)) id = QTimeZone::windowsIdToDefaultIanaId(id);
            it = named_.emplace(tzid, QTimeZone(id)).first;
        }
        return it->second;
    }

    QTimeZone local_;
    std::map<QString, QTimeZone> named_;
};

bool icalOverlaps(qint64 start, qint64 end, qint64 from, qint64 to) {
    if (start > to) return false;
    if (end > start) return end > from;
    return start >= from;
}

QDate icalDayOf(const icaltimetype& t) { return QDate(t.year, t.month, t.day); }

QString icalUtcStamp(qint64 t) { return QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODate); }

struct IcalMaster {
    icalcomponent* event;
    QString uid;
    QString startTzid;
    icaltimetype dtstart;
    std::optional<qint64> start;
    qint64 lengthSecs = 0;  // timed events
    qint64 lengthDays = 0;  // all-day events
    bool allDay = false;
    std::optional<QString> title;
};

IcalMaster icalMasterOf(icalcomponent* event, IcalClock& clock) {
    IcalMaster m{event, {}, {}, ical().icalcomponent_get_dtstart(event), {}, 0, 0, false, std::nullopt};
    const char* uid = ical().icalcomponent_get_uid(event);
    m.uid = uid ? QString::fromUtf8(uid) : QString();
    m.startTzid = icalTzidOf(event, ICAL_DTSTART_PROPERTY);
    m.start = clock.instant(m.dtstart, m.startTzid);
    m.allDay = m.dtstart.is_date != 0;
    // A title is shown in bubbles and prompts: a sane length is kept.
    if (const char* summary = ical().icalcomponent_get_summary(event)) m.title = QString::fromUtf8(summary).left(300);
    const icaltimetype dtend = ical().icalcomponent_get_dtend(event);
    if (m.allDay) {
        m.lengthDays = 1;
        if (!ical().icaltime_is_null_time(dtend) && dtend.is_date) {
            const qint64 days = QDate(m.dtstart.year, m.dtstart.month, m.dtstart.day)
                                    .daysTo(QDate(dtend.year, dtend.month, dtend.day));
            if (days > 0) m.lengthDays = days;
        }
    } else if (!ical().icaltime_is_null_time(dtend)) {
        QString endTzid = icalTzidOf(event, ICAL_DTEND_PROPERTY);
        if (endTzid.isEmpty()) endTzid = m.startTzid;
        const std::optional<qint64> end = clock.instant(dtend, endTzid);
        if (end && m.start) m.lengthSecs = std::max<qint64>(0, *end - *m.start);
    }
    return m;
}

bool icalCancelled(icalcomponent* event) { return ical().icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED; }

// Longest physical line and event taken in: folded lines are 75 octets, and an event with an inline
// attachment stays far below these.
constexpr qint64 kIcalMaxLineBytes = 1024 * 1024;
constexpr qsizetype kIcalMaxEventBytes = 4 * 1024 * 1024;
constexpr qsizetype kIcalMaxZonesBytes = 1024 * 1024;

// Where a file's text comes from: the device, what is left of the bytes it may give, and the flag
// that cuts a read short. Both limits are looked at inside a line as well, for a device that never
// gives a newline nor an end.
struct IcalInput {
    QIODevice& in;
    qint64 left;
    const std::atomic<bool>* stop;
    QByteArray buffer = QByteArray(64 * 1024, Qt::Uninitialized);
};

enum class IcalLine { line, end, cutShort };

// One physical line into `line`, reusing the input's buffer. A line over the longest taken in is
// read to its end but kept only in part, and `cut` says so. `cutShort` once the input gave more
// than its cap or the stop flag was set.
IcalLine readIcalLine(IcalInput& src, QByteArray& line, bool& cut) {
    line.resize(0);  // keeps its memory for the next line
    cut = false;
    for (;;) {
        if (src.stop && src.stop->load(std::memory_order_relaxed)) return IcalLine::cutShort;
        // readLine() takes one byte for its terminator; asking for one byte past the cap tells a
        // file of exactly the cap from a longer one.
        const qint64 chunk = src.buffer.size();
        const qint64 want = src.left < chunk ? std::min<qint64>(chunk, src.left + 2) : chunk;
        const qint64 n = src.in.readLine(src.buffer.data(), want);
        if (n <= 0) return line.isEmpty() ? IcalLine::end : IcalLine::line;
        if (n > src.left) return IcalLine::cutShort;
        src.left -= n;
        if (line.size() + n <= kIcalMaxLineBytes) line.append(src.buffer.constData(), n);
        else cut = true;
        if (src.buffer[n - 1] == '\n' || src.in.atEnd()) return IcalLine::line;
    }
}

// Takes the events of one file one by one: each is parsed alone inside a calendar holding only the
// file's time zones (so a TZID resolves as it would in the whole file), its occurrences in the range
// are kept, and the component is freed before the next one is read.
class IcalReader {
public:
    IcalReader(const QDateTime& from, const QDateTime& to, QString calendarTitle, size_t maxEvents)
        : from_(from.toSecsSinceEpoch()), to_(to.toSecsSinceEpoch()), fromDate_(from.date()), toDate_(to.date()),
          title_(std::move(calendarTitle)), max_(maxEvents) {}

    bool complete = true;

    void addZone(const QByteArray& text) {
        if (zones_.size() + text.size() > kIcalMaxZonesBytes) return;
        zones_ += text;
        root_.reset();
    }

    void addEvent(const QByteArray& text) {
        if (plainlyOutside(text)) return;
        if (!root_) {
            const QByteArray cal = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + zones_ + "END:VCALENDAR\r\n";
            root_.reset(ical().icalparser_parse_string(cal.constData()));
            if (!root_) root_.reset(ical().icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        }
        icalcomponent* event = ical().icalparser_parse_string(text.constData());
        if (!event) {
            complete = false;
            return;
        }
        if (ical().icalcomponent_isa(event) != ICAL_VEVENT_COMPONENT) {
            ical().icalcomponent_free(event);
            complete = false;
            return;
        }
        ical().icalcomponent_add_component(root_.get(), event);
        take(event);
        ical().icalcomponent_remove_component(root_.get(), event);
        ical().icalcomponent_free(event);
    }

    ICalendarFiles::FileEvents finish() {
        // Occurrences moved or cancelled one by one replace the rule's own.
        std::erase_if(kept_, [&](const Occurrence& o) { return o.fromRule && overridden_.count({o.uid, o.start}); });
        trim();
        ICalendarFiles::FileEvents out;
        out.complete = complete;
        if (keptBefore_) out.keptBefore = QDateTime::fromSecsSinceEpoch(*keptBefore_, Qt::LocalTime);
        out.events.reserve(kept_.size());
        // Only what is handed out is made a local date and time.
        for (const Occurrence& o : kept_) {
            CalendarEvent e;
            e.identifier = o.identifier;
            e.title = o.title;
            e.isAllDay = o.allDay;
            if (o.allDay) {
                e.startDate = QDateTime(o.day, QTime(0, 0), Qt::LocalTime);
                e.endDate = QDateTime(o.day.addDays(o.lengthDays), QTime(0, 0), Qt::LocalTime);
            } else {
                e.startDate = QDateTime::fromSecsSinceEpoch(o.start, Qt::LocalTime);
                e.endDate = QDateTime::fromSecsSinceEpoch(o.end, Qt::LocalTime);
            }
            e.calendarTitle = title_;
            out.events.push_back(std::move(e));
        }
        return out;
    }

private:
    // A one-off event days away from the range is passed over without parsing (most of a large
    // export): its start and end dates are read from the text, with two days' slack for any zone.
    // Whatever is not plain (a rule, an override, a duration, an odd line) is parsed.
    bool plainlyOutside(const QByteArray& text) const {
        if (!fromDate_.isValid() || !toDate_.isValid()) return false;
        QDate start, end;
        qsizetype at = 0;
        while (at < text.size()) {
            qsizetype eol = text.indexOf('\n', at);
            if (eol < 0) eol = text.size();
            const QByteArrayView line(text.constData() + at, eol - at);
            at = eol + 1;
            const auto is = [&line](const char* name) {
                const qsizetype n = qsizetype(qstrlen(name));
                return line.size() > n && qstrnicmp(line.data(), name, n) == 0 && (line[n] == ':' || line[n] == ';');
            };
            const auto dateOf = [&line] {
                const qsizetype colon = line.lastIndexOf(':');
                if (colon < 0 || line.size() < colon + 9) return QDate();
                // yyyyMMdd, read digit by digit: a parser with a format costs more than the event.
                int parts[3] = {0, 0, 0};
                const int widths[3] = {4, 2, 2};
                const char* at = line.data() + colon + 1;
                for (int p = 0; p < 3; ++p)
                    for (int i = 0; i < widths[p]; ++i, ++at) {
                        if (*at < '0' || *at > '9') return QDate();
                        parts[p] = parts[p] * 10 + (*at - '0');
                    }
                return QDate(parts[0], parts[1], parts[2]);
            };
            if (is("RRULE") || is("RDATE") || is("RECURRENCE-ID") || is("DURATION")) return false;
            if (is("DTSTART")) {
                start = dateOf();
                if (!start.isValid()) return false;
            } else if (is("DTEND")) {
                end = dateOf();
                if (!end.isValid()) return false;
            }
        }
        if (!start.isValid()) return false;
        if (start > toDate_.addDays(2)) return true;
        return (end.isValid() ? std::max(start, end) : start) < fromDate_.addDays(-2);
    }

    // One occurrence as instants; made a CalendarEvent only if it is among those kept.
    struct Occurrence {
        qint64 start = 0, end = 0;
        QDate day;  // all-day events: the first day, and how many
        qint64 lengthDays = 0;
        bool allDay = false;
        bool fromRule = false;
        QString uid, identifier;
        std::optional<QString> title;
    };

    void keep(const IcalMaster& m, qint64 start, const QDate& day, QString identifier, bool fromRule) {
        Occurrence o;
        o.start = start;
        o.allDay = m.allDay;
        if (m.allDay) {
            o.day = day;
            o.lengthDays = m.lengthDays;
            const auto end = clock_.midnight(day.addDays(m.lengthDays));
            o.end = end ? *end : start + m.lengthDays * 86400;
        } else {
            o.end = start + m.lengthSecs;
        }
        if (!icalOverlaps(o.start, o.end, from_, to_)) return;
        if (keptBefore_ && o.start >= *keptBefore_) return;
        o.fromRule = fromRule;
        o.uid = m.uid;
        o.identifier = std::move(identifier);
        o.title = m.title;
        kept_.push_back(std::move(o));
        if (kept_.size() >= 2 * max_) trim();
    }

    // Only the earliest `max_` stay; the start of the first one dropped bounds what is known.
    void trim() {
        std::stable_sort(kept_.begin(), kept_.end(),
                         [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
        if (kept_.size() <= max_) return;
        const qint64 cut = kept_[max_].start;
        keptBefore_ = keptBefore_ ? std::min(*keptBefore_, cut) : cut;
        while (!kept_.empty() && kept_.back().start >= *keptBefore_) kept_.pop_back();
    }

    void take(icalcomponent* c) {
        const icaltimetype rid = ical().icalcomponent_get_recurrenceid(c);
        const bool isOverride = !ical().icaltime_is_null_time(rid);
        if (isOverride) {
            const char* uid = ical().icalcomponent_get_uid(c);
            if (const auto at = clock_.instant(rid, icalTzidOf(c, ICAL_RECURRENCEID_PROPERTY)))
                overridden_.insert({uid ? QString::fromUtf8(uid) : QString(), *at});
        }
        if (icalCancelled(c)) return;
        const IcalMaster m = icalMasterOf(c, clock_);
        if (!m.start) return;
        icalproperty* rruleProp = ical().icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
        if (!rruleProp || isOverride) {
            keep(m, *m.start, icalDayOf(m.dtstart), isOverride ? m.uid + QLatin1Char('@') + icalUtcStamp(*m.start) : m.uid,
                 false);
            return;
        }
        std::set<qint64> excluded;
        for (icalproperty* p = ical().icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
             p = ical().icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
            QString tzid;
            if (icalparameter* param = ical().icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
                tzid = QString::fromUtf8(ical().icalparameter_get_tzid(param));
            if (const auto at = clock_.instant(ical().icalproperty_get_exdate(p), tzid.isEmpty() ? m.startTzid : tzid))
                excluded.insert(*at);
        }
        icalrecur_iterator* it = ical().icalrecur_iterator_new(ical().icalproperty_get_rrule(rruleProp), m.dtstart);
        if (!it) return;
        // The wall time read as UTC lies within 14 hours of the real instant: occurrences far
        // outside the range are passed over without the costly zone conversion.
        const qint64 fromT = from_, toT = to_;
        const qint64 span = (m.allDay ? m.lengthDays * 86400 : m.lengthSecs) + kIcalZoneSlack;
        // A rule without a count can start near the range instead of walking its whole history.
        const icalrecurrencetype rule = ical().icalproperty_get_rrule(rruleProp);
        if (rule.count == 0 && rule.interval <= 1 && fromT - span > qint64(ical().icaltime_as_timet(m.dtstart))) {
            icaltimetype jump = ical().icaltime_from_timet_with_zone(time_t(fromT - span), m.dtstart.is_date, nullptr);
            if (!m.dtstart.is_date) {
                jump.hour = m.dtstart.hour;
                jump.minute = m.dtstart.minute;
                jump.second = m.dtstart.second;
            }
            jump.zone = m.dtstart.zone;
            jump.is_date = m.dtstart.is_date;
            ical().icalrecur_iterator_set_start(it, jump);
        }
        for (int walked = 0; walked < kMaxOccurrencesWalked; ++walked) {
            const icaltimetype next = ical().icalrecur_iterator_next(it);
            if (ical().icaltime_is_null_time(next)) break;
            const qint64 approx = qint64(ical().icaltime_as_timet(next));
            if (approx - kIcalZoneSlack > toT) break;
            if (approx + span < fromT) continue;
            const auto start = clock_.instant(next, m.startTzid);
            if (!start) continue;
            if (*start > to_) break;
            if (keptBefore_ && *start >= *keptBefore_) break;
            if (excluded.count(*start)) continue;
            keep(m, *start, icalDayOf(next), m.uid + QLatin1Char('@') + icalUtcStamp(*start), true);
        }
        ical().icalrecur_iterator_free(it);
    }

    qint64 from_, to_;
    QDate fromDate_, toDate_;
    QString title_;
    size_t max_;
    IcalClock clock_;
    QByteArray zones_;
    IcalComponentPtr root_;
    std::vector<Occurrence> kept_;
    std::optional<qint64> keptBefore_;
    std::set<std::pair<QString, qint64>> overridden_;
};

}  // namespace

namespace ICalendarFiles {

bool available() { return LibIcal::get() != nullptr; }

std::optional<FileEvents> readEvents(QIODevice& in, const QDateTime& from, const QDateTime& to,
                                     const QString& calendarTitle, size_t maxEvents, qint64 maxBytes,
                                     const std::atomic<bool>* stop) {
    if (!available()) return std::nullopt;
    IcalReader reader(from, to, calendarTitle, std::max<size_t>(1, maxEvents));
    enum class Where { outside, zone, event } where = Where::outside;
    bool sawCalendar = false, lineTooLong = false;
    QByteArray block, line;
    IcalInput input{in, std::max<qint64>(0, maxBytes), stop};
    for (bool cut = false;;) {
        const IcalLine got = readIcalLine(input, line, cut);
        if (got == IcalLine::end) break;
        if (got == IcalLine::cutShort) {
            reader.complete = false;
            break;
        }
        if (cut) lineTooLong = true;  // the event holding it is passed over
        // Component markers are short lines: longer ones need no look.
        const QByteArrayView bare = line.size() <= 40 ? QByteArrayView(line).trimmed() : QByteArrayView();
        const auto is = [&bare](const char* marker) {
            const qsizetype n = qsizetype(qstrlen(marker));
            return bare.size() == n && qstrnicmp(bare.data(), marker, n) == 0;
        };
        switch (where) {
        case Where::outside:
            if (is("BEGIN:VCALENDAR")) {
                sawCalendar = true;
            } else if (is("BEGIN:VTIMEZONE")) {
                where = Where::zone;
                block.resize(0);
                block += line;
            } else if (is("BEGIN:VEVENT")) {
                sawCalendar = true;
                where = Where::event;
                block.resize(0);
                block += line;
                lineTooLong = false;
            }
            break;
        case Where::zone:
            if (block.size() < kIcalMaxZonesBytes) block += line;
            if (is("END:VTIMEZONE")) {
                reader.addZone(block);
                block.resize(0);
                where = Where::outside;
            }
            break;
        case Where::event:
            if (block.size() + line.size() <= kIcalMaxEventBytes) block += line;
            else lineTooLong = true;
            if (is("END:VEVENT")) {
                if (lineTooLong) reader.complete = false;
                else reader.addEvent(block);
                block.resize(0);
                where = Where::outside;
            }
            break;
        }
    }
    if (!sawCalendar) return std::nullopt;
    if (where == Where::event) reader.complete = false;  // cut short
    return reader.finish();
}

std::optional<std::vector<CalendarEvent>> eventsInRange(const QByteArray& ics, const QDateTime& from,
                                                        const QDateTime& to, const QString& calendarTitle) {
    QByteArray copy = ics;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    auto read = readEvents(buffer, from, to, calendarTitle, std::numeric_limits<size_t>::max() / 4);
    if (!read) return std::nullopt;
    return std::move(read->events);
}

QByteArray newEventText(const QString& uid, const QString& title, const QDateTime& start, const QDateTime& end,
                        const std::optional<QString>& notes, const std::optional<QString>& location,
                        const QDateTime& stamp) {
    if (!available()) return {};
    icaltimezone* utc = ical().icaltimezone_get_utc_timezone();
    IcalComponentPtr cal(ical().icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    ical().icalcomponent_add_property(cal.get(), ical().icalproperty_new_version("2.0"));
    ical().icalcomponent_add_property(cal.get(), ical().icalproperty_new_prodid("-//Tarbik//Tarbik//IT"));
    icalcomponent* event = ical().icalcomponent_new(ICAL_VEVENT_COMPONENT);
    ical().icalcomponent_set_uid(event, uid.toUtf8().constData());
    ical().icalcomponent_set_dtstamp(event, ical().icaltime_from_timet_with_zone(time_t(stamp.toSecsSinceEpoch()), 0, utc));
    ical().icalcomponent_set_dtstart(event, ical().icaltime_from_timet_with_zone(time_t(start.toSecsSinceEpoch()), 0, utc));
    ical().icalcomponent_set_dtend(event, ical().icaltime_from_timet_with_zone(time_t(end.toSecsSinceEpoch()), 0, utc));
    ical().icalcomponent_set_summary(event, title.toUtf8().constData());
    if (notes) ical().icalcomponent_set_description(event, notes->toUtf8().constData());
    if (location) ical().icalcomponent_set_location(event, location->toUtf8().constData());
    ical().icalcomponent_add_component(cal.get(), event);
    char* text = ical().icalcomponent_as_ical_string_r(cal.get());
    QByteArray out(text ? text : "");
    std::free(text);
    return out;
}

}  // namespace ICalendarFiles
