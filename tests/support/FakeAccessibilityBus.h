#pragma once

#include <map>
#include <QMap>
#include <QThread>
#include <optional>
#include <vector>

#include "Platform/Accessibility/AccessibilityBus.h"

// An accessibility tree held in memory: nodes by path, each with a role, states, a name, a text,
// a selection, children and, for a document, its attributes. Counts the text reads so a test can
// tell what was looked at.
class FakeAccessibilityBus final : public AccessibilityBus {
public:
    struct Item {
        int role = 0;
        quint64 states = 0;
        QString name;
        std::optional<QString> text;
        std::optional<QString> selection;
        std::vector<QString> children;
        std::optional<int> pid;  // applications only
        QMap<QString, QString> document;  // a document's attributes ("DocURL", "URI")
        std::optional<Rect> extents;  // y down, root coordinates
        QStringList interfaces;
    };

    bool up = true;
    std::map<QString, Item> items;
    std::vector<QString> apps;
    std::vector<QString> textReads;
    // Each listing of children takes this long: a program that answers slowly.
    int delayMs = 0;

    static quint64 bit(State s) { return quint64(1) << int(s); }
    Node node(const QString& path) const { return {QStringLiteral(":1.fake"), path}; }
    Item& add(const QString& path, int role, const QString& parent = {}) {
        Item& it = items[path];
        it.role = role;
        it.states = bit(stateShowing);
        if (!parent.isEmpty()) items[parent].children.push_back(path);
        return it;
    }

    bool available() override { return up; }
    std::vector<Node> applications() override {
        std::vector<Node> out;
        for (const QString& a : apps) out.push_back(node(a));
        return out;
    }
    std::optional<int> processOf(const Node& n) override { return find(n) ? find(n)->pid : std::nullopt; }
    QString name(const Node& n) override { return find(n) ? find(n)->name : QString(); }
    int role(const Node& n) override { return find(n) ? find(n)->role : 0; }
    quint64 states(const Node& n) override { return find(n) ? find(n)->states : 0; }
    std::vector<Node> children(const Node& n) override {
        if (delayMs > 0) QThread::msleep(delayMs);
        std::vector<Node> out;
        if (const Item* it = find(n))
            for (const QString& c : it->children) out.push_back(node(c));
        return out;
    }
    std::optional<QString> text(const Node& n) override {
        textReads.push_back(n.path);
        return find(n) ? find(n)->text : std::nullopt;
    }
    std::optional<QString> selection(const Node& n) override { return find(n) ? find(n)->selection : std::nullopt; }
    QMap<QString, QString> documentAttributes(const Node& n) override { return find(n) ? find(n)->document : QMap<QString, QString>{}; }
    std::optional<Rect> extents(const Node& n) override { return find(n) ? find(n)->extents : std::nullopt; }
    QStringList interfaces(const Node& n) override { return find(n) ? find(n)->interfaces : QStringList(); }

private:
    const Item* find(const Node& n) const {
        const auto it = items.find(n.path);
        return it == items.end() ? nullptr : &it->second;
    }
};
