#pragma once

#include <QDateTime>
#include <QString>

#include "Core/Evolution/EvolutionConfig.h"
#include "Model/PersonalitySettings.h"
#include "Model/PetStats.h"

// The explorer's text pages: the diary and the personality through a small Markdown converter,
// and the live DNA page.
namespace TextPages {

QString renderMarkdown(const QString& markdown);
// One line of inline Markdown: the text escaped, then code, strong and emphasis.
QString inlineFormat(const QString& line);
QString personalityAsMarkdown(const PersonalitySettings& p);
QString wrapTextPage(const QString& title, const QString& bodyHTML);
// `presetName` is the stored name of the evolution speed ("standard" when none).
QString buildDNAHTML(const PetStats& stats, const EvolutionConfig& config, const QString& presetName, const QDateTime& now);

}  // namespace TextPages
