// Runs one Worker job from the command line, for the benchmark:
//   vexmoor_bench_job encrypt OUTPUT SOURCE...
//   vexmoor_bench_job decrypt INPUT EXTRACT_DIR
// The password is the first line of standard input.
#include "jobs/worker.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3 || (args[0] != "encrypt" && args[0] != "decrypt")) {
        std::fputs("usage: vexmoor_bench_job encrypt OUTPUT SOURCE... | decrypt INPUT EXTRACT_DIR\n", stderr);
        return 2;
    }
    QTextStream in(stdin);
    const QString password = in.readLine();
    WorkerInputs inputs;
    inputs.password = password;
    if (args[0] == "encrypt") {
        inputs.output = args[1];
        inputs.sources = args.mid(2);
    } else {
        inputs.input_file = args[1];
        inputs.extract_dir = args[2];
    }
    Worker worker(args[0], inputs);
    int status = 1;
    QObject::connect(&worker, &Worker::finished_ok, [&status](const QString &) { status = 0; });
    QObject::connect(&worker, &Worker::failed, [&status](const QString &msg) {
        status = 1;
        std::fprintf(stderr, "failed: %s\n", qPrintable(msg));
    });
    worker.start();
    worker.wait();
    QCoreApplication::processEvents();  // deliver the queued final report
    return status;
}
