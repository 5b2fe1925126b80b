#pragma once

#include "app/resource_path.h"
#include "fake_dialogs.h"
#include "jobs/worker.h"
#include "test_support.h"
#include "ui/vexmoor.h"

#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

#include <memory>

// A window whose Output directory lies in a private temporary folder and whose
// dialogs are answered by FakeDialogs. The carrier image comes from the source tree.
struct WindowFixture {
    QTemporaryDir root;
    support::ScopedEnv tmpdir{"TMPDIR", QFile::encodeName(root.filePath("tmp"))};
    std::unique_ptr<Vexmoor> w;
    FakeDialogs *dialogs = nullptr;

    WindowFixture()
    {
        QDir().mkpath(root.filePath("tmp"));
        const QString source = QStringLiteral(VEXMOOR_SOURCE_DIR);
        override_resource_locations(ResourceLocations{root.filePath("app"), source, source, true});
        w = std::make_unique<Vexmoor>();
        dialogs = new FakeDialogs;
        w->set_dialogs(std::unique_ptr<Dialogs>(dialogs));
    }

    ~WindowFixture()
    {
        w.reset();
        override_resource_locations(std::nullopt);
    }

    QString at(const QString &relative) const { return root.filePath(relative); }
    QString output_dir() const { return root.filePath("app/Output"); }
    QStringList job_temp_dirs() const { return support::entries_in(root.filePath("tmp")).filter("vexmoor_"); }

    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < w->sources->count(); ++i)
            texts << w->sources->item(i)->text();
        return texts;
    }

    // Waits until the latest job has ended and its last report was handled.
    bool wait_for_job(int timeout_ms = 60000)
    {
        return QTest::qWaitFor([&] { return w->status->text() == "COMPLETE" || w->status->text() == "FAILED"; },
                               timeout_ms) &&
               QTest::qWaitFor([&] { return w->worker && w->worker->isFinished(); }, timeout_ms);
    }

    // Kinds of the dialogs shown so far, e.g. {"question", "warning"}.
    QStringList shown_kinds() const
    {
        QStringList kinds;
        for (const auto &s : dialogs->shown)
            kinds << s.kind;
        return kinds;
    }
};
