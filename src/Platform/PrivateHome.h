#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QTemporaryDir>

class Defaults;

// A throw-away home for a diagnostic run: HOME and the XDG folders point at a fresh temporary
// folder, and the process-wide user defaults at a file inside it, for the life of the object. So a
// self-test that builds a world or loads the shared stores never reads or writes the user's own
// files. Everything is restored, and the folder removed, when it goes.
class PrivateHome {
public:
    PrivateHome();
    ~PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    // False when no temporary folder could be made: nothing was redirected then.
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<Defaults> defaults_;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};
