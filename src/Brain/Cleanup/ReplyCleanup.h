#pragma once

#include <optional>

#include <QString>

// Turning a model's raw text into something the pet can say and remember. Pure functions, callable
// from any thread. No value means nothing worth saying was left; the caller then falls back.

// The light clean-up every backend applies to every reply: trims, and drops one pair of quotes
// wrapped around the whole reply.
std::optional<QString> cleanupLLMResponse(const QString& text);

// The heavy clean-up for small local models, which echo the prompt's section labels, recite the
// diary, wrap answers in Markdown fences and repeat themselves.
std::optional<QString> cleanupLocalModelResponse(const QString& text);

// Shortens a reply before it is stored in the pet's memory: whole when it fits, else cut after the
// last sentence end past half the limit, else at the last space with "…". `maxChars` counts
// user-perceived characters, so the result has at most maxChars + 1 of them.
QString capReplyForMemory(const QString& text, int maxChars);

// A backend's note about itself ("(Gemini: quota esaurita)" and the like): shown to the user, but
// not something the pet said, so never stored in its memory.
bool isServiceNote(const QString& reply);
