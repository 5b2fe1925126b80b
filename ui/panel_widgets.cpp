/*
 * Factories for the operator pages' framed boxes and headings; the object names they set are what
 * the style sheet's rules match.
 */
#include "ui/panel_widgets.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

QFrame *panel_frame(QBoxLayout *layout)
{
    auto *frame = new QFrame;
    frame->setObjectName("panel");
    frame->setLayout(layout);
    return frame;
}

QLabel *panel_title(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName("panelTitle");
    return label;
}
