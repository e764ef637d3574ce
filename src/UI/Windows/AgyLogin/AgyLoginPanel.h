#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include "UI/Windows/AgyLogin/AgyLoginDriver.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;
class World;

// The small window that gets the Antigravity program ready: its installation (the publisher's
// script, downloaded, shown to the user and run only once the user says so, its output streamed
// here), then the browser login with the pasted one-time code. When it closes it tells whoever
// opened it, once, whether the program got logged in.
class AgyLoginPanel : public QWidget {
    Q_OBJECT
public:
    // The official install command, for a user who would rather run it in a terminal.
    static QString installCommand();

    AgyLoginPanel(World* world, std::function<void(bool)> completion);
    ~AgyLoginPanel() override;

    static AgyLoginPanel* current();
    // Creates, shows and starts a panel (login when the program is there, else its installation),
    // or brings the open one to the front and returns it.
    static AgyLoginPanel* present(World* world, std::function<void(bool)> completion);
    // Shows the panel in front; it takes the keyboard unless the user is typing in another of the
    // pet's windows.
    void comeForward();

    void startLogin();
    // Downloads the installer and shows it; nothing runs until confirmInstall().
    void startInstall();
    // The user read the script and wants it run.
    void confirmInstall();
    void submitCode();
    void pasteCode();
    void reopenBrowser();
    void openTerminalFallback();
    void cancel();

    // Finds the program (by default the worker's own look-up, off the main thread).
    std::function<void(std::function<void(std::optional<QString>)>)> findAgy;

    QString screenTitle() const;
    QLineEdit* codeField() const { return codeField_; }
    // The script shown before it runs, the install command, the installer's last line (tests).
    QTextEdit* scriptView() const { return scriptView_; }
    QTextEdit* commandView() const { return commandView_; }
    QLabel* installLineLabel() const { return installLineLabel_; }
    bool resultOK() const { return resultOK_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void setRoot(const std::vector<QWidget*>& views);
    void renderInstalling();
    void renderReview(const QString& script, const QString& source);
    void renderAwaitingCode();
    // What "Riprova ⟳" does: a new login, or a new download when the installer never arrived.
    enum class Retry { login, download };
    void renderError(const QString& message, Retry retry = Retry::login);
    void beginLogin(std::optional<QString> binary);
    void say(const QString& text, double seconds);
    void finishWith(bool ok);
    void dropScript();
    QCoro::Task<void> fetchInstaller();
    QCoro::Task<void> runInstaller(QString scriptPath);

    QPointer<World> world_;
    std::function<void(bool)> completion_;
    bool resultOK_ = false;
    bool finished_ = false;
    std::unique_ptr<AgyLoginDriver> session_;
    QVBoxLayout* root_ = nullptr;
    QPointer<QLineEdit> codeField_;
    QPointer<QLabel> title_;
    QPointer<QLabel> installLineLabel_;
    QPointer<QTextEdit> scriptView_;
    QPointer<QTextEdit> commandView_;
    // The downloaded script waiting for the user's word; discarded when the panel closes.
    std::optional<QString> scriptPath_;
    bool installing_ = false;
};
