#pragma once
// The driver of the standalone repair tool: reads each STL or OBJ file of a list, removes faces
// on non-manifold edges, closes holes of fewer than 300 edges in ten passes (odd passes by ear
// cutting, even ones by the least-area triangulation, cleaning in between) and writes the result
// beside the input as "<name>_repaired.stl". A file that fails to load, repair or save shows one
// "Info" box with the reason and ends the run without sig_finished. Runs on the calling thread.
#include "KivoRepairMesh.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

class RepairImpl : public QObject
{
    Q_OBJECT
public:
    // Progress sink: a position (0..100) and a text; false would ask to stop (never honoured).
    using Callback = bool (*)(int position, const char* text);

    static constexpr int kPasses = 10;
    static constexpr int kMaxHoleEdges = 300;

    explicit RepairImpl(QObject* parent = nullptr);

    // Loads `cm` (STL, OBJ or QOBJ by suffix, any case); false with `error` set otherwise.
    bool open(QString fileName, QString& error, Callback callback, QWidget* parent);
    // Repairs `cm`; false (with the fixed message) when the tenth pass still filled a hole.
    bool repairMesh(QString& error, Callback callback);
    // Writes `cm`: binary STL for an "stl" suffix, OBJ with vertex normals for "obj"; false with
    // `error` set otherwise or when the file cannot be written.
    bool save(QString fileName, QString& error, Callback callback, QWidget* parent);

    // The output name of an input: its last suffix replaced by "_repaired.stl".
    static QString outputName(const QString& path);
    // The 80-byte header of the written binary STL files.
    static QByteArray stlHeader();

    const KivoRepairMesh& mesh() const { return cm; }
    // The progress sink a run passes to every step (none by default).
    void setCallback(Callback callback) { m_callback = callback; }

public slots:
    void onRepairMesh(QStringList filepaths);
    QString getDir();

signals:
    void sig_finished(QStringList filepaths);

private:
    bool fail(QString& error, const QString& baseName, const QString& reason);

    KivoRepairMesh cm;
    QString m_dir;
    Callback m_callback = nullptr;
};
