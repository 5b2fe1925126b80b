#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where a run takes its resources from. `packaged` is false when the executable
// lies in the build tree it was built in; resources then come from the source tree.
struct ResourceLocations {
    QString app_dir;                ///< directory of the running executable, links resolved
    QString packaged_resource_dir;  ///< where installed resources lie
    QString source_dir;             ///< the program's source tree (unpackaged runs)
    bool packaged = true;
    /// A system-wide install (bin/, share/) cannot write beside its executable: its
    /// Output directory is this per-user one instead. Empty for an app folder.
    QString per_user_output_dir;
};

// The lookup rule itself, as a pure function of the locations: "Output" as first
// component always names the application directory's Output (a system install's
// per-user Output directory); other resources are
// taken from beside the executable when present, else from the packaged directory.
QString resolve_resource_path(const ResourceLocations &where, const QStringList &parts);

// Locations for an executable at `executable_path` (symbolic links are resolved).
ResourceLocations locations_for_executable(const QString &executable_path);

// Locations of the running process (or the override below, when one is set).
ResourceLocations current_resource_locations();

// Absolute path of a resource of the running program, e.g. resource_path({"assets", "images", "icon.png"}).
QString resource_path(const QStringList &parts);

// Test seam: makes every later lookup use `where` instead of the running executable's
// locations; std::nullopt restores the real ones. Not for use while jobs run.
void override_resource_locations(std::optional<ResourceLocations> where);

// Absolute path of the carrier image.
inline QString carrier_image_path() { return resource_path({"assets", "images", "icon.png"}); }
