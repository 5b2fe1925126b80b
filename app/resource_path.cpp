/*
 * Decides where the running program finds its resources and where it writes its Output directory.
 * locations_for_executable derives a ResourceLocations from the executable's resolved directory
 * and the directories fixed at build time. resolve_resource_path turns a list of path components
 * into an absolute path under those locations. resource_path joins the two for the running
 * process. A process-wide override, guarded by a mutex, replaces the derived locations for every
 * later lookup until it is cleared.
 */
#include "app/resource_path.h"

#include "app/constants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {

// Guards location_override: it can be set on one thread while lookups run on others.
QMutex override_mutex;
std::optional<ResourceLocations> location_override;

QString canonical_or_absolute(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // A path that does not exist has no canonical form, so its absolute form is used and
    // comparisons still work on paths not created yet.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool lies_within(const QString &path, const QString &dir)
{
    // The added slash keeps a sibling with a longer name out: /a/build/bin lies within /a/build,
    // /a/build-x does not.
    return path == dir || path.startsWith(dir.endsWith('/') ? dir : dir + '/');
}

QString running_executable_path()
{
#ifdef Q_OS_LINUX
    // Already free of links; works without a QCoreApplication and on any thread.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!self.isEmpty())
        return self;
#endif
    return QCoreApplication::applicationFilePath();
}

}  // namespace

QString resolve_resource_path(const ResourceLocations &where, const QStringList &parts)
{
    const QString relative = parts.join('/');
    if (!where.packaged)
        return QDir(where.source_dir).absoluteFilePath(relative);

    const QString beside_executable = QDir(where.app_dir).absoluteFilePath(relative);
    // For example, {"Output", "x.png"} with a per-user directory D gives D/x.png; without one it
    // gives app_dir/Output/x.png, whether or not that exists yet.
    if (!parts.isEmpty() && parts.first() == OUTPUT_DIRNAME) {
        if (!where.per_user_output_dir.isEmpty())
            return QDir(where.per_user_output_dir).absoluteFilePath(QStringList(parts.mid(1)).join('/'));
        return beside_executable;
    }
    // Any other resource is taken from beside the executable only if it exists there, so an app
    // folder's own copy wins over the packaged directory.
    if (QFileInfo::exists(beside_executable))
        return beside_executable;
    return QDir(where.packaged_resource_dir).absoluteFilePath(relative);
}

ResourceLocations locations_for_executable(const QString &executable_path)
{
    ResourceLocations where;
    where.app_dir = QFileInfo(canonical_or_absolute(executable_path)).absolutePath();
#ifdef VEXMOOR_SYSTEM_RESOURCE_DIR
    // A system install keeps its resources under share/, and carriers in the user's documents.
    where.packaged_resource_dir = QStringLiteral(VEXMOOR_SYSTEM_RESOURCE_DIR);
    where.per_user_output_dir =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absoluteFilePath(APP_NAME);
#else
    // An installed app folder keeps its resources beside the executable.
    where.packaged_resource_dir = where.app_dir;
#endif
    where.source_dir = canonical_or_absolute(QStringLiteral(VEXMOOR_SOURCE_DIR));
    where.packaged = !lies_within(where.app_dir, canonical_or_absolute(QStringLiteral(VEXMOOR_BUILD_DIR)));
    return where;
}

ResourceLocations current_resource_locations()
{
    {
        QMutexLocker lock(&override_mutex);
        if (location_override)
            return *location_override;
    }
    // Derived afresh on each call when no override is set; nothing is cached.
    return locations_for_executable(running_executable_path());
}

QString resource_path(const QStringList &parts)
{
    return resolve_resource_path(current_resource_locations(), parts);
}

void override_resource_locations(std::optional<ResourceLocations> where)
{
    QMutexLocker lock(&override_mutex);
    location_override = std::move(where);
}
