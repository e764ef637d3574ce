#include "Model/PetStats.h"
#include "Core/World/Services/StatsStore.h"
#include "Storage/Persistence.h"

std::optional<PetStats> FileStatsStore::load() { return Persistence::load(); }

void FileStatsStore::save(const PetStats& stats) { Persistence::save(stats); }
