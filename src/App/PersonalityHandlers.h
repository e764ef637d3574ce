#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>

#include "Model/EnglishPersonalitySettings.h"

class HandlerPrompts;
class World;
struct PersonalitySettings;

// The pet's name, diary and personality commands of the settings, the status panel and their
// menus: rename, edit and reload the two files, diary backups and evolution, the English
// translation, and the pet's spontaneous lines.
class PersonalityHandlers {
public:
    struct Hooks {
        std::function<void()> refreshPanel;
        // Opens a file with the desktop's default application, then tells whether one opened it.
        std::function<void(const QString& path, std::function<void(bool opened)> done)> openFile;
    };
    PersonalityHandlers(World& world, std::shared_ptr<HandlerPrompts> prompts, Hooks hooks);

    void showRenameDialog();
    void openPersonalityJSON();
    void openTarbikMD();
    void syncNameInDiary();
    void reloadTarbikMD();
    // A backup of the diary as the backups list names it; anything else does nothing.
    void restoreBackup(const QString& backupPath);
    void evolveNow();
    void toggleAutoEvolve();
    void rewriteDiaryStyle();
    void reloadPersonality();
    // Starts the translation; the returned task ends when its outcome was shown.
    QCoro::Task<void> translatePersonalityToEnglish();
    void toggleSpontaneous();
    void showLastSpontaneous();

    static QString translationPrompt(const PersonalitySettings& p);
    // The model's reply as the English record: a Markdown fence is stripped; nothing when the
    // reply is not a JSON object of that shape.
    static std::optional<EnglishPersonalitySettings> parseTranslation(const QString& trimmedReply);

private:
    static QCoro::Task<void> runTranslation(QPointer<World> world, QString prompt, Hooks hooks);
    void refresh() const;
    void say(const QString& text, double seconds) const;
    void openForEditing(const QString& path, const QString& line, double seconds);

    World& world_;
    std::shared_ptr<HandlerPrompts> prompts_;
    Hooks hooks_;
};
