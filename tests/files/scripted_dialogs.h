#pragma once

#include <QList>
#include <QQueue>
#include <QSize>
#include <QString>

#include "dialogs.h"

using namespace tilbex;

// Answers the file dialogs from a queue of choices and records every message
// box and every dialog request, so tests can check exactly what a user would
// have seen. An empty queue answers as if the user cancelled.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Open, Save };

    struct Message {
        QString title;
        QString text;
        friend bool operator==(const Message&, const Message&) = default;
    };

    struct Request {
        Kind kind;
        QString title;
        QString folder;
        QString filters;
        int selectedFilter;
        QString name = {};  // the file name suggested
        friend bool operator==(const Request&, const Request&) = default;
    };

    QQueue<Choice> choices;
    QQueue<QSize> mapSizes;   // answers to the map size dialog; empty cancels
    QQueue<QSize> tileSizes;  // answers to the Tiles dialog; empty cancels
    QList<QSize> mapSizeRequests;
    QList<Message> messages;
    QList<Request> requests;
    // Replace questions (their paths) and their answers; an empty queue replaces.
    QList<QString> replaceQuestions;
    QQueue<bool> replaceAnswers;
    // Save changes questions (their texts) and their answers; an empty queue cancels.
    QList<QString> saveChangesQuestions;
    QQueue<SaveAnswer> saveChangesAnswers;

    void AnswerWith(const QString& path, int filter = 0) { choices.enqueue({path, filter}); }

    void ShowMessage(const QString& title, const QString& text) override { messages.append({title, text}); }

    Choice AskOpenPath(const QString& title, const QString& folder, const QString& filters,
                       int selectedFilter) override {
        return Ask(Kind::Open, title, folder, filters, selectedFilter);
    }

    Choice AskSavePath(const QString& title, const QString& folder, const QString& filters,
                       int selectedFilter) override {
        return Ask(Kind::Save, title, folder, filters, selectedFilter);
    }

    Choice AskSaveAs(const SaveRequest& request) override {
        requests.append(
            {Kind::Save, request.title, request.folder, request.filters, request.selectedFilter, request.name});
        return choices.isEmpty() ? Choice{} : choices.dequeue();
    }

    bool AskReplaceFile(const QString&, const QString& path) override {
        replaceQuestions.append(path);
        return replaceAnswers.isEmpty() || replaceAnswers.dequeue();
    }

    SaveAnswer AskSaveChanges(const QString& text) override {
        saveChangesQuestions.append(text);
        return saveChangesAnswers.isEmpty() ? SaveAnswer::Cancel : saveChangesAnswers.dequeue();
    }

    QQueue<CellReplace> replaces;    // answers to the Replace dialog; empty cancels
    QList<int> replaceRequests;      // the colours each offered
    QQueue<int> percents;            // answers to a percentage; empty cancels
    QList<Message> percentRequests;  // each one's title and label

    std::optional<CellReplace> AskReplace(int colours) override {
        replaceRequests.append(colours);
        if (replaces.isEmpty()) return std::nullopt;
        return replaces.dequeue();
    }
    std::optional<int> AskPercent(const QString& title, const QString& label, int) override {
        percentRequests.append({title, label});
        if (percents.isEmpty()) return std::nullopt;
        return percents.dequeue();
    }
    std::optional<QSize> AskMapSize(QSize current, int) override {
        mapSizeRequests.append(current);
        if (mapSizes.isEmpty()) return std::nullopt;
        return mapSizes.dequeue();
    }

    std::optional<QSize> AskTileSize(QSize) override {
        if (tileSizes.isEmpty()) return std::nullopt;
        return tileSizes.dequeue();
    }

private:
    Choice Ask(Kind kind, const QString& title, const QString& folder, const QString& filters, int selectedFilter) {
        requests.append({kind, title, folder, filters, selectedFilter});
        return choices.isEmpty() ? Choice{} : choices.dequeue();
    }
};
