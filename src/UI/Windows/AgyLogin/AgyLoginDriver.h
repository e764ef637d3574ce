#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

// One login attempt of the Antigravity program as the login panel drives it: started with the
// program's path, fed the one-time code the user pastes, asked for the browser address, cancelled.
class AgyLoginDriver {
public:
    struct Outcome {
        bool success = false;
        QString message;  // "annullato" when cancelled
    };
    virtual ~AgyLoginDriver() = default;
    // False when the attempt cannot start. `onOutcome` runs once, on the main thread.
    virtual bool start(const QString& agyBinary, std::function<void(Outcome)> onOutcome) = 0;
    virtual void submitCode(const QString& code) = 0;
    virtual std::optional<QString> authURL() const = 0;
    virtual void cancel() = 0;

    // Makes the attempts; none is set until the worker's login session is connected, and then the
    // panel says it cannot start the login.
    static std::function<std::unique_ptr<AgyLoginDriver>()>& factory();
};
