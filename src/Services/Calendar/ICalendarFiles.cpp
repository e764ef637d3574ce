#include "Services/Calendar/ICalendarFiles.h"

#include <cstdlib>
#include <memory>
#include <set>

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

// Local time for a libical time: dates are local midnights, UTC stays UTC, a zone the file defines
// is applied by libical, a bare TZID by the system's zone data, and floating times are local.
QDateTime icalToLocal(const icaltimetype& t, const QString& tzid) {
    if (ical().icaltime_is_null_time(t) || !ical().icaltime_is_valid_time(t)) return {};
    const QDate date(t.year, t.month, t.day);
    if (!date.isValid()) return {};
    if (t.is_date) return QDateTime(date, QTime(0, 0), Qt::LocalTime);
    const QTime time(t.hour, t.minute, t.second);
    if (ical().icaltime_is_utc(t)) return QDateTime(date, time, Qt::UTC).toLocalTime();
    if (t.zone) {
        const time_t secs = ical().icaltime_as_timet_with_zone(t, t.zone);
        return QDateTime::fromSecsSinceEpoch(qint64(secs), Qt::LocalTime);
    }
    if (!tzid.isEmpty()) {
        QByteArray id = tzid.toUtf8();
        if (!QTimeZone::isTimeZoneIdAvailable(id)) id = QTimeZone::windowsIdToDefaultIanaId(id);
        const QTimeZone zone(id);
        if (zone.isValid()) return QDateTime(date, time, zone).toLocalTime();
    }
    return QDateTime(date, time, Qt::LocalTime);
}

bool icalOverlaps(const QDateTime& start, const QDateTime& end, const QDateTime& from, const QDateTime& to) {
    if (start > to) return false;
    if (end > start) return end > from;
    return start >= from;
}

struct IcalMaster {
    icalcomponent* event;
    QString uid;
    QString startTzid;
    icaltimetype dtstart;
    QDateTime start;
    qint64 lengthSecs = 0;  // timed events
    qint64 lengthDays = 0;  // all-day events
    bool allDay = false;
    std::optional<QString> title;
};

IcalMaster icalMasterOf(icalcomponent* event) {
    IcalMaster m{event, {}, {}, ical().icalcomponent_get_dtstart(event), {}, 0, 0, false, std::nullopt};
    const char* uid = ical().icalcomponent_get_uid(event);
    m.uid = uid ? QString::fromUtf8(uid) : QString();
    m.startTzid = icalTzidOf(event, ICAL_DTSTART_PROPERTY);
    m.start = icalToLocal(m.dtstart, m.startTzid);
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
        const QDateTime end = icalToLocal(dtend, endTzid);
        if (end.isValid() && m.start.isValid()) m.lengthSecs = std::max<qint64>(0, m.start.secsTo(end));
    }
    return m;
}

CalendarEvent icalOccurrence(const IcalMaster& m, const QDateTime& start, const QString& identifier,
                             const QString& calendarTitle) {
    CalendarEvent e;
    e.identifier = identifier;
    e.title = m.title;
    e.startDate = start;
    e.isAllDay = m.allDay;
    e.endDate = m.allDay ? QDateTime(start.date().addDays(m.lengthDays), QTime(0, 0), Qt::LocalTime)
                         : start.addSecs(m.lengthSecs);
    e.calendarTitle = calendarTitle;
    return e;
}

bool icalCancelled(icalcomponent* event) { return ical().icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED; }

}  // namespace

namespace ICalendarFiles {

bool available() { return LibIcal::get() != nullptr; }

std::optional<std::vector<CalendarEvent>> eventsInRange(const QByteArray& ics, const QDateTime& from,
                                                        const QDateTime& to, const QString& calendarTitle) {
    if (!available()) return std::nullopt;
    IcalComponentPtr root(ical().icalparser_parse_string(ics.constData()));
    if (!root) return std::nullopt;
    std::vector<icalcomponent*> vevents;
    if (ical().icalcomponent_isa(root.get()) == ICAL_VEVENT_COMPONENT) {
        vevents.push_back(root.get());
    } else if (ical().icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        for (icalcomponent* c = ical().icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); c;
             c = ical().icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT))
            vevents.push_back(c);
    } else {
        return std::nullopt;
    }

    // Occurrences moved or cancelled one by one replace the rule's own.
    std::set<std::pair<QString, qint64>> overridden;
    for (icalcomponent* c : vevents) {
        const icaltimetype rid = ical().icalcomponent_get_recurrenceid(c);
        if (ical().icaltime_is_null_time(rid)) continue;
        const char* uid = ical().icalcomponent_get_uid(c);
        const QDateTime at = icalToLocal(rid, icalTzidOf(c, ICAL_RECURRENCEID_PROPERTY));
        if (at.isValid()) overridden.insert({uid ? QString::fromUtf8(uid) : QString(), at.toSecsSinceEpoch()});
    }

    std::vector<CalendarEvent> out;
    for (icalcomponent* c : vevents) {
        if (icalCancelled(c)) continue;
        const IcalMaster m = icalMasterOf(c);
        if (!m.start.isValid()) continue;
        const bool isOverride = !ical().icaltime_is_null_time(ical().icalcomponent_get_recurrenceid(c));
        icalproperty* rruleProp = ical().icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
        if (!rruleProp || isOverride) {
            const CalendarEvent e = icalOccurrence(m, m.start, isOverride ? m.uid + QLatin1Char('@') +
                                                                                m.start.toUTC().toString(Qt::ISODate)
                                                                          : m.uid,
                                                   calendarTitle);
            if (icalOverlaps(e.startDate, e.endDate, from, to)) out.push_back(e);
            continue;
        }
        std::set<qint64> excluded;
        for (icalproperty* p = ical().icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
             p = ical().icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
            QString tzid;
            if (icalparameter* param = ical().icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
                tzid = QString::fromUtf8(ical().icalparameter_get_tzid(param));
            const QDateTime at = icalToLocal(ical().icalproperty_get_exdate(p), tzid.isEmpty() ? m.startTzid : tzid);
            if (at.isValid()) excluded.insert(at.toSecsSinceEpoch());
        }
        icalrecur_iterator* it = ical().icalrecur_iterator_new(ical().icalproperty_get_rrule(rruleProp), m.dtstart);
        if (!it) continue;
        // The wall time read as UTC lies within 14 hours of the real instant: occurrences far
        // outside the range are passed over without the costly zone conversion.
        const qint64 fromT = from.toSecsSinceEpoch(), toT = to.toSecsSinceEpoch();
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
            const QDateTime start = icalToLocal(next, m.startTzid);
            if (!start.isValid()) continue;
            if (start > to) break;
            const qint64 key = start.toSecsSinceEpoch();
            if (excluded.count(key) || overridden.count({m.uid, key})) continue;
            const CalendarEvent e =
                icalOccurrence(m, start, m.uid + QLatin1Char('@') + start.toUTC().toString(Qt::ISODate), calendarTitle);
            if (icalOverlaps(e.startDate, e.endDate, from, to)) out.push_back(e);
        }
        ical().icalrecur_iterator_free(it);
    }
    return out;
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
