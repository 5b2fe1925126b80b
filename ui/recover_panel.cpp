/*
 * Builds the Recover page and its handlers. The choosers fill the carrier and extraction fields,
 * and decrypt checks them and hands a "decrypt" job to _run_worker. A carrier can also arrive
 * through _take_carrier, which suggests an extraction directory beside it when none is set.
 */
#include "ui/vexmoor.h"

#include "app/constants.h"
#include "app/resource_path.h"
#include "jobs/worker.h"
#include "ui/panel_widgets.h"
#include "app/stem.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

QWidget *Vexmoor::_decrypt_tab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(12);

    auto *vector = new QVBoxLayout;
    vector->addWidget(panel_title(tr("01 // RECOVERY VECTOR")));

    auto *input_row = new QHBoxLayout;
    dec_input = new QLineEdit;
    dec_input->setPlaceholderText(tr("LOAD VEXMOOR PNG CARRIER..."));
    input_row->addWidget(dec_input, 1);
    auto *acquire = new QPushButton(tr("ACQUIRE..."));
    connect(acquire, &QPushButton::clicked, this, &Vexmoor::choose_k2l);
    input_row->addWidget(acquire);
    vector->addLayout(input_row);

    dec_pw = new QLineEdit;
    dec_pw->setPlaceholderText(tr("ENTER DECRYPTION KEY..."));
    dec_pw->setEchoMode(QLineEdit::Password);
    vector->addWidget(dec_pw);
    auto *reveal = new QCheckBox(tr("REVEAL KEY MATERIAL"));
    // Only this page's key field is toggled; the Seal page's reveal box drives its own pair of
    // fields.
    connect(reveal, &QCheckBox::toggled, this,
            [this](bool shown) { dec_pw->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    vector->addWidget(reveal);

    auto *output_row = new QHBoxLayout;
    dec_output = new QLineEdit;
    dec_output->setPlaceholderText(tr("RECOVERY DROP ZONE..."));
    output_row->addWidget(dec_output, 1);
    auto *drop_zone = new QPushButton(tr("SET DROP ZONE..."));
    connect(drop_zone, &QPushButton::clicked, this, &Vexmoor::choose_extract_dir);
    output_row->addWidget(drop_zone);
    vector->addLayout(output_row);
    layout->addWidget(panel_frame(vector));

    dec_progress = new QProgressBar;  // left in its reset state until the first report
    layout->addWidget(dec_progress);
    dec_log = new QTextEdit;
    dec_log->setReadOnly(true);
    dec_log->setMaximumHeight(150);
    layout->addWidget(dec_log);

    dec_execute = new QPushButton(tr("\u26A1 EXECUTE // RECOVER THE DROSK \u26A1"));
    dec_execute->setObjectName("primary");
    connect(dec_execute, &QPushButton::clicked, this, &Vexmoor::decrypt);
    layout->addWidget(dec_execute);
    layout->addStretch(1);
    return page;
}

void Vexmoor::choose_k2l()
{
    // Starts in the Output directory, where sealed carriers are suggested; the PNG filter is
    // listed first, so it is the dialog's initial filter.
    const QString chosen = _dialogs->open_file_name(
        this, tr("Open Vexmoor carrier"), QDir::toNativeSeparators(resource_path({OUTPUT_DIRNAME})),
        tr("Vexmoor PNG Carrier (*.png);;Legacy Vexmoor Archive (*.k2l);;All Files (*)"));
    if (!chosen.isEmpty())
        _take_carrier(chosen);
}

void Vexmoor::_take_carrier(const QString &chosen)
{
    dec_input->setText(chosen);
    // A directory already chosen or typed is kept, and only an empty field gets a suggestion. For
    // example, if path_stem gives "box" for "box.png", then /data/box.png suggests
    // /data/box_recovered.
    if (dec_output->text().isEmpty()) {
        const QFileInfo file(chosen);
        dec_output->setText(
            QDir::toNativeSeparators(file.dir().filePath(path_stem(file.fileName()) + "_recovered")));
    }
}

void Vexmoor::choose_extract_dir()
{
    const QString chosen = _dialogs->existing_directory(this, tr("Select extraction directory"));
    // Cancelling leaves the previous directory in place.
    if (!chosen.isEmpty())
        dec_output->setText(chosen);
}

void Vexmoor::decrypt()
{
    // Asks only about jobs of the recover kind.
    if (_job_running("decrypt"))
        return _warn(tr("A recover job is already running."));
    // Paths are trimmed, but the password is taken exactly, so leading or trailing spaces stay
    // part of the key.
    const QString input = dec_input->text().trimmed();
    const QString extract_dir = dec_output->text().trimmed();
    const QString password = dec_pw->text();
    if (input.isEmpty() || extract_dir.isEmpty() || password.isEmpty())
        return _warn(tr("Select a Vexmoor PNG carrier, enter the password, and choose an extraction directory."));
    // The log is cleared only once every field passes, so a refused click keeps the previous job's
    // log visible.
    dec_log->clear();
    _run_worker("decrypt", {.password = password, .input_file = input, .extract_dir = extract_dir});
}
