#pragma once

#include <QString>

// Fixed application constants; the program has no configuration.
inline const QString APP_NAME = QStringLiteral("Vexmoor");
inline const QString APP_VERSION = QStringLiteral("1.0.0");
inline constexpr int PBKDF2_ITERATIONS = 20000;
inline const QString OUTPUT_DIRNAME = QStringLiteral("Output");
