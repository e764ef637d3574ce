#pragma once

// The size class of a local model: it picks the short prompts small models can follow.
enum class LocalModelTier { tiny, small, medium };
