#pragma once

#include <QString>

class QBoxLayout;
class QFrame;
class QLabel;

// The framed box of the operator pages (object name "panel"), holding `layout`.
QFrame *panel_frame(QBoxLayout *layout);

// The numbered heading of a box (object name "panelTitle").
QLabel *panel_title(const QString &text);
