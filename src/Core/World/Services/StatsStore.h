#pragma once

#include <optional>

struct PetStats;

// Where the pet's statistics live between runs.
class StatsStore {
public:
    virtual ~StatsStore() = default;
    // The saved statistics; nothing on a first start or when the saved record could not be read
    // (the store has then moved the broken file aside).
    virtual std::optional<PetStats> load() = 0;
    // Saves at once, on the caller's thread.
    virtual void save(const PetStats& stats) = 0;
};

// state.json in the data folder.
class FileStatsStore final : public StatsStore {
public:
    std::optional<PetStats> load() override;
    void save(const PetStats& stats) override;
};
