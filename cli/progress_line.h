#pragma once

#include <QElapsedTimer>
#include <QString>

// One self-rewriting status line on standard error: percent, the job's current message,
// bytes done of the total, speed and time left. The jobs report percent only, so the
// bytes are the percent's share of the input's size.
class ProgressLine {
public:
    ProgressLine(qint64 total_bytes, bool enabled);
    void update(int percent, const QString &message);
    // Clears the line, so that what follows starts on a clean one.
    void clear();

private:
    qint64 _total;
    bool _enabled;
    bool _shown = false;
    QElapsedTimer _clock;
};

// 1536 -> "1.5 KiB".
QString human_size(double bytes);
