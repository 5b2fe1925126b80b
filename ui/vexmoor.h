#pragma once

#include <QMainWindow>
#include <QSet>

#include <memory>
#include <vector>

#include "ui/dialogs.h"

class QCheckBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTimer;
class Worker;
struct WorkerInputs;

// The program's only window. Its methods are spread over one file per area:
// main_window.cpp (frame, ticker, warnings), theme.cpp, seal_panel.cpp,
// recover_panel.cpp, intel_panel.cpp, job_dispatch.cpp, keyboard_and_accessibility.cpp and
// drop_and_open.cpp (dropped files, files given on the command line).
class Vexmoor : public QMainWindow {
    Q_OBJECT

public:
    Vexmoor();
    ~Vexmoor() override;

    // Replaces the dialog seam; tests install one that answers without a user.
    void set_dialogs(std::unique_ptr<Dialogs> dialogs);

    Worker *worker = nullptr;  // the Worker of the latest job
    int _pulse = 0;
    QLabel *logo = nullptr;
    QLabel *telemetry = nullptr;
    QTabWidget *tabs = nullptr;
    QListWidget *sources = nullptr;
    QLineEdit *enc_pw = nullptr;
    QLineEdit *enc_pw2 = nullptr;
    QCheckBox *show_enc_pw = nullptr;
    QLineEdit *enc_output = nullptr;
    QProgressBar *enc_progress = nullptr;
    QTextEdit *enc_log = nullptr;
    QLineEdit *dec_input = nullptr;
    QLineEdit *dec_pw = nullptr;
    QLineEdit *dec_output = nullptr;
    QProgressBar *dec_progress = nullptr;
    QTextEdit *dec_log = nullptr;
    QLabel *status = nullptr;
    QPushButton *enc_execute = nullptr;
    QPushButton *dec_execute = nullptr;
    QTextEdit *intel_view = nullptr;
    QTimer *fx_timer = nullptr;

    void _build_ui();
    void _wire_keyboard_and_accessibility();
    QWidget *_encrypt_tab();
    QWidget *_decrypt_tab();
    QWidget *_about_tab();

    void add_files();
    void add_dirs();
    void _add_sources(const QStringList &paths);
    void remove_selected();
    void sources_clear();
    void open_output_directory();
    void choose_output();
    void choose_k2l();
    // Takes a carrier as if chosen in the Recover page's open dialog.
    void _take_carrier(const QString &chosen);
    // The files a desktop's "Open with" passes: carriers go to the Recover page (the
    // first one), anything else to the Seal sources.
    void open_paths(const QStringList &paths);
    void choose_extract_dir();
    void encrypt();
    void decrypt();

    void _run_worker(const QString &mode, const WorkerInputs &inputs);
    void _on_progress(const QString &mode, int pct, const QString &msg);
    void _on_done(const QString &mode, const QString &path);
    void _on_fail(const QString &mode, const QString &msg);

    void _warn(const QString &msg);
    void _start_fx();
    void _tick_fx();
    void _apply_style();

    // Workers whose thread may still run or whose last reports are still queued.
    std::vector<Worker *> live_workers() const { return _live_workers; }

protected:
    // Files and folders dropped on the Seal page become sources; a file dropped on the
    // Recover page becomes its carrier. Fields pass their drops here too (eventFilter).
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Local paths of a drop that this page takes; empty when it takes none.
    QStringList _droppable_paths(const QMimeData *data) const;
    void _take_drop(const QStringList &paths);
    void _accept_dropped_files();

    // Creates the Output directory; reports a failure through _warn and returns false.
    bool _ensure_output_directory();
    // The Output directory, created if missing; the home directory when it cannot be.
    QString _carrier_directory();
    void _on_worker_thread_finished(Worker *finished);
    // Whether a job of the seal ("encrypt") or recover kind has not ended yet.
    bool _job_running(const QString &mode) const;

    std::unique_ptr<Dialogs> _dialogs;
    std::vector<Worker *> _live_workers;     // owned; deleted once settled and replaced
    QSet<Worker *> _settled_workers;         // thread done and last report handled
};

// The style sheet that _apply_style sets on the window.
QString vexmoor_style_sheet();
