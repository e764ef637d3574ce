#pragma once

#include <QString>

// What the user chose to do with files dropped on the pet.
struct DroppedFileIntent {
    enum class Kind { eat, summarize, customPrompt, work };
    Kind kind = Kind::eat;
    // customPrompt: the user's request; work: the task for the worker.
    QString text;

    static DroppedFileIntent eat() { return {Kind::eat, {}}; }
    static DroppedFileIntent summarize() { return {Kind::summarize, {}}; }
    static DroppedFileIntent customPrompt(QString request) { return {Kind::customPrompt, std::move(request)}; }
    static DroppedFileIntent work(QString task) { return {Kind::work, std::move(task)}; }
};
