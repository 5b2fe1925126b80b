/*
 * Implements the Dialogs seam with Qt's real modal dialogs. Each method forwards its arguments
 * unchanged to the matching static QMessageBox or QFileDialog call and returns that call's result.
 * The window only talks to Dialogs, so tests and tools can swap in objects that answer at once.
 */
#include "ui/dialogs.h"

#include <QFileDialog>

void QtDialogs::warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

void QtDialogs::information(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text);
}

void QtDialogs::critical(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::critical(parent, title, text);
}

QMessageBox::StandardButton QtDialogs::question(QWidget *parent, const QString &title, const QString &text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No);
}

QStringList QtDialogs::open_file_names(QWidget *parent, const QString &caption)
{
    // Qt returns an empty list when the user cancels the picker.
    return QFileDialog::getOpenFileNames(parent, caption);
}

QString QtDialogs::open_file_name(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    // Qt returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDialogs::save_file_name(QWidget *parent, const QString &caption, const QString &start_path,
                                  const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, start_path, filter);
}

QString QtDialogs::existing_directory(QWidget *parent, const QString &caption)
{
    return QFileDialog::getExistingDirectory(parent, caption);
}
