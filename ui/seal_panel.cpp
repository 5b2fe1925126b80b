/*
 * Builds the Seal page and its handlers. Sources are collected in the list as resolved,
 * de-duplicated paths, a password pair and an output carrier path are entered, and encrypt
 * validates all of them before handing an "encrypt" job to _run_worker. An empty output field is
 * filled from the first source's stem inside the Output directory. _carrier_directory creates that
 * directory on demand and falls back to the home directory when creation fails.
 * open_output_directory hands the Output directory to the platform's launcher.
 */
#include "ui/vexmoor.h"

#include "app/constants.h"
#include "app/resource_path.h"
#include "jobs/worker.h"
#include "pipeline/openssl_envelope.h"
#include "pipeline/file_system.h"
#include "ui/panel_widgets.h"
#include "app/stem.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#if defined(Q_OS_WIN)
#include <QDesktopServices>
#include <QUrl>
#endif

namespace {

QString system_text(const std::error_code &ec)
{
    return QString::fromLocal8Bit(ec.message().c_str());
}

// Absolute, with links followed and "." / ".." removed; throws std::filesystem::filesystem_error
// (for instance on a loop of symbolic links).
QString resolved_path(const QString &path)
{
    const std::filesystem::path absolute = std::filesystem::absolute(QFile::encodeName(path).toStdString());
    // weakly_canonical accepts a path whose tail does not exist and resolves only the existing
    // prefix; the native separators match how rows are shown and compared in _add_sources.
    return QDir::toNativeSeparators(QFile::decodeName(std::filesystem::weakly_canonical(absolute).c_str()));
}

QString last_component(QString path)
{
    // Trailing slashes are dropped first, so "/tmp/out.png/" yields "out.png"; a path with no
    // slash is returned whole, because lastIndexOf gives -1 and mid(0) keeps everything.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path.mid(path.lastIndexOf('/') + 1);
}

}  // namespace

QWidget *Vexmoor::_encrypt_tab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(12);

    auto *targets = new QVBoxLayout;
    targets->addWidget(panel_title(tr("01 // TARGET ACQUISITION")));
    auto *buttons = new QHBoxLayout;
    // Labels are only marked here with QT_TR_NOOP; tr(text) below translates each one as its
    // button is made, and the paired member pointer is connected as that button's handler.
    const std::pair<const char *, void (Vexmoor::*)()> actions[] = {
        {QT_TR_NOOP("[+] ACQUIRE FILES"), &Vexmoor::add_files},
        {QT_TR_NOOP("[+] ACQUIRE DIRECTORIES"), &Vexmoor::add_dirs},
        {QT_TR_NOOP("[-] PURGE SELECTED"), &Vexmoor::remove_selected},
        {QT_TR_NOOP("[X] PURGE ALL"), &Vexmoor::sources_clear},
    };
    for (const auto &[text, handler] : actions) {
        auto *button = new QPushButton(tr(text));
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    targets->addLayout(buttons);
    sources = new QListWidget;
    sources->setMinimumHeight(190);
    targets->addWidget(sources);
    layout->addWidget(panel_frame(targets));

    auto *credential = new QVBoxLayout;
    credential->addWidget(panel_title(tr("02 // CIPHER CREDENTIAL")));
    enc_pw = new QLineEdit;
    enc_pw->setPlaceholderText(tr("ENTER ENCRYPTION KEY..."));
    enc_pw->setEchoMode(QLineEdit::Password);
    enc_pw2 = new QLineEdit;
    enc_pw2->setPlaceholderText(tr("VERIFY ENCRYPTION KEY..."));
    enc_pw2->setEchoMode(QLineEdit::Password);
    show_enc_pw = new QCheckBox(tr("REVEAL KEY MATERIAL"));
    // Both key fields switch together, so the verification field never shows plain text while the
    // first is hidden.
    connect(show_enc_pw, &QCheckBox::toggled, this, [this](bool shown) {
        const auto mode = shown ? QLineEdit::Normal : QLineEdit::Password;
        enc_pw->setEchoMode(mode);
        enc_pw2->setEchoMode(mode);
    });
    credential->addWidget(enc_pw);
    credential->addWidget(enc_pw2);
    credential->addWidget(show_enc_pw);
    layout->addWidget(panel_frame(credential));

    auto *destination = new QHBoxLayout;
    enc_output = new QLineEdit;
    enc_output->setPlaceholderText(tr("FINAL VEXMOOR OUTPUT // encrypted carrier.png"));
    destination->addWidget(enc_output, 1);
    auto *choose = new QPushButton(tr("SET OUTPUT FILE..."));
    connect(choose, &QPushButton::clicked, this, &Vexmoor::choose_output);
    destination->addWidget(choose);
    layout->addWidget(panel_frame(destination));

    enc_progress = new QProgressBar;
    enc_progress->setValue(0);
    layout->addWidget(enc_progress);
    enc_log = new QTextEdit;
    enc_log->setReadOnly(true);
    enc_log->setMaximumHeight(120);
    layout->addWidget(enc_log);

    enc_execute = new QPushButton(tr("\u26A1 EXECUTE // SEAL THE DROSK \u26A1"));
    enc_execute->setObjectName("primary");
    connect(enc_execute, &QPushButton::clicked, this, &Vexmoor::encrypt);
    layout->addWidget(enc_execute);
    auto *open_dir = new QPushButton(tr("\u25A3 OPEN OUTPUT DIRECTORY"));
    connect(open_dir, &QPushButton::clicked, this, &Vexmoor::open_output_directory);
    layout->addWidget(open_dir);
    layout->addStretch(1);
    return page;
}

void Vexmoor::add_files()
{
    // The dialog's list is passed on unfiltered; an empty list adds nothing but can still fill the
    // output suggestion when sources already exist.
    _add_sources(_dialogs->open_file_names(this, tr("Select files")));
}

void Vexmoor::add_dirs()
{
    const QString dir = _dialogs->existing_directory(this, tr("Select directory"));
    if (!dir.isEmpty())
        _add_sources({dir});
}

void Vexmoor::_add_sources(const QStringList &paths)
{
    // Rows already present and paths earlier in this batch are both checked, so "./b/../a.txt" and
    // "a.txt" in the same working directory resolve alike and are listed once.
    QSet<QString> listed;
    for (int row = 0; row < sources->count(); ++row)
        listed.insert(sources->item(row)->text());
    for (const QString &path : paths) {
        QString resolved;
        try {
            resolved = resolved_path(path);
        } catch (const std::filesystem::filesystem_error &e) {
            _warn(tr("Unable to add %1:\n%2").arg(path, system_text(e.code())));
            // Stopping here keeps sources added earlier in the batch, drops the rest, and skips
            // the output suggestion below.
            return;
        }
        if (!listed.contains(resolved)) {
            sources->addItem(resolved);
            listed.insert(resolved);
        }
    }
    // Suggests only into an empty field, so a typed or chosen output is never replaced. For
    // example, if path_stem gives "report" for the first row, the field becomes
    // <Output>/report_Vexmoor.png.
    if (sources->count() > 0 && enc_output->text().isEmpty()) {
        const QString stem = path_stem(QDir::fromNativeSeparators(sources->item(0)->text()));
        enc_output->setText(QDir::toNativeSeparators(_carrier_directory() + '/' + stem + "_Vexmoor.png"));
    }
}

void Vexmoor::remove_selected()
{
    qDeleteAll(sources->selectedItems());
}

void Vexmoor::sources_clear()
{
    sources->clear();
}

bool Vexmoor::_ensure_output_directory()
{
    const QString dir = resource_path({OUTPUT_DIRNAME});
    std::error_code ec;
    std::filesystem::create_directories(QFile::encodeName(dir).toStdString(), ec);
    if (!ec)
        return true;
    _warn(tr("Unable to create Output directory:\n%1\n\n%2").arg(QDir::toNativeSeparators(dir), system_text(ec)));
    return false;
}

// Each call retries the creation, so a lasting failure warns on every call and then falls back to
// the home directory.
QString Vexmoor::_carrier_directory()
{
    // Without an Output directory (an application folder the user cannot write), carriers
    // still need a home: the warning has said why it is not Output.
    return _ensure_output_directory() ? resource_path({OUTPUT_DIRNAME}) : QDir::homePath();
}

void Vexmoor::open_output_directory()
{
    if (!_ensure_output_directory())
        return;
    const QString dir = QDir::toNativeSeparators(resource_path({OUTPUT_DIRNAME}));
    QString error;
#if defined(Q_OS_LINUX)
    QProcess opener;
    opener.setProgram("xdg-open");
    opener.setArguments({dir});
    opener.setStandardOutputFile(QProcess::nullDevice());
    opener.setStandardErrorFile(QProcess::nullDevice());
    // startDetached only reports whether the launcher started; a launcher that starts and then
    // fails is not seen here.
    if (!opener.startDetached())
        error = opener.errorString();
#elif defined(Q_OS_MACOS)
    QProcess opener;
    opener.setProgram("open");
    opener.setArguments({dir});
    if (!opener.startDetached())
        error = opener.errorString();
#elif defined(Q_OS_WIN)
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(dir)))
        error = tr("The shell could not open the directory.");
#else
    error = tr("No supported file manager launcher was found.");
#endif
    if (!error.isEmpty())
        _warn(tr("Unable to open Output directory:\n%1\n\n%2").arg(dir, error));
}

void Vexmoor::choose_output()
{
    const QString directory = _carrier_directory();
    const QString typed = enc_output->text().trimmed();
    // A typed path is offered as is; otherwise the dialog opens on Vexmoor_Output.png inside the
    // carrier directory.
    const QString start = typed.isEmpty() ? QDir::toNativeSeparators(directory + "/Vexmoor_Output.png") : typed;
    QString chosen = _dialogs->save_file_name(this, tr("Save Vexmoor carrier"), start, tr("Vexmoor PNG Carrier (*.png)"));
    if (chosen.isEmpty())
        return;
    // The suffix is compared case-insensitively, so "Out.PNG" stays and "out" becomes "out.png".
    // encrypt asks again before overwriting, which covers a name that only exists after this
    // suffix is added.
    if (!chosen.endsWith(".png", Qt::CaseInsensitive))
        chosen += ".png";
    enc_output->setText(chosen);
}

void Vexmoor::encrypt()
{
    // A second seal would race the first for the same output.
    if (_job_running("encrypt"))
        return _warn(tr("A seal job is already running."));
    const QString password = enc_pw->text();
    const QString repeated = enc_pw2->text();
    // Checks run in a fixed order, so only the first failing one is warned about: empty, mismatch,
    // password_refusal, then length.
    if (password.isEmpty())
        return _warn(tr("Password required."));
    if (password != repeated)
        return _warn(tr("Password verification does not match."));
    if (const QString refusal = password_refusal(password); !refusal.isEmpty())
        return _warn(refusal);
    // Length counts Unicode code points. Seven characters outside the Basic Multilingual Plane
    // take 14 UTF-16 units in QString but are 7 code points, so they still prompt.
    if (password.toUcs4().size() < 8 &&
        _dialogs->question(this, tr("Weak password"), tr("This password is shorter than 8 characters. Continue anyway?")) !=
            QMessageBox::Yes)
        return;

    QStringList rows;
    for (int row = 0; row < sources->count(); ++row)
        rows << sources->item(row)->text();
    const QString output = enc_output->text().trimmed();
    if (rows.isEmpty() || output.isEmpty())
        return _warn(tr("Select at least one source and a final Vexmoor output file."));

    struct stat st {};
    if (::stat(QFile::encodeName(output).constData(), &st) == 0) {
        if (_dialogs->question(this, tr("Overwrite Vexmoor carrier?"),
                               tr("%1 already exists. Replace it?").arg(last_component(output))) !=
            QMessageBox::Yes)
            return;
    } else if (errno != ENOENT && errno != ENOTDIR) {
        // ENOENT and ENOTDIR mean nothing is there to replace, so sealing goes on. Any other
        // error, such as EACCES, stops it, and errno is read right after stat, before another call
        // can change it.
        return _warn(tr("Unable to check the output file:\n%1\n\n%2")
                         .arg(output, system_error_text(errno)));
    }

    enc_log->clear();
    _run_worker("encrypt", {.sources = rows, .password = password, .output = output});
}
