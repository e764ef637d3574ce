#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

// A modal question the command handlers put to the user: a message, an explanation, buttons (the
// first is the affirmative and default one) and optionally one text field.
struct HandlerAlert {
    QString message;
    QString informative;
    QStringList buttons;
    // Confirmations inside a running flow stay where they are; other dialogs come to the front
    // and take the keyboard first.
    bool bringToFront = true;
    // The text field: none when unset, else its initial text.
    std::optional<QString> field;
    QString placeholder;
    int fieldWidth = 300;
    // The field hides what is typed (keys).
    bool secret = false;
};

// Which button was pressed (-1 when the dialog was closed otherwise) and the field's text.
struct HandlerAnswer {
    int button = -1;
    QString field;
};

// Runs the handlers' dialogs. The desktop one shows real windows; tests script the answers.
class HandlerPrompts {
public:
    virtual ~HandlerPrompts() = default;
    virtual HandlerAnswer run(const HandlerAlert& alert) = 0;

    // A one-line text with "Salva" and "Annulla": the trimmed text after "Salva", nothing when it
    // is blank or the dialog was cancelled (the caller then keeps the value it had).
    std::optional<QString> promptForText(const QString& title, const QString& placeholder, const QString& current);

    // The answer only counts as "yes" for the first button.
    bool confirm(const HandlerAlert& alert) { return run(alert).button == 0; }

    // Modal dialogs on the desktop.
    static std::shared_ptr<HandlerPrompts> desktop();
};
