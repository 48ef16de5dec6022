#pragma once
// A KivoPrompts that records every question and answers from queues the test fills, so no modal
// window opens. Install it process-wide (KivoPrompts::setInstance, or KivoTest::ScopedPrompts of KivoScopedPrompts.h) or
// hand it to a page that keeps its own. Unanswered questions get the cancel answer: no folder, no
// files, closed boxes (0), No to the platform's questions, no login; choise answers 1 (the first
// button) when its queue is empty. Hooks run while a question is "open", where a real box would
// run an event loop and the world could change.
#include "KivoPrompts.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace KivoTest {

class RecordingPrompts : public KivoPrompts
{
public:
    struct Box
    {
        // "error", "warning", "message", "info", "choise"; the platform's "question" (yes/no),
        // "information" and "platform message" (a warning or question with OK)
        QString kind;
        QString title;
        QString text;
        QWidget* parent = nullptr;
        QWidget* owner = nullptr;
        QStringList buttons; // the texts given, empty ones too
        QString key;         // of a keyed info box
    };

    QVector<Box> boxes;
    QVector<int> choiseAnswers;
    std::function<void(const Box&)> onChoise;
    // Hooks that run while a one-button box is "open" (an owner destroyed there ends the box).
    std::function<void(const Box&)> onBox;
    QVector<bool> questionAnswers;
    QStringList saveAnswers;

    QStringList folderAnswers;
    QStringList foldersAsked; // the titles of the folder pickers
    QVector<QStringList> fileAnswers;

    std::function<void(QDialog*)> onDialog;
    int dialogs = 0;

    QVector<bool> loginAnswers;
    int logins = 0;
    bool loggedIn = false;
    QStringList opened;

    QStringList texts(const QString& kind = QString()) const
    {
        QStringList list;
        for (const Box& box : boxes) {
            if (kind.isEmpty() || box.kind == kind)
                list << box.text;
        }
        return list;
    }
    int count(const QString& kind) const { return texts(kind).size(); }

    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.takeFirst();
    }
    QString chooseFolder(const QString& title, const QString&) override
    {
        foldersAsked << title;
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }
    QString chooseSaveName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    int error(QWidget* parent, QPoint, const QString& title, const QString& text, const QString& button,
              QWidget* owner) override
    {
        return box({QStringLiteral("error"), title, text, parent, owner, {button}, {}});
    }
    int warning(QWidget* parent, QPoint, const QString& title, const QString& text, const QString& button,
                QWidget* owner) override
    {
        return box({QStringLiteral("warning"), title, text, parent, owner, {button}, {}});
    }
    int message(QWidget* parent, QPoint, const QString& title, const QString& text, const QString& button,
                QWidget* owner) override
    {
        return box({QStringLiteral("message"), title, text, parent, owner, {button}, {}});
    }
    int info(QWidget* parent, QPoint, const QString& title, const QString& text, const QString& button,
             QWidget* owner) override
    {
        return box({QStringLiteral("info"), title, text, parent, owner, {button}, {}});
    }
    int keyedInfo(const QString& key, QWidget* parent, QPoint, const QString& title, const QString& text,
                  const QString& button, QWidget* owner) override
    {
        return box({QStringLiteral("info"), title, text, parent, owner, {button}, key});
    }
    int choise(QWidget* parent, QPoint, const QString& title, const QString& text, const QString& first,
               const QString& second, const QString& third, QWidget* owner) override
    {
        boxes.append({QStringLiteral("choise"), title, text, parent, owner, {first, second, third}, {}});
        if (onChoise)
            onChoise(boxes.last());
        return choiseAnswers.isEmpty() ? 1 : choiseAnswers.takeFirst();
    }
    bool platformQuestion(QWidget* parent, Tone, const QString& title, const QString& text, const QString&,
                          bool) override
    {
        boxes.append({QStringLiteral("question"), title, text, parent, nullptr, {}, {}});
        return questionAnswers.isEmpty() ? false : questionAnswers.takeFirst();
    }
    void platformMessage(QWidget* parent, Tone tone, const QString& title, const QString& text) override
    {
        const QString kind =
            tone == Tone::Information ? QStringLiteral("information") : QStringLiteral("platform message");
        boxes.append({kind, title, text, parent, nullptr, {}, {}});
    }
    int runDialog(QDialog* dialog) override
    {
        ++dialogs;
        if (onDialog)
            onDialog(dialog);
        return dialog ? dialog->result() : int(QDialog::Rejected);
    }
    bool isLoggedIn() override { return loggedIn; }
    bool login(const std::function<void(QDialog*)>&) override
    {
        ++logins;
        return loginAnswers.isEmpty() ? false : loginAnswers.takeFirst();
    }
    void openProject(const QString& path) override { opened << path; }

private:
    int box(const Box& asked)
    {
        boxes.append(asked);
        if (onBox)
            onBox(boxes.last());
        return 0;
    }
};

} // namespace KivoTest
