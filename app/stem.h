#pragma once

#include <QString>

// The last component of `path` less its last dot and what follows, where that dot is
// neither the first nor the last character; otherwise the whole component.
// backup.tar.gz -> backup.tar; .profile and notes. stay whole.
QString path_stem(const QString &path);
