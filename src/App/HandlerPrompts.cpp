#include "App/HandlerPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UI/Windows/DialogStacking.h"

std::optional<QString> HandlerPrompts::promptForText(const QString& title, const QString& placeholder,
                                                     const QString& current) {
    HandlerAlert alert;
    alert.message = title;
    alert.buttons = {QStringLiteral("Salva"), QStringLiteral("Annulla")};
    alert.field = current;
    alert.placeholder = placeholder;
    const HandlerAnswer answer = run(alert);
    if (answer.button != 0) return std::nullopt;
    const QString text = answer.field.trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

namespace {

class DesktopHandlerPrompts final : public HandlerPrompts {
public:
    HandlerAnswer run(const HandlerAlert& alert) override {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("handlerPrompt"));
        dialog.setWindowTitle(QStringLiteral("Tarbik"));
        auto* layout = new QVBoxLayout(&dialog);
        auto* message = new QLabel(QStringLiteral("<b>%1</b>").arg(alert.message.toHtmlEscaped()), &dialog);
        message->setWordWrap(true);
        layout->addWidget(message);
        if (!alert.informative.isEmpty()) {
            auto* info = new QLabel(alert.informative, &dialog);
            info->setTextFormat(Qt::PlainText);
            info->setWordWrap(true);
            info->setMinimumWidth(360);
            layout->addWidget(info);
        }
        QLineEdit* field = nullptr;
        if (alert.field) {
            field = new QLineEdit(*alert.field, &dialog);
            field->setObjectName(QStringLiteral("handlerPromptField"));
            field->setPlaceholderText(alert.placeholder);
            field->setFixedWidth(alert.fieldWidth);
            if (alert.secret) field->setEchoMode(QLineEdit::Password);
            layout->addWidget(field);
        }
        HandlerAnswer answer;
        auto* box = new QDialogButtonBox(&dialog);
        const QStringList buttons = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
        for (int i = 0; i < buttons.size(); ++i) {
            QPushButton* b = box->addButton(buttons[i], QDialogButtonBox::ActionRole);
            if (i == 0) b->setDefault(true);
            QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog, &answer, i] {
                answer.button = i;
                dialog.accept();
            });
        }
        layout->addWidget(box);
        if (field) field->setFocus();
        // Above the pet's floating windows in any case; brought to the front also when asked.
        DialogStacking::prepare(&dialog);
        if (alert.bringToFront) {
            dialog.raise();
            dialog.activateWindow();
        }
        // Return presses the default (first) button; Escape closes the dialog as a cancel.
        dialog.exec();
        if (field) answer.field = field->text();
        return answer;
    }
};

}  // namespace

std::shared_ptr<HandlerPrompts> HandlerPrompts::desktop() { return std::make_shared<DesktopHandlerPrompts>(); }
