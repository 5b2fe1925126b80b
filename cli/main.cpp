// vexmoor-cli: the seal and recover jobs from a terminal or a script, plus verify and list.
#include "app/constants.h"
#include "app/stem.h"
#include "cli/password_input.h"
#include "cli/progress_line.h"
#include "jobs/inspection.h"
#include "jobs/worker.h"
#include "pipeline/openssl_envelope.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exit status for a job that ran and failed, and for a carrier or directory already present
// without --force.
constexpr int EXIT_JOB_FAILED = 1;
// Exit status for a command line that cannot run, every password problem included.
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_STOPPED = 130;  // the shell's code for "ended by SIGINT"

// Prefixes error messages and names the application and its --version output.
const char *const PROGRAM = "vexmoor-cli";

// Errors go to standard error, prefixed with the program name and encoded for the locale.
void print_error(const QString &message)
{
    std::fprintf(stderr, "%s: %s\n", PROGRAM, message.toLocal8Bit().constData());
}

// Results go to standard output, one line each, apart from the progress line and errors on
// standard error.
void print_out(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

// Thrown for a command line that cannot run, and for answers the job never gets to see.
struct Refusal {
    // The exit status main returns after printing the message.
    int code;
    QString message;
};

// SIGINT and SIGTERM become a stop request through a pipe the event loop watches.
int signal_pipe[2] = {-1, -1};

// Runs as a signal handler, so it only writes one byte to the pipe; write may be called from a
// handler, while touching Qt objects would not be allowed. The pipe is non-blocking, so a full
// pipe makes the write fail instead of hang, and a stop is then already pending anyway.
void on_stop_signal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signal_pipe[1], &byte, 1);
}

// The parsed command line, filled once by run and only read by the commands.
struct Options {
    QString command;
    QStringList positional;  // after the command
    QString output;
    QString directory;
    // Set only for a non-negative --password-fd; run refuses a call that sets both this and
    // password_file.
    std::optional<int> password_fd;
    QString password_file;
    bool force = false;
    bool yes = false;
    bool quiet = false;
    bool json = false;
};

// Takes the password from the descriptor, else the file, else the terminal. ask_twice asks the
// terminal a second time and compares; descriptor and file are read once. Every failure is a usage
// Refusal, thrown before any job starts.
QString password_from(const Options &options, bool ask_twice)
{
    std::optional<QByteArray> bytes;
    if (options.password_fd) {
        bytes = read_password_line(*options.password_fd);
        if (!bytes)
            throw Refusal{EXIT_USAGE, QStringLiteral("Unable to read the password from descriptor %1.")
                                          .arg(*options.password_fd)};
    } else if (!options.password_file.isEmpty()) {
        // O_CLOEXEC keeps the descriptor out of any program this process executes.
        const int fd = ::open(QFile::encodeName(options.password_file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw Refusal{EXIT_USAGE, QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(std::strerror(errno)),
                                                                options.password_file)};
        bytes = read_password_line(fd);
        ::close(fd);
        if (!bytes)
            throw Refusal{EXIT_USAGE, QStringLiteral("Unable to read the password from %1.").arg(options.password_file)};
    } else {
        // A terminal cancel and the absence of any terminal both come back as nullopt, hence the
        // one message covering both.
        bytes = ask_password_on_terminal("Password: ");
        if (!bytes)
            throw Refusal{EXIT_USAGE,
                          QStringLiteral("No password: there is no terminal to ask on (use --password-fd or "
                                         "--password-file), or it was cancelled.")};
        if (ask_twice) {
            const std::optional<QByteArray> repeated = ask_password_on_terminal("Repeat password: ");
            if (!repeated)
                throw Refusal{EXIT_USAGE, QStringLiteral("No password: it was cancelled.")};
            if (*repeated != *bytes)
                throw Refusal{EXIT_USAGE, QStringLiteral("Password verification does not match.")};
        }
    }
    const QString password = QString::fromUtf8(*bytes);
    // Round-tripping detects invalid UTF-8: fromUtf8 replaces bad sequences, so the bytes encoded
    // again differ from those read.
    if (password.toUtf8() != *bytes)
        throw Refusal{EXIT_USAGE, QStringLiteral("The password is not valid UTF-8 text.")};
    if (password.isEmpty())
        throw Refusal{EXIT_USAGE, QStringLiteral("Password required.")};
    // A non-empty text from password_refusal refuses the password, with that text as the message.
    if (const QString refusal = password_refusal(password); !refusal.isEmpty())
        throw Refusal{EXIT_USAGE, refusal};
    return password;
}

// Sums the sizes of the plain files among the paths, and for every other path those of all files
// below it, hidden ones included. The total only scales the progress line. A path that cannot be
// listed adds nothing.
qint64 total_size(const QStringList &paths)
{
    qint64 total = 0;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isFile()) {
            total += info.size();
            continue;
        }
        QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            total += it.fileInfo().size();
        }
    }
    return total;
}

// lstat rather than QFileInfo::exists, so a dangling symbolic link at the path also counts as
// existing.
bool exists_without_following(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Runs `job` to its end on the event loop; a stop signal asks it to stop. Returns false
// when it was stopped.
bool run_to_end(QThread &job)
{
    // Watches the read end of the signal pipe, which becomes readable on each stop signal.
    QSocketNotifier stop(signal_pipe[0], QSocketNotifier::Read);
    bool stopped = false;
    QObject::connect(&stop, &QSocketNotifier::activated, &job, [&] {
        char drain[16];
        // Draining the pipe keeps the notifier from firing again for the same signal; the pipe is
        // non-blocking, so the read cannot hang.
        [[maybe_unused]] const ssize_t n = ::read(signal_pipe[0], drain, sizeof drain);
        stopped = true;
        // Only asks; the job ends when it checks for the interruption, and the loop keeps running
        // until finished arrives.
        job.requestInterruption();
    });
    // Queued, so quit runs on the main thread after the progress reports posted before it.
    QObject::connect(&job, &QThread::finished, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    job.start();
    // exec returns on quit; wait then makes sure the thread has ended before its results are read
    // or the job is destroyed.
    QCoreApplication::exec();
    job.wait();
    // A signal marks the run as stopped even if the job went on to finish.
    return !stopped;
}

// Runs a Worker or an Inspection with the progress line, and returns what it finished
// with; a failure or a stop becomes the Refusal that ends the program.
template <typename Job, typename Result>
Result run_reporting(Job &job, void (Job::*finished_ok)(const Result &), qint64 total_bytes, const Options &options,
                     const QString &stopped_message)
{
    // The line is drawn only when not quiet and standard error is a terminal, so redirected output
    // holds no control sequences.
    ProgressLine line(total_bytes, !options.quiet && ::isatty(STDERR_FILENO));
    std::optional<QString> failure;
    Result result{};
    // Queued to the main thread, where the line is drawn.
    QObject::connect(&job, &Job::progress, &job, [&](int pct, const QString &msg) { line.update(pct, msg); },
                     Qt::QueuedConnection);
    // Direct connections store the outcome on the job's own thread as it is emitted; the wait in
    // run_to_end orders those writes before the reads below.
    QObject::connect(&job, &Job::failed, &job, [&](const QString &msg) { failure = msg; }, Qt::DirectConnection);
    QObject::connect(&job, finished_ok, &job, [&](const Result &value) { result = value; }, Qt::DirectConnection);
    const bool completed = run_to_end(job);
    // Cleared before any message, so an error or the result starts on a clean line.
    line.clear();
    // A stop takes precedence over a failure it may have caused.
    if (!completed)
        throw Refusal{EXIT_STOPPED, stopped_message};
    if (failure)
        throw Refusal{EXIT_JOB_FAILED, *failure};
    return result;
}

// Checks the command line and the carrier before asking for a password, so a wrong call fails
// without a prompt.
int seal(const Options &options)
{
    if (options.output.isEmpty())
        throw Refusal{EXIT_USAGE, QStringLiteral("seal needs the carrier to write: -o CARRIER.")};
    if (options.positional.isEmpty())
        throw Refusal{EXIT_USAGE, QStringLiteral("seal needs at least one SOURCE.")};
    // Made absolute here, so the messages and the job name full paths.
    const QString output = QFileInfo(options.output).absoluteFilePath();
    QStringList sources;
    for (const QString &source : options.positional)
        sources << QFileInfo(source).absoluteFilePath();
    // Without --force, an existing carrier, a dangling link included, is refused before the
    // password is asked.
    if (exists_without_following(output) && !options.force)
        throw Refusal{EXIT_JOB_FAILED, QStringLiteral("%1 already exists (use --force to replace it).").arg(output)};
    const QString password = password_from(options, true);
    // Counts code points, not UTF-16 units, so a character outside the Basic Multilingual Plane
    // counts once. Only a warning, which --yes silences.
    if (password.toUcs4().size() < 8 && !options.yes)
        print_error(QStringLiteral("warning: This password is shorter than 8 characters."));

    // Fields not named keep their WorkerInputs defaults; the decrypt fields stay empty for a seal.
    Worker job("encrypt", {.sources = sources, .password = password, .output = output});
    // The text finished_ok reports is printed as the result line.
    print_out(run_reporting(job, &Worker::finished_ok, total_size(sources), options,
                            QStringLiteral("Stopped; nothing was written.")));
    return 0;
}

int recover(const Options &options)
{
    if (options.positional.size() != 1)
        throw Refusal{EXIT_USAGE, QStringLiteral("recover takes one CARRIER.")};
    const QFileInfo carrier(options.positional.first());
    // Beside the carrier, named after it, as the window proposes.
    const QString directory =
        QFileInfo(options.directory.isEmpty() ? carrier.dir().filePath(path_stem(carrier.fileName()) + "_recovered")
                                              : options.directory)
            .absoluteFilePath();
    // An existing directory is refused only when it holds something, hidden and system entries
    // included; an empty one, or --force, lets the recovery go ahead.
    if (exists_without_following(directory) && !options.force &&
        !QDir(directory).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        throw Refusal{EXIT_JOB_FAILED,
                      QStringLiteral("%1 already exists (use --force to recover into it).").arg(directory)};
    const QString password = password_from(options, false);

    // The carrier's size scales the progress line.
    Worker job("decrypt", {.password = password, .input_file = carrier.absoluteFilePath(), .extract_dir = directory});
    print_out(run_reporting(job, &Worker::finished_ok, carrier.size(), options,
                            QStringLiteral("Stopped; nothing was recovered.")));
    return 0;
}

// verify and list share one path: an Inspection reads the carrier with the password and reports
// its entries, and only the printing differs.
int inspect(const Options &options, Inspection::Kind kind)
{
    if (options.positional.size() != 1)
        throw Refusal{EXIT_USAGE, QStringLiteral("%1 takes one CARRIER.").arg(options.command)};
    const QFileInfo carrier(options.positional.first());
    const QString password = password_from(options, false);
    Inspection job(kind, carrier.absoluteFilePath(), password);
    const QList<ListedEntry> entries =
        run_reporting(job, &Inspection::finished_ok, carrier.size(), options, QStringLiteral("Stopped."));

    if (kind == Inspection::Kind::Verify) {
        // Directories count as entries but not as files: one folder holding two files gives "2
        // files, 3 entries".
        qsizetype files = 0;
        for (const ListedEntry &entry : entries)
            files += entry.directory ? 0 : 1;
        print_out(QStringLiteral("%1: every entry is intact (%2 files, %3 entries).")
                      .arg(carrier.filePath())
                      .arg(files)
                      .arg(entries.size()));
    } else if (options.json) {
        QJsonArray listed;
        for (const ListedEntry &entry : entries)
            listed.append(QJsonObject{
                {"name", entry.name},
                {"directory", entry.directory},
                {"size", double(entry.size)},
                {"mtime", QDateTime::fromSecsSinceEpoch(entry.mtime, Qt::UTC).toString(Qt::ISODate)},
            });
        std::fputs(QJsonDocument(QJsonObject{{"carrier", carrier.absoluteFilePath()}, {"entries", listed}})
                       .toJson(QJsonDocument::Indented)
                       .constData(),
                   stdout);
    } else {
        // Text listing: size right-aligned in 12 columns ("-" for a directory), local time to the
        // minute, then the name.
        for (const ListedEntry &entry : entries)
            print_out(QStringLiteral("%1  %2  %3")
                          .arg(entry.directory ? QStringLiteral("-") : QString::number(entry.size), 12)
                          .arg(QDateTime::fromSecsSinceEpoch(entry.mtime).toString("yyyy-MM-dd HH:mm"), entry.name));
    }
    return 0;
}

// Parses the arguments, applies the rules between options and command, then dispatches. Every
// problem is thrown as a Refusal, so a return always means success.
int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Seals files and directories under a password into one ordinary PNG image, and recovers them.\n\n"
        "Commands:\n"
        "  seal -o CARRIER SOURCE...   seal the sources into a new carrier\n"
        "  recover CARRIER [-d DIR]    recover into DIR (default: beside the carrier, NAME_recovered)\n"
        "  verify CARRIER              decrypt and check every entry, extracting nothing\n"
        "  list CARRIER [--json]       names, sizes and times of the entries\n\n"
        "The password is asked on the terminal, or read as one line from --password-fd or\n"
        "--password-file; it is never taken as an argument value.\n\n"
        "Exit status: 0 success, 1 the job failed, 2 usage error, 130 stopped by Ctrl-C."));
    parser.addPositionalArgument("command", "seal, recover, verify or list.");
    parser.addPositionalArgument("arguments", "The command's sources or carrier.", "[arguments...]");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption output({"o", "output"}, "seal: the carrier to write.", "CARRIER");
    const QCommandLineOption directory({"d", "directory"}, "recover: where the files come back.", "DIR");
    const QCommandLineOption password_fd("password-fd", "Read the password's first line from descriptor N.", "N");
    const QCommandLineOption password_file("password-file", "Read the password's first line from file F.", "F");
    const QCommandLineOption force("force", "Replace an existing carrier, or recover into a non-empty directory.");
    const QCommandLineOption yes("yes", "seal: accept a password shorter than 8 characters without a warning.");
    const QCommandLineOption quiet({"q", "quiet"}, "No progress line.");
    const QCommandLineOption json("json", "list: print JSON for scripts.");
    parser.addOptions({output, directory, password_fd, password_file, force, yes, quiet, json});

    // An unknown option or a missing option value is a usage error.
    if (!parser.parse(arguments))
        throw Refusal{EXIT_USAGE, parser.errorText()};
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        print_out(QStringLiteral("%1 %2").arg(QLatin1String(PROGRAM), APP_VERSION));
        return 0;
    }
    Options options;
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        throw Refusal{EXIT_USAGE, QStringLiteral("No command given; try --help.")};
    options.command = positional.first();
    options.positional = positional.mid(1);
    options.output = parser.value(output);
    options.directory = parser.value(directory);
    options.password_file = parser.value(password_file);
    options.force = parser.isSet(force);
    options.yes = parser.isSet(yes);
    options.quiet = parser.isSet(quiet);
    options.json = parser.isSet(json);
    if (parser.isSet(password_fd)) {
        bool ok = false;
        // toInt with ok refuses text and values beyond int; a negative number is refused just
        // after.
        options.password_fd = parser.value(password_fd).toInt(&ok);
        if (!ok || *options.password_fd < 0)
            throw Refusal{EXIT_USAGE, QStringLiteral("--password-fd takes a descriptor number.")};
    }
    if (options.password_fd && !options.password_file.isEmpty())
        throw Refusal{EXIT_USAGE, QStringLiteral("Give --password-fd or --password-file, not both.")};

    // Refuses an option given to a command it does not belong to, naming it by its last name, e.g.
    // "output" for -o.
    const auto only_for = [&](const QCommandLineOption &option, const QString &command) {
        if (parser.isSet(option) && options.command != command)
            throw Refusal{EXIT_USAGE, QStringLiteral("--%1 belongs to %2, not to %3.")
                                          .arg(option.names().last(), command, options.command)};
    };
    only_for(output, "seal");
    only_for(yes, "seal");
    only_for(directory, "recover");
    only_for(json, "list");

    if (options.command == "seal")
        return seal(options);
    if (options.command == "recover")
        return recover(options);
    if (options.command == "verify")
        return inspect(options, Inspection::Kind::Verify);
    if (options.command == "list")
        return inspect(options, Inspection::Kind::List);
    // Reached only after the option checks, so "foo --json" reports "--json belongs to list, not
    // to foo" rather than the unknown command.
    throw Refusal{EXIT_USAGE, QStringLiteral("Unknown command \"%1\"; try --help.").arg(options.command)};
}

}  // namespace

// Installs the stop signals before anything runs. If the pipe cannot be made, SIGINT and SIGTERM
// keep their default action.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(PROGRAM));
    QCoreApplication::setApplicationVersion(APP_VERSION);
    if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction action {};
        action.sa_handler = on_stop_signal;
        ::sigemptyset(&action.sa_mask);
        // SA_RESTART has system calls the signal interrupts resume instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
    }
    // Every Refusal from run or a command ends here: its message goes to standard error and its
    // code becomes the exit status.
    try {
        return run(QCoreApplication::arguments());
    } catch (const Refusal &refusal) {
        print_error(refusal.message);
        return refusal.code;
    }
}
