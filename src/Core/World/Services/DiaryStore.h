#pragma once

#include <QString>

struct PersonalitySettings;

// The pet's diary (tarbik.md): who it is and how it speaks.
class DiaryStore {
public:
    virtual ~DiaryStore() = default;
    // The diary text; when there is none yet, one written from the personality (and stored).
    virtual QString loadOrCreate(const PersonalitySettings& personality) = 0;
};

// tarbik.md in the data folder, read as it is; without one the pet makes do with its name and
// writes nothing.
class FileDiaryStore final : public DiaryStore {
public:
    QString loadOrCreate(const PersonalitySettings& personality) override;
};

// A diary that is never stored: the personality's name only. For runs without the diary file.
class NullDiaryStore final : public DiaryStore {
public:
    QString loadOrCreate(const PersonalitySettings& personality) override;
};
