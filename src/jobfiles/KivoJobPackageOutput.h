#pragma once
// The package output of a slicing job for the printer type that takes job packages: the G-code
// program built from the start, layer, flicker and end templates (macros replaced, bracket
// arithmetic evaluated, every line encrypted with the job key), the layer contours mapped to mask
// pixels, and the export through KivoExportSlice (masks on the image threads, "task.xml", ZIP).
//
// The job key is the private key file named by the setting Slice/JobPrivateKeyFile
// (KivoRSATools), read on the GUI thread into the job's request (configuredKeyFile); without it
// prepare refuses the job. Install with
//   worker->setPackageOutputFactory(&KivoJobPackageOutput::create);
//
// Failure contract (IKivoJobPackageOutput): false with a reason; a failed, cancelled or discarded
// job leaves neither the export folder nor a partial package.
#include "IKivoJobPackageOutput.h"
#include "KivoPrinterProperty.h"
#include "KivoRSATools.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <QTransform>

#include <memory>

class KivoExportSlice;

class KivoJobPackageOutput : public IKivoJobPackageOutput
{
public:
    // Line templates: G-code lines separated by "|".
    static const QString kStartGcode;
    static const QString kLayerGcode;
    static const QString kFlickerGcode;
    static const QString kEndGcode;
    // How long the packing waits for the 3D view to store the preview picture.
    static constexpr int kPreviewWaitMs = 5000;

    KivoJobPackageOutput();
    ~KivoJobPackageOutput() override;

    static std::unique_ptr<IKivoJobPackageOutput> create();
    // Why a package cannot be written without a job key, in the user's language: the settings
    // file to edit (its full path), the key to set and what the key file must hold.
    static QString missingKeyMessage();
    // The key file the settings name now (GUI thread: gathered into each slicing request).
    static QString configuredKeyFile();

    bool prepare(const QString& packagePath, const QString& printerType, const KivoPrinterProperty& property,
                 const QString& keyFile, QString* error) override;
    QString previewImagePath() const override;
    bool addLayer(int index, const QVector<QPolygonF>& contours, const KivoSliceWoker::LayerInfo& layer,
                  const SliceSegment& segment, double startHeight, QString* error) override;
    bool finish(const KivoSliceWoker::SliceTaskInfo& task, const QVector<SliceSegment>& segments,
                KivoSliceProgress* handler, const std::atomic<bool>& cancel, QString* error) override;
    void discard() override;

    // The layer template's lines for one layer after macros and arithmetic, before encryption.
    // A line whose arithmetic fails is reported in badLine (not null: set to the line with its
    // macros replaced, else left alone); its value would otherwise be printed as 0.
    static QStringList layerLines(int index, const KivoSliceWoker::LayerInfo& layer, const SliceSegment& segment,
                                  double startHeight, QString* badLine = nullptr);
    // The flicker template's lines for one layer.
    static QStringList flickerLines(int index, const SliceSegment& segment);
    // Replaces every "{expr}" group whose text with "=" appended has at least 5 characters by
    // its value with 3 decimals; stops at the first shorter group. `ok` (when given) is set to
    // false when a group does not evaluate (KivoCalcExp gives 0 for it).
    static QString evaluateExpressions(QString line, bool* ok = nullptr);
    // The message of a job that stops on such a line.
    static QString badExpressionMessage(int index, const QString& line);

private:
    bool writeLine(const QString& line, QString* error);
    bool writeLines(const QString& lines, QString* error);
    bool waitForPreview() const;

    KivoRSATools m_rsa;
    std::unique_ptr<KivoExportSlice> m_writer;
    KivoPrinterProperty m_property{0, 0, 0, 0.0f};
    QString m_packagePath;
    QString m_folder;
    QFile m_gcode;
    QTextStream m_stream;
    QTransform m_pixelMatrix;
    QVector<QVector<QPolygonF>> m_pixelPolygons;
    bool m_packing = false;
};
