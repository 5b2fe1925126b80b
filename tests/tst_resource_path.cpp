/*
 * Qt Test cases for the resource lookup: where resolve_resource_path sends a list of path parts
 * for a given ResourceLocations, how locations_for_executable derives those locations from an
 * executable's path, and what resource_path gives for the running test. The data table builds
 * small trees in a temporary root with make_tree and names every result relative to it. Further
 * tests use a symbolic link to an executable, the build tree, a real cmake install into a
 * temporary prefix and the test binary itself.
 */
#include "app/resource_path.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Builds the named entries below `root` ("a/b/" makes a directory, "a/b" a file).
static void make_tree(const QString &root, const QStringList &entries)
{
    for (const QString &entry : entries) {
        const QString path = root + '/' + entry;
        if (entry.endsWith('/')) {
            QDir().mkpath(path);
        } else {
            // The parent directory is made first so that files can be created at any depth.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            // A failed QVERIFY here records the failure and returns from make_tree only; the
            // calling test goes on.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
}

class ResourcePathTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lookup_rules_data()
    {
        QTest::addColumn<bool>("packaged");
        QTest::addColumn<QStringList>("existing");  // entries made below the fixture root
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("expected");      // relative to the fixture root
        QTest::addColumn<bool>("system_install");   // Output in the user's documents ("docs")

        const QStringList icon = {"assets", "images", "icon.png"};
        // When packaged, an entry beside the executable is preferred to the same entry in the
        // resource directory.
        QTest::newRow("image beside the executable wins over the packaged one")
            << true << QStringList{"app/assets/images/icon.png", "res/assets/images/icon.png"} << icon
            << "app/assets/images/icon.png" << false;
        QTest::newRow("image only in the packaged resource directory")
            << true << QStringList{"res/assets/images/icon.png"} << icon << "res/assets/images/icon.png" << false;
        // If the entry exists nowhere, the resource-directory path is returned anyway, not an
        // empty string.
        QTest::newRow("no image anywhere gives the packaged path")
            << true << QStringList{} << icon << "res/assets/images/icon.png" << false;
        // Any existing entry counts, not just files: a directory named icon.png beside the
        // executable wins.
        QTest::newRow("a directory beside the executable counts as an entry")
            << true << QStringList{"app/assets/images/icon.png/"} << icon << "app/assets/images/icon.png" << false;
        // A first part of exactly Output always maps beside the executable, even when only the
        // resource directory has one.
        QTest::newRow("Output is beside the executable even when missing")
            << true << QStringList{"res/Output/"} << QStringList{"Output"} << "app/Output" << false;
        QTest::newRow("Output with more components")
            << true << QStringList{} << QStringList{"Output", "x.png"} << "app/Output/x.png" << false;
        // The match is case-sensitive: output in lower case goes through the ordinary lookup and
        // lands in res.
        QTest::newRow("output in other letter case is an ordinary resource")
            << true << QStringList{} << QStringList{"output"} << "res/output" << false;
        // OUTPUT is also an ordinary resource, found beside the executable because it exists
        // there.
        QTest::newRow("OUTPUT beside the executable is found as a resource")
            << true << QStringList{"app/OUTPUT/"} << QStringList{"OUTPUT"} << "app/OUTPUT" << false;
        // Unpackaged, every part resolves in the source tree, whatever exists beside the
        // executable or in res.
        QTest::newRow("unpackaged run takes the image from the source tree")
            << false << QStringList{"app/assets/images/icon.png", "res/assets/images/icon.png"} << icon
            << "src/assets/images/icon.png" << false;
        QTest::newRow("unpackaged run puts Output in the source tree")
            << false << QStringList{"app/Output/"} << QStringList{"Output"} << "src/Output" << false;
        // With a documents directory set, the Output part is replaced by that directory, so
        // Output/x.png becomes docs/x.png.
        QTest::newRow("system install: Output in the user's documents")
            << true << QStringList{"app/Output/"} << QStringList{"Output"} << "docs" << true;
        QTest::newRow("system install: a carrier's default place")
            << true << QStringList{} << QStringList{"Output", "x.png"} << "docs/x.png" << true;
        // A system install still takes images from the resource directory; only Output moves.
        QTest::newRow("system install: the image from share/")
            << true << QStringList{"res/assets/images/icon.png"} << icon << "res/assets/images/icon.png" << true;
    }

    void lookup_rules()
    {
        QFETCH(bool, packaged);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, parts);
        QFETCH(QString, expected);
        QFETCH(bool, system_install);

        QTemporaryDir root;
        make_tree(root.path(), existing);
        // The documents directory is an empty string unless the row is a system install.
        const ResourceLocations where{root.filePath("app"), root.filePath("res"), root.filePath("src"), packaged,
                                      system_install ? root.filePath("docs") : QString()};
        // Only the root's top-level names are snapshotted, which is enough to catch a created app,
        // res, src or docs directory.
        const QString before = QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(',');

        QCOMPARE(resolve_resource_path(where, parts), root.filePath(expected));
        // The lookup creates nothing.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(','), before);
    }

    void executable_started_through_a_link_uses_the_target_directory()
    {
        QTemporaryDir root;
        make_tree(root.path(), {"real/vexmoor", "links/"});
        QVERIFY(QFile::link(root.filePath("real/vexmoor"), root.filePath("links/vexmoor")));

        const ResourceLocations where = locations_for_executable(root.filePath("links/vexmoor"));
        // canonicalFilePath resolves links, including any in the temporary directory's own path,
        // so the comparison uses the real directory.
        const QString real_dir = QFileInfo(root.filePath("real")).canonicalFilePath();
        QCOMPARE(where.app_dir, real_dir);
        QVERIFY(where.packaged);
        // Output is placed beside the link's target, not beside the link.
        QCOMPARE(resolve_resource_path(where, {"Output"}), real_dir + "/Output");
    }

    void executable_in_the_build_tree_is_unpackaged()
    {
        // An executable path inside the build directory marks the run as unpackaged, and Output
        // then resolves in the canonical source directory.
        const ResourceLocations where = locations_for_executable(QStringLiteral(VEXMOOR_BUILD_DIR "/vexmoor"));
        QVERIFY(!where.packaged);
        QCOMPARE(resolve_resource_path(where, {"Output"}),
                 QFileInfo(QStringLiteral(VEXMOOR_SOURCE_DIR)).canonicalFilePath() + "/Output");
    }

    void installed_app_folder_finds_its_image()
    {
        QTemporaryDir prefix;
        QProcess install;
        // Runs a real cmake install of the build tree into an empty prefix, allowing up to 60
        // seconds.
        install.start(QStringLiteral(VEXMOOR_CMAKE_COMMAND),
                      {"--install", QStringLiteral(VEXMOOR_BUILD_DIR), "--prefix", prefix.path()});
        QVERIFY(install.waitForFinished(60000));
        // cmake's standard error becomes the failure message when the install fails.
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

        const QString executable = prefix.filePath("vexmoor");
        QVERIFY(QFileInfo(executable).isExecutable());
        const ResourceLocations where = locations_for_executable(executable);
        QVERIFY(where.packaged);
        const QString image = resolve_resource_path(where, {"assets", "images", "icon.png"});
        QCOMPARE(image, QFileInfo(prefix.path()).canonicalFilePath() + "/assets/images/icon.png");
        QVERIFY(QFileInfo(image).isFile());
        // The installed layout is packaged: the image resolves under the prefix and Output sits
        // beside the executable.
        QCOMPARE(resolve_resource_path(where, {"Output"}), QFileInfo(prefix.path()).canonicalFilePath() + "/Output");
    }

    void the_running_test_is_an_unpackaged_run()
    {
        // resource_path uses the running test binary, which lives in the build tree, so the image
        // comes from the source directory.
        QCOMPARE(resource_path({"assets", "images", "icon.png"}),
                 QFileInfo(QStringLiteral(VEXMOOR_SOURCE_DIR)).canonicalFilePath() + "/assets/images/icon.png");
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ResourcePathTest)
#include "tst_resource_path.moc"
