#pragma once

#include <functional>

#include <QObject>
#include <QString>

class PagesHost;

// The life-story window. The page is rendered by the pet each time the window opens and when the
// user presses Ctrl+R in it; the pages program only shows it.
class TarbikWrappedWindow : public QObject {
    Q_OBJECT
public:
    explicit TarbikWrappedWindow(PagesHost& host, QObject* parent = nullptr);

    // Builds a fresh page each call.
    std::function<QString()> reloadProvider;
    // Renders and shows the page, bringing the window to the front.
    void showPage();
    int reloads = 0;

private:
    PagesHost& host_;
};
