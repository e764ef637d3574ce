#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QDialog>
#include <QPointer>
#include <QCoro/QCoroTask>

#include "Brain/Ollama/OllamaSetup.h"
#include "Services/Worker/WorkerCLI.h"
#include "Services/Worker/WorkerReadiness.h"

class QLabel;
class QProgressBar;
class QPushButton;
class World;

// The six pages that greet a new user: permissions, the brain, the worker and the local model can
// be switched on here or skipped. The page shown is remembered, so a restart resumes on it; closing
// or finishing ends the automatic showing at start, the program's own end does not.
class OnboardingWizard : public QDialog {
    Q_OBJECT
public:
    enum class StepID { welcome, permissions, brain, worker, ollama, done };
    struct Step {
        StepID id;
        QString title;
        bool canSkip;
    };
    // What the worker page learned: Antigravity as its login gate proves it, and the other engines a
    // job could go to.
    struct WorkerCheck {
        WorkerReadiness antigravity;
        std::vector<std::pair<WorkerCLI, WorkerReadiness>> others;
    };

    static OnboardingWizard* show(World* world, QObject* appDelegate);
    static OnboardingWizard* current();
    // A permission was asked for: the open wizard's permissions page shows what is granted now.
    static void permissionsChanged();

    OnboardingWizard(World* world, QObject* appDelegate);
    ~OnboardingWizard() override;

    int index() const { return index_; }
    const std::vector<Step>& steps() const { return steps_; }
    void showStep(int i);
    void finish();
    void goNext();
    void goBack();

    // How the worker page learns the engines' state; by default Antigravity's strict login check,
    // Claude Code's readiness and the local server when it already runs.
    std::function<void(std::function<void(WorkerCheck)>)> checkWorker;
    // Whether this machine suits the local model (memory and processors).
    std::function<bool()> machineSuitsLocalModel;

    QPushButton* nextButton() const { return nextButton_; }
    QPushButton* backButton() const { return backButton_; }
    QPushButton* skipButton() const { return skipButton_; }
    QLabel* progressLabel() const { return progressLabel_; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* makePage(StepID id);
    QWidget* makeWelcomePage();
    QWidget* makePermissionsPage();
    QWidget* makeBrainPage();
    QWidget* makeWorkerPage();
    QWidget* makeOllamaPage();
    QWidget* makeDonePage();
    void rebuild() { showStep(index_); }
    bool showing(StepID id) const;
    void send(const char* action);
    void say(const QString& text, double seconds);
    void chooseBrain(const QString& id);
    void relaunchTarbik();
    void copyAndOpenTerminal(const QString& text);
    void presentAgyLoginPanel();
    // The engines that could take a job; true when it offers switching to a ready one.
    bool appendEngineRows(std::vector<QWidget*>& rows);
    static QCoro::Task<void> runWorkerCheck(std::function<void(WorkerCheck)> done);
    void startOllamaCheck();
    void downloadGemma4();
    static QCoro::Task<void> runOllamaCheck(QPointer<OnboardingWizard> self);
    static QCoro::Task<void> runGemmaDownload(QPointer<OnboardingWizard> self);

    QPointer<World> world_;
    QPointer<QObject> appDel_;
    std::vector<Step> steps_;
    int index_ = 0;
    std::optional<WorkerReadiness> workerReadiness_;
    std::vector<std::pair<WorkerCLI, WorkerReadiness>> otherEngines_;
    bool workerChecking_ = false;
    std::optional<OllamaStatus> ollamaStatus_;
    bool ollamaChecking_ = false;
    bool ollamaPulling_ = false;
    QPointer<QProgressBar> ollamaProgressBar_;
    QPointer<QLabel> ollamaProgressLabel_;
    QLabel* headerTitle_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QWidget* contentContainer_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* skipButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    bool finished_ = false;
    // The program is quitting (menu, signal, the session's end): the windows it closes on the way
    // out are not closed by the user.
    bool quitting_ = false;
};
