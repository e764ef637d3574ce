#pragma once

#include <vector>

#include <QStringList>

#include "Platform/FileUtil.h"

// What the pet says about its own files at start: one short line for those it set aside (they did
// not decode, or were far too large) and one for those it found and cannot read. Empty when all
// went well.
namespace FileNotices {

QStringList lines(const std::vector<FileUtil::Notice>& notices);

}  // namespace FileNotices
