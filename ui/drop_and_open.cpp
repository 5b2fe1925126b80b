/*
 * Routes files that reach the window to the seal list or the recover field. Drags go through
 * _droppable_paths, which keeps the local file paths the current tab can use; the window's drag
 * handlers and the filter on its child text fields accept only when that list is non-empty, and
 * _take_drop then hands it on. open_paths sorts its paths itself, sending the first carrier to
 * recover and the rest to seal, and switches tab to match.
 */
#include "ui/vexmoor.h"

#include "pipeline/job_failure.h"
#include "pipeline/png_carrier.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>

namespace {

constexpr int SEAL_PAGE = 0;
constexpr int RECOVER_PAGE = 1;

// A legacy payload by its name, or a PNG with something behind its IEND.
bool is_carrier(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    // A .k2l name counts as a carrier without reading the file.
    if (info.suffix().compare(QStringLiteral("k2l"), Qt::CaseInsensitive) == 0)
        return true;
    // A file rejected with JobFailure counts as no carrier, as does an offset of zero.
    try {
        return carrier_payload_offset(path) > 0;
    } catch (const JobFailure &) {
        return false;
    }
}

}  // namespace

void Vexmoor::open_paths(const QStringList &paths)
{
    QStringList for_sealing;
    bool carrier_taken = false;
    for (const QString &path : paths) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        // Only the first carrier is taken: given {a.k2l, b.k2l, notes}, a goes to recover, b and
        // notes go to seal, and the Recover tab is shown.
        if (!carrier_taken && is_carrier(absolute)) {
            _take_carrier(absolute);
            carrier_taken = true;
        } else {
            for_sealing << absolute;
        }
    }
    if (!for_sealing.isEmpty())
        _add_sources(for_sealing);
    // Recover wins when both kinds arrived; an empty list leaves the tab unchanged.
    if (carrier_taken)
        tabs->setCurrentIndex(RECOVER_PAGE);
    else if (!for_sealing.isEmpty())
        tabs->setCurrentIndex(SEAL_PAGE);
}

QStringList Vexmoor::_droppable_paths(const QMimeData *data) const
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())  // remote URLs are not files here
            paths << url.toLocalFile();
    // On Recover, directories are skipped and only the first file is returned; a drop with no file
    // gives an empty list and is refused.
    if (tabs->currentIndex() == RECOVER_PAGE) {
        // One carrier, and a file: the first dropped file is it.
        for (const QString &path : paths)
            if (QFileInfo(path).isFile())
                return {path};
        return {};
    }
    // Any other tab, such as Intel, refuses every drag.
    return tabs->currentIndex() == SEAL_PAGE ? paths : QStringList();
}

void Vexmoor::_take_drop(const QStringList &paths)
{
    // paths is never empty here, since each caller returns early on an empty list, so first() is
    // valid.
    if (tabs->currentIndex() == RECOVER_PAGE)
        _take_carrier(paths.first());
    else
        _add_sources(paths);
}

void Vexmoor::dragEnterEvent(QDragEnterEvent *event)
{
    if (!_droppable_paths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Vexmoor::dragMoveEvent(QDragMoveEvent *event)
{
    if (!_droppable_paths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Vexmoor::dropEvent(QDropEvent *event)
{
    const QStringList paths = _droppable_paths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    _take_drop(paths);
}

bool Vexmoor::eventFilter(QObject *watched, QEvent *event)
{
    // Text fields take drops of their own; dropped files are the window's to take.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so this one cast serves both event types.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (_droppable_paths(drag->mimeData()).isEmpty())
            break;
        drag->acceptProposedAction();
        // Returning true stops the field from inserting the dropped URL as text.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = _droppable_paths(drop->mimeData());
        if (paths.isEmpty())
            break;
        drop->acceptProposedAction();
        _take_drop(paths);
        return true;
    }
    default:
        break;
    }
    // Drags with no usable path go on to the base filter, so the field handles them as usual.
    return QMainWindow::eventFilter(watched, event);
}

void Vexmoor::_accept_dropped_files()
{
    setAcceptDrops(true);
    // findChildren sees only widgets that already exist, so this must run after the panels are
    // built.
    for (QWidget *field : findChildren<QLineEdit *>())
        field->installEventFilter(this);
    for (QTextEdit *log : findChildren<QTextEdit *>()) {
        log->installEventFilter(this);
        log->viewport()->installEventFilter(this);  // where a QTextEdit receives its drops
    }
}
