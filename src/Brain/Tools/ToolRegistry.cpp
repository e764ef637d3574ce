/*
 * Builds the registry once from a caller's builder, then serves lookups by tool name; an empty
 * builder yields an empty registry.
 */
#include "Brain/Tools/ToolRegistry.h"

std::shared_ptr<ToolRegistry> ToolRegistry::make(const EntriesBuilder& build) {
    std::shared_ptr<ToolRegistry> registry(new ToolRegistry());
    if (build) {
        for (Entry& e : build(registry)) {
            const QString name = e.schema.name;
            // The name is copied out before the entry is moved; of two same-named entries, the
            // later wins.
            registry->entries_.insert_or_assign(name, std::move(e));
        }
    }
    return registry;
}

QList<ToolSchema> ToolRegistry::schemas() const {
    QList<ToolSchema> out;
    out.reserve(qsizetype(entries_.size()));
    for (const auto& [name, e] : entries_) out << e.schema;
    return out;
}

const ToolRegistry::Entry* ToolRegistry::entry(const QString& name) const {
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}
