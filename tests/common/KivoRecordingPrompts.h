#pragma once
// A KivoPrompts that records every question and answers from queues the test fills, so no modal
// window opens. Install it process-wide (KivoPrompts::setInstance) or hand it to a page that
// keeps its own. Unanswered questions get the cancel answer: no folder, no files, closed boxes
// (0), no login; choise answers 1 (the first button) when its queue is empty. Hooks run while a
// question is "open", where a real box would run an event loop and the world could change.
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
        QString kind; // "error", "warning", "message" or "choise"
        QString title;
        QString text;
        QWidget* parent = nullptr;
    };

    QVector<Box> boxes;
    QVector<int> choiseAnswers;
    std::function<void(const Box&)> onChoise;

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
    int error(QWidget* parent, QPoint, const QString& title, const QString& text, const QString&) override
    {
        boxes.append({QStringLiteral("error"), title, text, parent});
        return 0;
    }
    int warning(QWidget* parent, QPoint, const QString& title, const QString& text, const QString&) override
    {
        boxes.append({QStringLiteral("warning"), title, text, parent});
        return 0;
    }
    int message(QWidget* parent, QPoint, const QString& title, const QString& text, const QString&) override
    {
        boxes.append({QStringLiteral("message"), title, text, parent});
        return 0;
    }
    int choise(QWidget* parent, QPoint, const QString& title, const QString& text, const QString&, const QString&,
               const QString&) override
    {
        boxes.append({QStringLiteral("choise"), title, text, parent});
        if (onChoise)
            onChoise(boxes.last());
        return choiseAnswers.isEmpty() ? 1 : choiseAnswers.takeFirst();
    }
    int runDialog(QDialog* dialog) override
    {
        ++dialogs;
        if (onDialog)
            onDialog(dialog);
        return dialog ? dialog->result() : int(QDialog::Rejected);
    }
    bool isLoggedIn() override { return loggedIn; }
    bool login() override
    {
        ++logins;
        return loginAnswers.isEmpty() ? false : loginAnswers.takeFirst();
    }
    void openProject(const QString& path) override { opened << path; }
};

} // namespace KivoTest
