#pragma once

#include <functional>
#include <optional>

#include <QPointer>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <QString>

#include "Brain/LLMSettings.h"
#include "Storage/KeyPlace.h"

class LLMRouter;
class World;

// The brain choice commands of the status panel, the settings and the chat: each changes one field
// of the brain settings, saves them, refreshes the panel and lets the pet confirm.
class BrainHandlers {
public:
    BrainHandlers(World& world, std::function<void()> refreshPanel,
                  std::function<void(const LLMSettings&)> saveSettings = {});

    // The chips' switch asked for in words (a chat sentence, a model's settings tool): the same
    // checks, store and warm-up, but the pet says nothing itself, since the answer tells it. None
    // when the brain changed, else the line that says why it did not.
    std::optional<QString> switchAsked(LLMBackendKind kind);

    void setBackendAuto();
    void setBackendGemini();
    void setBackendOllama();
    void setBackendZero();
    void setBackendApple();
    void setBackendClaudeCLI();
    // A radio button's identifier: one of the six raw values, else nothing happens.
    void pickBackend(const QString& identifier);
    void pickClaudeCLIModel(const QString& represented);
    void toggleAIForBackground();

    // The cloud model: the key dialog's outcome, a model from the settings or a menu, and the
    // automatic pick from the models the key may use (the list goes to the clipboard).
    void saveGeminiKey(const QString& typed);
    void removeGeminiKey();
    void pickGeminiModelInSettings(const QString& represented);
    void setGeminiModel(const QString& title);
    // Starts the pick and returns at once; the returned task ends when the answer was shown.
    QCoro::Task<void> autoPickGeminiModel();

    // The model ids of a list-models answer that can generate text; nothing for an unreadable one.
    static std::optional<QStringList> generatingModels(const QByteArray& body);
    // The preferred model present, else the first with "flash" in its id, else the first.
    static std::optional<QString> pickGeminiModel(const QStringList& ids);

    // The router the world was built with, or null when it is another kind.
    LLMRouter* router() const;

    // Where a key saved now would be kept (the shared credential vault; tests set their own).
    std::function<KeyPlace::Place()> keyPlace = [] { return KeyPlace::current(); };

private:
    static QCoro::Task<void> runAutoPick(QPointer<World> world, QString key, QString baseUrl,
                                         std::function<void()> refreshPanel,
                                         std::function<void(const LLMSettings&)> saveSettings);
    // What a switch came to: whether the brain changed, and the line that tells it or says why not.
    struct Outcome {
        bool switched = false;
        QString line;
        double seconds = 2.0;
    };
    Outcome switchTo(LLMBackendKind kind, bool speak);
    QString noCloudKeyLine() const;
    void update(const std::function<void(LLMSettings&)>& change);
    void warmUp();
    void say(const QString& text, double seconds);

    World& world_;
    std::function<void()> refreshPanel_;
    std::function<void(const LLMSettings&)> saveSettings_;
};
