#include "Brain/ZeroBrain/RiveBrain.h"

#include "Brain/ZeroBrain/ZeroRecentReplies.h"
#include "Platform/Paths.h"

namespace {

constexpr int maxRedirectDepth = 11;
constexpr int maxRandomBlocks = 20;

const QRegularExpression& topicTagRx() {
    static const QRegularExpression rx(QStringLiteral("\\{topic=([^}]*)\\}"));
    return rx;
}
const QRegularExpression& randomBlockRx() {
    static const QRegularExpression rx(QStringLiteral("\\{random\\}(.*?)\\{/random\\}"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return rx;
}
const QRegularExpression& inlineAltRx() {
    static const QRegularExpression rx(QStringLiteral("\\{([^{}]*\\|[^{}]*)\\}"));
    return rx;
}

std::optional<double> asNumber(const QString& s) {
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

RiveBrain::RiveBrain(Loader loader, ZeroRecentReplies* picker)
    : loader_(std::move(loader)), picker_(picker ? picker : &ZeroRecentReplies::shared()) {}

RiveBrain& RiveBrain::shared() {
    static RiveBrain instance(&RiveBrain::loadRiveText);
    return instance;
}

std::optional<QString> RiveBrain::loadRiveText() {
    const QString resources = Paths::resourcesDir();
    if (resources.isEmpty()) return std::nullopt;
    for (const QString& folder : {resources + QStringLiteral("/rive"), resources}) {
        if (auto text = RiveScript::concatRiveFiles(folder)) return text;
    }
    return std::nullopt;
}

bool RiveBrain::ensureLoaded() {
    std::lock_guard guard(lock_);
    return ensureLoadedLocked();
}

bool RiveBrain::ensureLoadedLocked() {
    if (loaded_) return !loadFailed_;
    loaded_ = true;
    const std::optional<QString> text = loader_ ? loader_() : std::nullopt;
    if (text) script_ = RiveScript::compile(*text);
    loadFailed_ = !text || script_.triggerCount() == 0;
    return !loadFailed_;
}

QString RiveBrain::currentTopic() const {
    std::lock_guard guard(lock_);
    return currentTopic_;
}

void RiveBrain::setCurrentTopic(const QString& topic) {
    std::lock_guard guard(lock_);
    currentTopic_ = topic;
}

std::optional<QString> RiveBrain::lastMatchedTrigger() const {
    std::lock_guard guard(lock_);
    return lastMatchedTrigger_;
}

std::optional<QString> RiveBrain::reply(const QString& message, const RiveVars& vars) {
    if (auto r = replyWithTrigger(message, vars)) return r->text;
    return std::nullopt;
}

std::optional<RiveBrain::Reply> RiveBrain::replyWithTrigger(const QString& message,
                                                           const RiveVars& vars) {
    std::lock_guard guard(lock_);
    lastMatchedTrigger_.reset();
    if (!ensureLoadedLocked()) return std::nullopt;
    const QString text = script_.normalize(message);
    if (text.isEmpty()) return std::nullopt;
    for (const RiveTrigger& t : script_.triggers(currentTopic_)) {
        if (!t.regex || !t.regex->match(text).hasMatch()) continue;
        lastMatchedTrigger_ = t.raw;
        if (auto answer = resolve(t, vars, 0)) return Reply{*answer, t.raw};
        lastMatchedTrigger_.reset();
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> RiveBrain::match(const QString& text, const QString& topic,
                                        const RiveVars& vars, int depth) {
    if (depth > maxRedirectDepth) return std::nullopt;
    for (const RiveTrigger& t : script_.triggers(topic)) {
        if (t.regex && t.regex->match(text).hasMatch()) return resolve(t, vars, depth);
    }
    return std::nullopt;
}

std::optional<QString> RiveBrain::resolve(const RiveTrigger& t, const RiveVars& vars, int depth) {
    for (const RiveCondition& c : t.conditions) {
        if (evaluate(c, vars)) return process(c.response);
    }
    if (!t.responses.isEmpty()) {
        if (auto line = picker_->pick(t.responses)) return process(*line);
        return std::nullopt;
    }
    if (t.redirect) return match(script_.normalize(*t.redirect), currentTopic_, vars, depth + 1);
    return std::nullopt;
}

bool RiveBrain::evaluate(const RiveCondition& c, const RiveVars& vars) {
    const QString left = vars.value(c.variable).trimmed();
    const QString right = c.value.trimmed();
    const auto l = asNumber(left);
    const auto r = asNumber(right);
    const bool numeric = l && r;
    if (c.op == u"==") return numeric ? *l == *r : left.compare(right, Qt::CaseInsensitive) == 0;
    if (c.op == u"!=") return numeric ? *l != *r : left.compare(right, Qt::CaseInsensitive) != 0;
    if (!numeric) return false;
    if (c.op == u">=") return *l >= *r;
    if (c.op == u"<=") return *l <= *r;
    if (c.op == u">") return *l > *r;
    if (c.op == u"<") return *l < *r;
    return false;
}

QString RiveBrain::process(const QString& reply) {
    QString text = reply;
    if (topicTagRx().isValid()) {
        auto it = topicTagRx().globalMatch(text);
        while (it.hasNext()) currentTopic_ = it.next().captured(1).trimmed();
        text.remove(topicTagRx());
    }
    if (randomBlockRx().isValid()) text = replaceRandomBlocks(text, randomBlockRx());
    if (inlineAltRx().isValid()) text = replaceRandomBlocks(text, inlineAltRx());
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text.trimmed();
}

QString RiveBrain::replaceRandomBlocks(QString text, const QRegularExpression& rx) {
    for (int i = 0; i < maxRandomBlocks; ++i) {
        const auto m = rx.match(text);
        if (!m.hasMatch()) break;
        QStringList pieces;
        for (const QString& p : m.captured(1).split(u'|')) {
            const QString t = p.trimmed();
            if (!t.isEmpty()) pieces << t;
        }
        text.replace(m.capturedStart(0), m.capturedLength(0), picker_->pick(pieces).value_or(QString()));
    }
    return text;
}
