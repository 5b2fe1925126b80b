#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// Every modal dialog the window shows goes through this seam, so tests can answer
// dialogs without a user. QtDialogs shows the real Qt dialogs.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void critical(QWidget *parent, const QString &title, const QString &text) = 0;
    // Offers Yes and No; returns the button chosen (anything else when the dialog was closed).
    virtual QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text) = 0;

    virtual QStringList open_file_names(QWidget *parent, const QString &caption) = 0;
    virtual QString open_file_name(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter) = 0;
    virtual QString save_file_name(QWidget *parent, const QString &caption, const QString &start_path,
                                   const QString &filter) = 0;
    virtual QString existing_directory(QWidget *parent, const QString &caption) = 0;
};

class QtDialogs final : public Dialogs {
public:
    void warning(QWidget *parent, const QString &title, const QString &text) override;
    void information(QWidget *parent, const QString &title, const QString &text) override;
    void critical(QWidget *parent, const QString &title, const QString &text) override;
    QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text) override;
    QStringList open_file_names(QWidget *parent, const QString &caption) override;
    QString open_file_name(QWidget *parent, const QString &caption, const QString &dir,
                           const QString &filter) override;
    QString save_file_name(QWidget *parent, const QString &caption, const QString &start_path,
                           const QString &filter) override;
    QString existing_directory(QWidget *parent, const QString &caption) override;
};
