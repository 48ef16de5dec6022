// One whole slicing job for the package printer (3840 × 2400 pixels of 50 µm), from the model in
// memory to the ".kcode" on disk: contours, layer stage, encrypted G-code, masks, job description
// and ZIP. The engine side of bench/compare-package-peer, which times the peer's SLA export of
// the very same STL in the same way.
//
//   kivo_bench_packagejob <model.stl|model.obj> <size mm> <job key (PEM)> [--stl <out.stl>]
//
// Loads the model through the work pipeline, scales it so its largest extent is <size mm>, places
// it on the plate as the application does, stands it on it, and slices it at 0.05 mm, solid, without supports. Prints the triangle and layer counts, the
// job's wall time, the package's size and the process's peak resident memory. With --stl it only
// writes the placed model as binary STL. Run it with HOME and XDG_* pointing at a scratch folder:
// it stores the key's path in the settings and the job in the temporary folder.
#include "KivoBenchPipelineScene.h"
#include "KivoJobPackageOutput.h"
#include "KivoSliceWoker.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

using namespace KivoBench;

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <model.stl|model.obj> <size mm> <job key> [--stl <out.stl>]\n", argv[0]);
        return 2;
    }
    PipelineScene scene;
    if (!scene.load(QString::fromLocal8Bit(argv[1]), static_cast<float>(std::atof(argv[2])))) {
        std::fprintf(stderr, "nothing loaded from %s\n", argv[1]);
        return 1;
    }
    const KivoTest::Meshes::IndexedMesh mesh = scene.placedModels();
    if (argc > 5 && std::strcmp(argv[4], "--stl") == 0) {
        PipelineScene::writeStl(mesh, QString::fromLocal8Bit(argv[5]));
        return 0;
    }
    QSettings().setValue(QStringLiteral("Slice/JobPrivateKeyFile"),
                         QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath());

    const float top = scene.top();
    QElapsedTimer timer;
    timer.start();
    KivoSliceWoker worker;
    worker.setSliceSource(scene.sliceSource());
    worker.setPackageOutputFactory(&KivoJobPackageOutput::create);
    worker.updateType(QStringLiteral("MORVO C"));
    // The pipeline gathers the key file into each request on the GUI thread, as here.
    worker.setJobKeyFile(KivoJobPackageOutput::configuredKeyFile());
    worker.nameChanged(QStringLiteral("benchjob"));
    // The 3D view renders the preview on the GUI thread; here a small picture is stored at once.
    QObject::connect(&worker, &KivoSliceWoker::savePreviewImage, [](const QString& path) {
        QImage preview(64, 40, QImage::Format_RGB32);
        preview.fill(Qt::gray);
        preview.save(path);
    });
    worker.onSliderInfoChanged(benchSliderInfo(top));
    QSignalSpy finished(&worker, &KivoSliceWoker::sliceWorkFinished);
    QSignalSpy error(&worker, &KivoSliceWoker::sliceWorkError);
    worker.onSlicingModel();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (finished.isEmpty()) {
        std::fprintf(stderr, "the job failed: %s\n",
                     error.isEmpty() ? "" : qPrintable(error.first().first().toString()));
        return 1;
    }
    const auto task = finished.first().first().value<KivoSliceWoker::SliceTaskInfo>();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("triangles %d\nlayers %d\nseconds %.3f\npackage bytes %lld\npeak kB %ld\n", mesh.triangleCount(),
                task.layerCount, seconds, static_cast<long long>(QFileInfo(task.filePath).size()), usage.ru_maxrss);
    if (qEnvironmentVariableIsEmpty("KIVO_BENCH_KEEP"))
        QFile::remove(task.filePath);
    else
        std::printf("kept %s\n", qPrintable(task.filePath));
    return 0;
}
