#include "ui/vexmoor.h"

#include "app/constants.h"
#include "jobs/worker.h"

#include <QLabel>
#include <QProgressBar>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace {

// Appends a paragraph as plain text: file names never turn into markup.
void append_line(QTextEdit *log, const QString &text)
{
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    if (!log->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
    log->moveCursor(QTextCursor::End);
    log->ensureCursorVisible();
}

}  // namespace

Vexmoor::~Vexmoor()
{
    // Closing during a job stops it: the Worker removes its temporary files itself.
    for (Worker *w : _live_workers)
        w->requestInterruption();
    for (Worker *w : _live_workers) {
        w->wait();
        delete w;
    }
}

void Vexmoor::_run_worker(const QString &mode, const WorkerInputs &inputs)
{
    auto *job = new Worker(mode, inputs);
    Worker *previous = worker;
    worker = job;
    _live_workers.push_back(job);
    // The previous Worker may go now if its thread is done and its last report was handled.
    if (previous && _settled_workers.contains(previous))
        _on_worker_thread_finished(previous);

    connect(job, &Worker::progress, this, [this, mode](int pct, const QString &msg) { _on_progress(mode, pct, msg); });
    connect(job, &Worker::finished_ok, this, [this, mode](const QString &path) { _on_done(mode, path); });
    connect(job, &Worker::failed, this, [this, mode](const QString &msg) { _on_fail(mode, msg); });
    // Queued behind the job's last report, so the Worker outlives every delivery.
    connect(job, &QThread::finished, this, [this, job] { _on_worker_thread_finished(job); });
    job->start();
    status->setText(tr("WORKING  //  KEEP HANDS INSIDE THE VAULT"));
}

bool Vexmoor::_job_running(const QString &mode) const
{
    const bool seal = mode == "encrypt";
    return std::any_of(_live_workers.begin(), _live_workers.end(), [&](Worker *w) {
        return (w->mode == "encrypt") == seal && !_settled_workers.contains(w);
    });
}

void Vexmoor::_on_worker_thread_finished(Worker *finished)
{
    if (finished == worker) {
        _settled_workers.insert(finished);  // kept as the latest job until the next one starts
        return;
    }
    _settled_workers.remove(finished);
    _live_workers.erase(std::remove(_live_workers.begin(), _live_workers.end(), finished), _live_workers.end());
    finished->wait();
    delete finished;
}

void Vexmoor::_on_progress(const QString &mode, int pct, const QString &msg)
{
    const bool seal = mode == "encrypt";
    (seal ? enc_progress : dec_progress)->setValue(pct);
    append_line(seal ? enc_log : dec_log, msg);
}

void Vexmoor::_on_done(const QString &mode, const QString &path)
{
    status->setText(tr("COMPLETE"));
    if (mode == "encrypt") {
        append_line(enc_log, tr("\nVEXMOOR OUTPUT: ") + path);
        _dialogs->information(this, APP_NAME, tr("Vexmoor carrier sealed successfully:\n") + path);
    } else {
        append_line(dec_log, tr("\nRECOVERED TO: ") + path);
        _dialogs->information(this, APP_NAME, tr("Archive recovered successfully:\n") + path);
    }
}

void Vexmoor::_on_fail(const QString &mode, const QString &msg)
{
    status->setText(tr("FAILED"));
    append_line(mode == "encrypt" ? enc_log : dec_log, tr("\nERROR: ") + msg);
    _dialogs->critical(this, tr("Vexmoor Error"), msg);
}
