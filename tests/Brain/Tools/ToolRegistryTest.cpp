/*
 * Checks how a ToolRegistry exposes its tools by schema name and how a tool gets back to the
 * registry that owns it. The fixture passes ToolRegistry::make a builder that receives a weak
 * pointer; one entry echoes its arguments, the other locks the pointer at call time and hands two
 * strings to settingsHandler. The tools are coroutines, so the tests run them with QCoro::waitFor
 * before looking at the JSON.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "Brain/Tools/ToolRegistry.h"

namespace {

QCoro::Task<nlohmann::json> toolRegistryEcho(nlohmann::json arguments) {
    co_return nlohmann::json{{"eco", arguments}};
}

// A forwarding tool: reads the handler when it runs, through a registry it holds weakly.
QCoro::Task<nlohmann::json> toolRegistryForward(std::weak_ptr<ToolRegistry> weak, nlohmann::json arguments) {
    // The locked pointer lives in the coroutine frame, so the registry cannot be destroyed while
    // the handler is awaited.
    const auto registry = weak.lock();
    if (!registry || !registry->settingsHandler) co_return nlohmann::json{{"error", "impostazioni non disponibili"}};
    // Works on a copy, so replacing settingsHandler during a suspended call does not destroy the
    // callable in use.
    const auto handler = registry->settingsHandler;
    // A missing key becomes an empty string, while a value that is not a string makes value()
    // throw.
    co_return co_await handler(QString::fromStdString(arguments.value("cosa", "")),
                               QString::fromStdString(arguments.value("valore", "")));
}

QCoro::Task<nlohmann::json> toolRegistryAccept(QString cosa, QString valore) {
    co_return nlohmann::json{{"ok", true}, {"cosa", cosa.toStdString()}, {"valore", valore.toStdString()}};
}

std::shared_ptr<ToolRegistry> makeToolRegistryFixture() {
    return ToolRegistry::make([](std::weak_ptr<ToolRegistry> registry) {
        std::vector<ToolRegistry::Entry> entries;
        entries.push_back({ToolSchema{"eco", "Ripete gli argomenti.",
                                      {{"type", "object"}, {"properties", {{"testo", {{"type", "string"}}}}}}},
                           [](nlohmann::json a) { return toolRegistryEcho(std::move(a)); }});
        // A shared pointer captured here would form a cycle: registry, entry, lambda, registry.
        entries.push_back({ToolSchema{"cambiaImpostazione", "Cambia un'impostazione.",
                                      {{"type", "object"},
                                       {"properties", {{"cosa", {{"type", "string"}}}, {"valore", {{"type", "string"}}}}},
                                       {"required", {"cosa", "valore"}}}},
                           [registry](nlohmann::json a) { return toolRegistryForward(registry, std::move(a)); }});
        return entries;
    });
}

}  // namespace

TEST(ToolRegistry, EntriesAreKeyedBySchemaName) {
    const auto registry = makeToolRegistryFixture();
    QStringList names;
    for (const ToolSchema& s : registry->schemas()) names << s.name;
    names.sort();
    EXPECT_EQ(names, QStringList({"cambiaImpostazione", "eco"}));
    ASSERT_NE(registry->entry("eco"), nullptr);
    EXPECT_EQ(registry->entry("eco")->schema.parameters["type"], "object");
    EXPECT_EQ(registry->entry("nessuno"), nullptr);
    const auto result = QCoro::waitFor(registry->entry("eco")->exec(nlohmann::json{{"testo", "ciao"}}));
    EXPECT_EQ(result["eco"]["testo"], "ciao");
}

TEST(ToolRegistry, ForwardingToolReadsTheHandlerWhenItRuns) {
    const auto registry = makeToolRegistryFixture();
    // The same callable runs before and after the handler is set, so the result can change only if
    // the handler is looked up on each call.
    const auto& exec = registry->entry("cambiaImpostazione")->exec;
    const nlohmann::json args{{"cosa", "voce"}, {"valore", "off"}};
    EXPECT_TRUE(QCoro::waitFor(exec(args)).contains("error"));

    registry->settingsHandler = [](QString cosa, QString valore) { return toolRegistryAccept(cosa, valore); };
    const auto result = QCoro::waitFor(exec(args));
    EXPECT_EQ(result["ok"], true);
    EXPECT_EQ(result["valore"], "off");
}

TEST(ToolRegistry, EntriesDoNotKeepTheirRegistryAlive) {
    std::weak_ptr<ToolRegistry> weak;
    {
        // This is the test's only strong reference; when the scope ends, the registry must go with
        // it.
        const auto registry = makeToolRegistryFixture();
        weak = registry;
    }
    EXPECT_TRUE(weak.expired());
}
