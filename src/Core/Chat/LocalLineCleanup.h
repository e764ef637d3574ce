#pragma once

#include <optional>

#include <QString>

// A local model's line said outside the chat (a thought, a dream, a file's description), cleaned as
// its chat replies are: the heavy clean-up of small models, then no leading statistics clause and no
// emphasis or code marks. Nothing when nothing worth saying is left.
std::optional<QString> cleanLocalLine(const QString& reply);
