#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// One tool's declaration as a model sees it. `parameters` is a JSON-schema object of the form
// {"type": "object", "properties": {…}, "required": […]}; the model calls the tool by `name`.
struct ToolSchema {
    QString name;
    // Italian instructions for the model: what the tool does, when to use it and when not.
    QString description;
    nlohmann::json parameters = nlohmann::json::object();

    bool operator==(const ToolSchema&) const = default;
};
