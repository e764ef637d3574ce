#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "UI/Windows/AgyLogin/AgyLoginDriver.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;
class World;

// The small window that gets the Antigravity program ready: the official install command for the
// user to run, then the browser login with the pasted one-time code. When it closes it tells
// whoever opened it, once, whether the program got logged in.
class AgyLoginPanel : public QWidget {
    Q_OBJECT
public:
    // The official installer, shown for the user to run; the panel itself runs no downloaded code.
    static QString installCommand();

    AgyLoginPanel(World* world, std::function<void(bool)> completion);
    ~AgyLoginPanel() override;

    static AgyLoginPanel* current();
    // Creates, shows and starts a panel (login when the program is there, else its installation),
    // or brings the open one to the front and returns it.
    static AgyLoginPanel* present(World* world, std::function<void(bool)> completion);

    void startLogin();
    void startInstall();
    void submitCode();
    void pasteCode();
    void reopenBrowser();
    void openTerminalFallback();
    void cancel();

    // Finds the program (by default the worker's own look-up, off the main thread).
    std::function<void(std::function<void(std::optional<QString>)>)> findAgy;

    QString screenTitle() const;
    QLineEdit* codeField() const { return codeField_; }
    bool resultOK() const { return resultOK_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void setRoot(const std::vector<QWidget*>& views);
    void renderInstall();
    void renderAwaitingCode();
    void renderError(const QString& message);
    void beginLogin(std::optional<QString> binary);
    void say(const QString& text, double seconds);
    void finishWith(bool ok);

    QPointer<World> world_;
    std::function<void(bool)> completion_;
    bool resultOK_ = false;
    bool finished_ = false;
    std::unique_ptr<AgyLoginDriver> session_;
    QVBoxLayout* root_ = nullptr;
    QPointer<QLineEdit> codeField_;
    QPointer<QLabel> title_;
};
