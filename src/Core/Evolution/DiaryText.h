#pragma once

#include <QString>

// Pure edits of the diary's text that keep it aligned with the structured personality.
namespace DiaryText {

// "# Chi sono" and "# Come parlo" rewritten with one body line each; a missing one goes at the top.
QString rewriteStyleSections(const QString& diary, const QString& who, const QString& how);
// The body of the first section with that heading line, trimmed; empty when missing or empty.
QString sectionBody(const QString& diary, const QString& sectionTitle);
// Former names replaced by the new one as whole words, any letter case: "Tarbik", the old name and
// the capitalised word after the diary's first "Sono". The new name is inserted as it is.
QString renamed(const QString& diary, const QString& oldName, const QString& newName);
// The diary as the first-sync rule compares it: no CR LF, lines trimmed, no blank lines.
QString normalized(const QString& text);
// The diary without its "# Come ci trattiamo" section.
QString withoutRelationshipSection(const QString& text);

}  // namespace DiaryText
