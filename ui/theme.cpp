/*
 * Holds the window's single style sheet and applies it. Rules keyed on object names (hero, panel,
 * logo, title, primary and others) style only the widgets the UI code names that way; every other
 * widget gets only the type rules.
 */
#include "ui/vexmoor.h"

QString vexmoor_style_sheet()
{
    // The raw string lets the font list keep its quotes. Renaming an object name in the UI code
    // silently drops its rule here. The cipherBadge radius of 39px is half its fixed 78-pixel
    // size, so it draws as a circle. The pane's top: -1px and the selected tab's bottom border in
    // its own background colour let the selected tab join the pane. Zero-height add-line and
    // sub-line hide the scroll bar's arrow buttons.
    return QStringLiteral(R"CSS(
QWidget { background: #020405; color: #b9ffd9; font-family: "DejaVu Sans Mono", "Noto Sans Mono", monospace; font-size: 13px; }
QMainWindow { background: #010203; }

QFrame#hero { background: #050a0b; border: 1px solid #00ff88; border-radius: 4px; }
QFrame#panel { background: #040809; border: 1px solid #123b31; border-left: 3px solid #00ff88; border-radius: 3px; }
QLabel#logo { background: #010303; color: #00ff88; border: 1px solid #00ff88; border-radius: 3px; font-size: 30px; font-weight: 900; letter-spacing: 2px; }
QLabel#title { color: #00ff88; font-size: 38px; font-weight: 900; letter-spacing: 7px; }
QLabel#subtitle { color: #00d9ff; font-weight: 800; letter-spacing: 1px; }
QLabel#heroCode { color: #93a7a0; padding-top: 4px; font-size: 12px; }
QLabel#telemetry { color: #ffcf40; background: #020404; border: 1px solid #3d3615; padding: 5px 8px; margin-top: 5px; font-size: 11px; }
QLabel#cipherBadge { color: #ff3158; background: #090305; border: 2px solid #ff3158; border-radius: 39px; font-size: 17px; font-weight: 900; }
QLabel#panelTitle { color: #00ff88; font-weight: 900; letter-spacing: 2px; padding: 3px 0 5px 0; }
QLabel#status { background: #020707; color: #00ff88; border: 1px solid #00ff88; border-radius: 2px; padding: 9px 12px; font-weight: 900; letter-spacing: 1px; }

QPushButton { background: #07100e; color: #78ffba; border: 1px solid #1b6e53; border-radius: 2px; padding: 9px 14px; font-weight: 800; }
QPushButton:hover { background: #09251d; color: #ffffff; border: 1px solid #00ff88; }
QPushButton:pressed { background: #00ff88; color: #001b0e; }
QPushButton#primary { background: #06140f; border: 2px solid #00ff88; color: #00ff88; padding: 14px 18px; font-size: 15px; font-weight: 900; letter-spacing: 1px; }
QPushButton#primary:hover { background: #00ff88; color: #00170c; border-color: #baffdb; }

QLineEdit, QListWidget, QTextEdit { background: #010405; color: #a9ffd0; border: 1px solid #174638; border-radius: 2px; padding: 8px; selection-background-color: #00a86b; selection-color: #000000; }
QLineEdit:focus, QListWidget:focus, QTextEdit:focus { border: 1px solid #00ff88; background: #020908; }
QListWidget::item { padding: 5px; border-bottom: 1px solid #0b201a; }
QListWidget::item:selected { background: #073c2c; color: #ffffff; }

QTabWidget::pane { border: 1px solid #174638; border-radius: 2px; background: #020506; top: -1px; }
QTabBar::tab { background: #030707; border: 1px solid #174638; padding: 11px 22px; margin-right: 3px; color: #5f9b84; font-weight: 900; letter-spacing: 1px; }
QTabBar::tab:hover { color: #00d9ff; border-color: #00d9ff; }
QTabBar::tab:selected { color: #00ff88; background: #07100e; border: 1px solid #00ff88; border-bottom-color: #07100e; }

QProgressBar { background: #010303; color: #d6ffe9; border: 1px solid #174638; border-radius: 2px; text-align: center; min-height: 24px; font-weight: 900; }
QProgressBar::chunk { background: #00c978; border-radius: 1px; }

QCheckBox { spacing: 8px; color: #7db89e; }
QCheckBox::indicator { width: 15px; height: 15px; border: 1px solid #26785b; background: #010303; }
QCheckBox::indicator:checked { background: #00ff88; border-color: #8affc4; }

QScrollBar:vertical { background: #020405; width: 11px; margin: 0; }
QScrollBar::handle:vertical { background: #174638; min-height: 28px; }
QScrollBar::handle:vertical:hover { background: #00a86b; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
)CSS");
}

// Set on the main window, the sheet cascades to every child widget, including those _build_ui
// created before this call.
void Vexmoor::_apply_style()
{
    setStyleSheet(vexmoor_style_sheet());
}
