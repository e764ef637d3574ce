#pragma once

#include <QLoggingCategory>

// One logging category per type. Messages are written "Type: message" so the system log reads like
// the type that wrote it, e.g. qCInfo(lcPersistence) << "Persistence.load: ...".
#define TARBIK_DECLARE_LOG(var) Q_DECLARE_LOGGING_CATEGORY(var)
#define TARBIK_DEFINE_LOG(var, name) Q_LOGGING_CATEGORY(var, "tarbik." name, QtInfoMsg)
