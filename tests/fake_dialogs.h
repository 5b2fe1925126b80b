/*
 * Implements the Dialogs interface so tests never block on a real window. Each call appends a
 * Shown record to `shown`, and each call that returns something takes the next scripted reply from
 * its own queue. When that queue is empty it returns a default: No for questions, or an empty list
 * or string for file dialogs. of_kind filters the record afterwards.
 */
#pragma once

#include "ui/dialogs.h"

#include <QList>
#include <QQueue>

// Answers the window's dialogs from scripted replies and records what was shown,
// so no test ever waits on a real dialog.
class FakeDialogs final : public Dialogs {
public:
    // One record per dialog call, kept in call order. Message boxes leave filter empty;
    // open_file_names and existing_directory leave both text and filter empty.
    struct Shown {
        QString kind;     // "warning", "information", "critical", "question", or a file dialog's kind
        QString title;    // title or caption
        QString text;     // message text, or a file dialog's start directory / path
        QString filter;   // file dialogs only
    };

    // Grows on every call, even when the answer queue was empty, so tests can count how often a
    // dialog appeared.
    QList<Shown> shown;
    QQueue<QMessageBox::StandardButton> question_answers;  // default: No
    QQueue<QStringList> open_file_names_answers;           // default: cancelled
    QQueue<QString> open_file_name_answers;
    QQueue<QString> save_file_name_answers;
    QQueue<QString> existing_directory_answers;

    void warning(QWidget *, const QString &title, const QString &text) override
    {
        shown.append({"warning", title, text, {}});
    }
    void information(QWidget *, const QString &title, const QString &text) override
    {
        shown.append({"information", title, text, {}});
    }
    void critical(QWidget *, const QString &title, const QString &text) override
    {
        shown.append({"critical", title, text, {}});
    }
    QMessageBox::StandardButton question(QWidget *, const QString &title, const QString &text) override
    {
        shown.append({"question", title, text, {}});
        // Answers are used in order. With question_answers holding {Yes}, two questions return Yes
        // and then No.
        return question_answers.isEmpty() ? QMessageBox::No : question_answers.dequeue();
    }
    QStringList open_file_names(QWidget *, const QString &caption) override
    {
        shown.append({"open_file_names", caption, {}, {}});
        return open_file_names_answers.isEmpty() ? QStringList() : open_file_names_answers.dequeue();
    }
    QString open_file_name(QWidget *, const QString &caption, const QString &dir, const QString &filter) override
    {
        shown.append({"open_file_name", caption, dir, filter});
        return open_file_name_answers.isEmpty() ? QString() : open_file_name_answers.dequeue();
    }
    QString save_file_name(QWidget *, const QString &caption, const QString &start, const QString &filter) override
    {
        shown.append({"save_file_name", caption, start, filter});
        return save_file_name_answers.isEmpty() ? QString() : save_file_name_answers.dequeue();
    }
    QString existing_directory(QWidget *, const QString &caption) override
    {
        shown.append({"existing_directory", caption, {}, {}});
        return existing_directory_answers.isEmpty() ? QString() : existing_directory_answers.dequeue();
    }

    // Returns copies of the matching records in call order. Kinds are compared exactly, so
    // "open_file_name" never matches "open_file_names".
    QList<Shown> of_kind(const QString &kind) const
    {
        QList<Shown> out;
        for (const Shown &s : shown)
            if (s.kind == kind)
                out.append(s);
        return out;
    }
};
