/*
 * Computes a path's stem: trailing slashes dropped (a lone "/" kept), last component taken, then
 * cut at its last dot.
 */
#include "app/stem.h"

QString path_stem(const QString &path)
{
    QString name = path;
    while (name.size() > 1 && name.endsWith('/'))
        name.chop(1);
    name = name.mid(name.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot > 0 && dot < name.size() - 1)
        return name.left(dot);
    return name;
}
