#include "ui/vexmoor.h"

QWidget *Vexmoor::_decrypt_tab()
{
    return new QWidget;
}
