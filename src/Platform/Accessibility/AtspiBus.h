#pragma once

#include <memory>
#include <mutex>

#include "Platform/Accessibility/AccessibilityBus.h"

// AT-SPI2 over QtDBus on the accessibility bus (its address from $AT_SPI_BUS_ADDRESS, else from
// org.a11y.Bus on the session bus), with blocking calls and a short time-out each: a program that
// hangs costs a second, not the reader. No GLib main loop is involved. Safe from any thread.
class AtspiBus final : public AccessibilityBus {
public:
    AtspiBus();
    ~AtspiBus() override;

    bool available() override;
    std::vector<Node> applications() override;
    std::optional<int> processOf(const Node& application) override;
    QString name(const Node& node) override;
    int role(const Node& node) override;
    quint64 states(const Node& node) override;
    std::vector<Node> children(const Node& node) override;
    std::optional<QString> text(const Node& node) override;
    std::optional<QString> selection(const Node& node) override;
    QMap<QString, QString> documentAttributes(const Node& node) override;
    std::optional<Rect> extents(const Node& node) override;
    QStringList interfaces(const Node& node) override;

    static constexpr int callTimeoutMs = 1000;

private:
    struct Impl;
    std::mutex mutex_;
    std::unique_ptr<Impl> impl_;
    Impl* connection();
};
