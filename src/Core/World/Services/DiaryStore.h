#pragma once

#include <QString>

struct PersonalitySettings;

// The pet's diary (tarbik.md): who it is and how it speaks.
class DiaryStore {
public:
    virtual ~DiaryStore() = default;
    // The diary text; when there is none yet, one written from the personality (and stored).
    virtual QString loadOrCreate(const PersonalitySettings& personality) = 0;
    // Replaces the stored diary (keeping a backup of the previous one where the store has one);
    // false when the text did not reach the store.
    virtual bool save(const QString& text) = 0;
};

// tarbik.md in the data folder; without one (or with an empty one) the diary generated from the
// personality is written there, so the pet has its diary from the first start.
class FileDiaryStore final : public DiaryStore {
public:
    QString loadOrCreate(const PersonalitySettings& personality) override;
    bool save(const QString& text) override;
};

// A diary that is never stored: the personality's name only. For runs without the diary file.
class NullDiaryStore final : public DiaryStore {
public:
    QString loadOrCreate(const PersonalitySettings& personality) override;
    bool save(const QString&) override { return true; }
};
