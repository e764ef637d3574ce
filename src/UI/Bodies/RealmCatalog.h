#pragma once

#include <array>

// The seventeen realms a pet can grow into: emoji, display name and colour ("#rrggbb"), by index.
namespace RealmCatalog {

struct Entry {
    const char* emoji;
    const char* name;
    const char* hex;
};

inline constexpr std::array<Entry, 17> entries = {{
    {"🌿", "Bio", "#3aa67c"},       {"⚙️", "Cyber", "#0fa9d6"},     {"💧", "Fluid", "#4ec3e8"},
    {"💎", "Crystal", "#a76dd6"},   {"✨", "Stellar", "#b876e0"},   {"🏺", "Ancient", "#c2a060"},
    {"🎭", "Pop", "#e85f9b"},       {"🕰️", "Steam", "#b87333"},     {"👻", "Shadow", "#5a9a6f"},
    {"🧠", "Academic", "#9070d6"},  {"🔥", "Fuoco", "#ff7320"},     {"🧵", "Patchwork", "#d98ccc"},
    {"🐉", "Drago", "#2e9e73"},     {"🐲", "Brace", "#e6522e"},     {"🐈", "Gatto", "#b88ce6"},
    {"🧑🚀", "Astro", "#5261d1"},    {"🍄", "Funghi", "#d14d52"},
}};

}  // namespace RealmCatalog
