#pragma once

#include <QString>

// The system's text for an errno value.
QString system_error_text(int error_number);

// Creates a directory with any missing parents; throws JobFailure with the system's reason.
void create_directories(const QString &path);
