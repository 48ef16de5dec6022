#pragma once
// Converts one SLC contour file into a print job for the current printer type without slicing:
// the file's boundaries become the layers as they stand. The printer type that takes job packages
// gets a ".kcode" package (encrypted G-code, one mask per layer, "task.xml"); every other type a
// ".kstl" layer job file (format 1 for the first series, format 2 for the others). Exposure,
// cooldown, lift and LED values come from the chosen resin's two default parameter sets (layers
// 0 to 2 and the rest), layer print times from the print-time table.
//
// Threading: one object converts one file on its own thread (start() it once; connect
// finished() to deleteLater()). The constructor, on the GUI thread, copies the printer type, its
// tables and the chosen resin (KivoSlcConversionInputs); run() reads only that copy, so a printer
// chosen or a resin edited meanwhile does not reach it. Signals are emitted from the conversion
// thread.
//
// Failure contract: the SLC file cannot be opened -> fileOpenFail(), nothing written; the layer
// job file cannot be opened -> fileWriteFail(); every other failure (a truncated or malformed SLC
// file, a value the job cannot hold, a missing or unusable job key, a package folder or file that
// cannot be written) -> fileConvertFail(reason). Exactly one of the three ends a failed
// conversion, so the row that started it can always return to its button. A conversion that
// fails removes what it wrote (partial job file, working folder).
#include "KivoLayerFileWriter.h"
#include "KivoPrinterProperty.h"
#include "KivoRSATools.h"
#include "KivoSlcConversionInputs.h"
#include "KivoSlcReader.h"
#include "KivoSliceWoker.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QThread>
#include <QVector>

#include <memory>

class KivoExportSlice;

class KivoSlc2Slice : public QThread
{
    Q_OBJECT

public:
    // A converted package uses the slicer's start, layer and end templates
    // (KivoJobPackageOutput::kStartGcode, kLayerGcode, kEndGcode).
    // Every converted layer switches the light on at this power, whatever the resin says.
    static constexpr int kGcodeLedPower = 300;

    // outputPath: the job's path without extension; run() appends ".kcode" or ".kstl".
    KivoSlc2Slice(QString slcPath, QString outputPath, QString resinName, int resinId);
    ~KivoSlc2Slice() override;

    // The layer thickness for a layer at height z (mm): the sampling table's entry with the
    // greatest minimum Z not above z (below every entry: the first entry), then the nearest value
    // of the resin's thickness list (the first of equal distances); without a list the table's
    // value. An empty sampling table gives the resin's own thickness.
    double getSuitableThickness(float z);
    // Loads the resin's parameter set for a layer index into the current layer parameters.
    void procConvertNeedSegments(int layerIndex);

    // Records of the layer job file, in the format of this conversion's printer type, appended
    // to the open file. False when the write fails.
    bool WriteVersion(QFile& file, float version);
    bool SendUVledPower_Vector(QFile& file, int power);
    bool SendTime_Vector(QFile& file, int seconds);
    bool SendVolume_Vector(QFile& file, int cubicMillimetres);
    bool SendLayoutCount_Vector(QFile& file, int count);

    // The layer template's lines for one converted layer after macros and bracket arithmetic,
    // before encryption. runningHeight is the height after this layer (mm).
    // A line whose arithmetic fails is reported in badLine as KivoJobPackageOutput::layerLines does.
    static QStringList layerLines(int layerIndex, double thickness, float exposure, float cooldown, int speed,
                                  int liftHeight, double runningHeight, QString* badLine = nullptr);

    // The path of the last output (with extension); empty before run().
    QString outputFile() const { return m_outputFile; }

signals:
    void fileConvertProgress(int percent);
    void fileOpenFail();
    void fileWriteFail();
    void fileConvertFail(QString reason);

protected:
    void run() override;

private:
    // Thrown inside run() to end the conversion with fileConvertFail(reason).
    struct Failure
    {
        QString reason;
    };

    void convert();
    void convertLayers(KivoSlcReader& reader);
    void finishPackage(int layerCount, double runningHeight);
    // The layer job file's layout for this conversion (the slicer's writer, with the file's
    // vertices rounded as floats).
    KivoLayerFileWriter layerFileWriter() const;
    QByteArray layerRecord(int layerIndex, double thickness, const QVector<QPolygonF>& boundaries) const;
    // The current layer parameters as a layer record.
    KivoSliceWoker::LayerInfo currentLayer() const;
    void writePackageLayer(int layerIndex, double thickness, double runningHeight,
                           const QVector<QPolygonF>& boundaries);
    void writeGcodeLines(const QStringList& lines);
    static bool writeRecord(QFile& file, const QByteArray& bytes);
    static QStringList templateLines(const QString& text);
    void removeOutput();

    KivoSlcConversionInputs m_inputs;
    QString m_slcPath;
    QString m_outputPath;
    QString m_resinName;
    int m_resinId = 0;
    // The current layer parameters.
    float m_exposure = 0.0f;
    float m_cooldown = 0.0f;
    int m_speed = 0;
    int m_liftHeight = 0;
    int m_ledPower = 0;
    bool m_pause = false;
    QMap<float, float> m_samplingTable;
    float m_totalPrintTime = 0.0f;
    double m_totalVolume = 0.0;

    // The state of one run.
    QString m_printerType;
    bool m_package = false;
    bool m_formatOne = false;
    int m_sliceScale = 1;
    double m_offsetScaleX = 1.0;
    double m_offsetScaleY = 1.0;
    KivoPrinterProperty m_property{0, 0, 0, 0.0f};
    QString m_outputFile;
    QFile m_jobFile;
    std::unique_ptr<KivoExportSlice> m_writer;
    QString m_folder;
    KivoRSATools m_rsa;
    QFile m_gcode;
    QTextStream m_gcodeStream;
    KivoSliceWoker::LayerInfo m_lastLayer; // for the package's job description
    QString m_recordError;                 // why the last record writer refused its value
};
