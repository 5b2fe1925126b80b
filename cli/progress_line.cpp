/*
 * Draws the command line's progress line on standard error. The constructor starts a clock. Each
 * update estimates the bytes done as the percent's share of the total and derives speed and time
 * left from the elapsed time. It then rewrites the line in place with a carriage return and an
 * erase-line sequence; clear erases it only if one was drawn.
 */
#include "cli/progress_line.h"

#include <cstdio>

QString human_size(double bytes)
{
    static const char *const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    // 1536 gives 1.5 KiB; the loop stops at TiB, so larger sizes stay in TiB.
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    return unit == 0 ? QStringLiteral("%1 B").arg(qint64(bytes))
                     : QStringLiteral("%1 %2").arg(bytes, 0, 'f', 1).arg(QLatin1String(units[unit]));
}

ProgressLine::ProgressLine(qint64 total_bytes, bool enabled)
    : _total(total_bytes), _enabled(enabled)
{
    _clock.start();
}

void ProgressLine::update(int percent, const QString &message)
{
    if (!_enabled)
        return;
    const double done = double(_total) * percent / 100.0;
    // At least one millisecond, so the first update cannot divide by zero.
    const double seconds = std::max(0.001, _clock.elapsed() / 1000.0);
    const double speed = done / seconds;
    QString left = QStringLiteral("--:--");
    if (speed > 0 && percent < 100) {
        // With a total of 100 MiB, 50% after 10 s gives 5 MiB/s and 10 s left, shown as "0:10".
        const qint64 remaining = qint64((double(_total) - done) / speed);
        left = QStringLiteral("%1:%2").arg(remaining / 60).arg(remaining % 60, 2, 10, QChar('0'));
    }
    const QString line = QStringLiteral("%1%  %2  %3 / %4  %5/s  %6 left")
                             .arg(percent, 3)
                             .arg(message.left(48), human_size(done), human_size(double(_total)), human_size(speed), left);
    std::fprintf(stderr, "\r\033[K%s", line.toLocal8Bit().constData());
    std::fflush(stderr);
    _shown = true;
}

void ProgressLine::clear()
{
    if (_shown) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        _shown = false;
    }
}
