/*
 * Builds the main window's frame, a hero banner above three tabs and a status line, and drives the
 * telemetry ticker. The constructor creates the dialog seam first, then _build_ui creates every
 * widget, _apply_style sets the sheet keyed on their object names, and _start_fx starts a timer
 * whose ticks rewrite the telemetry label. That order matters, because a tick writes to the label
 * and so it must exist before the timer runs. Warnings go through _dialogs, which set_dialogs can
 * replace.
 */
#include "ui/vexmoor.h"

#include "app/constants.h"
#include "app/resource_path.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Marked with the Vexmoor context so that tr(TELEMETRY_IDLE) in _build_ui finds its translation;
// this text shows until the first tick replaces it.
const char *const TELEMETRY_IDLE =
    QT_TRANSLATE_NOOP("Vexmoor", "[ CRYPTO CORE: ONLINE ]   [ OPENSSL: LINKED ]   [ VAULT: STANDBY ]");

// Ticker frames indexed by _pulse; each entry has one more of the first glyph and one fewer of the
// second than the entry before it.
const QString PULSE_GLYPHS[4] = {
    QStringLiteral("\u25B0\u25B1\u25B1\u25B1"),
    QStringLiteral("\u25B0\u25B0\u25B1\u25B1"),
    QStringLiteral("\u25B0\u25B0\u25B0\u25B1"),
    QStringLiteral("\u25B0\u25B0\u25B0\u25B0"),
};

// The operator pages need more height than the window's default size gives; at
// smaller sizes they scroll instead of squeezing their rows unreadable.
QWidget *scrollable(QWidget *page)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

}  // namespace

Vexmoor::Vexmoor()
    : _dialogs(std::make_unique<QtDialogs>())
{
    setWindowTitle(APP_NAME + ' ' + APP_VERSION + tr(" // SECURED CUSTOM ARCHIVE CREATOR"));
    resize(1180, 820);
    setMinimumSize(980, 700);

    const QString image = carrier_image_path();
    if (QFileInfo::exists(image))
        setWindowIcon(QIcon(image));

    _build_ui();
    _apply_style();
    _start_fx();
}

void Vexmoor::set_dialogs(std::unique_ptr<Dialogs> dialogs)
{
    _dialogs = std::move(dialogs);
}

void Vexmoor::_build_ui()
{
    auto *root = new QWidget;
    setCentralWidget(root);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(22, 20, 22, 20);
    layout->setSpacing(14);

    auto *hero = new QFrame;
    hero->setObjectName("hero");
    auto *hero_layout = new QHBoxLayout(hero);
    hero_layout->setContentsMargins(18, 16, 20, 16);
    hero_layout->setSpacing(18);

    logo = new QLabel(tr("VK"));
    logo->setObjectName("logo");
    logo->setAlignment(Qt::AlignCenter);
    logo->setFixedSize(112, 112);
    const QString image = carrier_image_path();
    // The "VK" text only shows when the carrier image is missing; otherwise the pixmap replaces
    // it.
    if (QFileInfo::exists(image))
        logo->setPixmap(QIcon(image).pixmap(96, 96));
    hero_layout->addWidget(logo, 0, Qt::AlignTop);

    auto *title_block = new QVBoxLayout;
    title_block->setSpacing(3);
    auto *title = new QLabel(tr("VEXMOOR"));
    title->setObjectName("title");
    auto *subtitle = new QLabel(tr("SECURED CUSTOM ARCHIVE CREATOR  //  BLACK-SITE PAYLOAD CONTAINMENT"));
    subtitle->setObjectName("subtitle");
    auto *hero_code =
        new QLabel(tr("ACQUIRE TARGETS  >  BUILD AES-256 PAYLOAD  >  SCRAMBLE CONTAINER  >  SEAL .K2L"));
    hero_code->setObjectName("heroCode");
    hero_code->setWordWrap(true);
    telemetry = new QLabel(tr(TELEMETRY_IDLE));
    telemetry->setObjectName("telemetry");
    title_block->addWidget(title);
    title_block->addWidget(subtitle);
    title_block->addWidget(hero_code);
    title_block->addWidget(telemetry);
    // Stretch 1 lets the titles take the width left between the fixed 112-pixel logo and the
    // 78-pixel badge.
    hero_layout->addLayout(title_block, 1);

    auto *badge = new QLabel(tr("AES\n256"));
    badge->setObjectName("cipherBadge");
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(78, 78);
    hero_layout->addWidget(badge, 0, Qt::AlignTop);
    layout->addWidget(hero, 0);

    tabs = new QTabWidget;
    tabs->addTab(scrollable(_encrypt_tab()), tr("SEAL DROSK"));
    tabs->addTab(scrollable(_decrypt_tab()), tr("RECOVER DROSK"));
    tabs->addTab(_about_tab(), tr("INTEL"));
    tabs->setCurrentIndex(0);
    // Only the tabs stretch, so extra height goes to them while the hero and status line keep
    // their natural heights.
    layout->addWidget(tabs, 1);

    status = new QLabel(tr("\u25CF SYSTEM ARMED  //  AWAITING TARGET ACQUISITION"));
    status->setObjectName("status");
    layout->addWidget(status, 0);
    _wire_keyboard_and_accessibility();
    _accept_dropped_files();
}

void Vexmoor::_warn(const QString &msg)
{
    _dialogs->warning(this, APP_NAME, msg);
}

void Vexmoor::_start_fx()
{
    fx_timer = new QTimer(this);
    connect(fx_timer, &QTimer::timeout, this, &Vexmoor::_tick_fx);
    fx_timer->start(650);
}

void Vexmoor::_tick_fx()
{
    // From the initial 0 this cycles 1, 2, 3, 0, so the first tick, 650 ms after start, shows the
    // two-glyph frame; the one-glyph frame first appears on the fourth tick.
    _pulse = (_pulse + 1) % 4;
    telemetry->setText(tr("[ CRYPTO CORE: ONLINE ]   [ OPENSSL: LINKED ]   [ SIGNAL: %1 ]   [ VAULT: STANDBY ]")
                           .arg(PULSE_GLYPHS[_pulse]));
}
