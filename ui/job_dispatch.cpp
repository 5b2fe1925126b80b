#include "ui/vexmoor.h"

Vexmoor::~Vexmoor() = default;
