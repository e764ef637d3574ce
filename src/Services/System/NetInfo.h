#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

// This machine's IPv4 addresses.
namespace NetInfo {

// The address of the first interface that is up, not loopback and has IPv4, preferring wired and
// wireless ones (en*, eth*, wl*) over virtual bridges; nothing when there is none.
std::optional<QString> localIPv4();

// The public address as a plain-text echo service sees it ("<base>/ip", 6 s time-out). The base URL
// is the user default `NetInfo.publicIPBaseURL` (https://ifconfig.me). An answer that is not an
// IPv4 address counts as no answer.
QCoro::Task<std::optional<QString>> publicIPv4();

// True when `text` is a dotted IPv4 address.
bool isIPv4(const QString& text);

}  // namespace NetInfo
