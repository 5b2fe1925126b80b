#include "ui/vexmoor.h"

QWidget *Vexmoor::_encrypt_tab()
{
    return new QWidget;
}
