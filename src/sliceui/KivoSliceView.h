#pragma once
// The modal layer preview: steps through the layers of a job with a vertical slider and a spin
// box, shows the chosen layer as the mask will expose it (2D page, zoomable) or the models cut at
// its height with the layer as a slab (3D page, only when models were given), and the layer's
// parameters in an overlay while the slider handle is held.
//
// Openers create it without a parent, sized 1024 x 720, give the job file, the printer model,
// optionally the models and supports, then the layer records, and run exec(). The close button is
// the way out (Escape leaves it open). Layers are read on a worker thread with a few layers
// around the current one kept (KivoLayerCache): package layers decoded from memory, within the
// printer's screen size, and for the 3D page flipped and reduced there to the texels the page can
// show at its zoom (a zoom that needs other texels reads the layers again); tagged layers decoded
// and filled, or triangulated for the 3D page. A layer not yet read is shown when it arrives, unless the
// user has moved on; only the answer to the image viewer's detail or general request is read at
// once, as the viewer expects. Only the page on screen is fed. Nothing is written beside the job.
// GUI thread only.
#include "KivoLayerCache.h"
#include "KivoSliceWoker.h"

#include <QDialog>
#include <QMap>
#include <QPainterPath>
#include <QPoint>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QVector3D>
#include <QVector>

class KivoImageViewer;
class KivoModelInstance;
class KivoSlice3DViewer;
class KivoSupportInstance;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;

class KivoSliceView : public QDialog
{
    Q_OBJECT
public:
    using LayerList = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>;
    using SupportMap = QMap<KivoModelInstance*, QSharedPointer<QList<QSharedPointer<KivoSupportInstance>>>>;

    static constexpr int kTitleHeight = 50;
    static constexpr int kInfoWidth = 165;
    static constexpr int kInfoHeight = 125;

    explicit KivoSliceView(QWidget* parent = nullptr);
    ~KivoSliceView() override;

    void setSliceFileName(const QString& path);
    void setPrinterType(const QString& type);
    void setSliceInstances(const QVector<QSharedPointer<KivoModelInstance>>& instances);
    void setSliceSupports(const SupportMap& supports);
    void setLayerInfo(const LayerList& layers);

    // The decoders with this dialog's printer geometry (the second needs the printer model set).
    QPainterPath parsePainterPath(const QByteArray& bytes, int a) const;
    QPainterPath parsePainterPath2(const QByteArray& bytes, int a) const;

    // Recursive removal of a folder's visible entries, then of the folder itself (never of its
    // parents). An empty path is false, a missing folder true; a folder still holding hidden
    // entries stays and gives false.
    static bool deleteDirectory(const QString& path);

    // The five-line parameter text of a record.
    QString layerInfoText(const KivoSliceWoker::LayerInfo& layer) const;

    // For tests and the opener's checks.
    QSlider* slider() const { return m_pSlider; }
    QSpinBox* spinBox() const { return m_pSpinBox; }
    QPushButton* viewButton() const { return m_pViewButton; }
    QPushButton* closeButton() const { return m_pCloseButton; }
    QLabel* infoLabel() const { return m_pInfoLabel; }
    QStackedWidget* stack() const { return m_pStack; }
    KivoImageViewer* imageViewer() const { return m_pImageViewer; }
    KivoSlice3DViewer* slice3DViewer() const { return m_pSlice3DViewer; }
    const KivoLayerCache* layerCache() const { return &m_layerCache; }
    bool isDetail() const { return m_detail; }
    // The most texels a package layer's slab takes on the 3D page: the printer's screen halved
    // while the halves still cover the build area's pixels at the page's zoom.
    QSize slabTexels() const;
    // The layer the current page last showed (0 before the first, and after a page switch until
    // the new page shows one).
    int shownLayer() const { return m_shownLayer; }

    // The first show makes the window: on a software renderer without the multisampling the
    // start-up asks of every window (see the source), elsewhere as asked.
    void setVisible(bool visible) override;

public slots:
    void showLayerImage(int layerIndex);
    void showLayerInfo();
    void hideLayerInfo();
    void modifyLayerInfoPos(int offset);
    void onChangeView(bool checked);
    void changeDetailOrGeneral(bool detail);
    void closeView();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initLayout();
    void initParameter();
    void placeInfo(int value);
    bool isPackage() const;
    bool on3DPage() const;
    // Hands the cache a reader of what the page on screen needs, as the job, the printer, the
    // page and the detail flag stand now.
    void updateReader();
    KivoLayerCache::Reader makeReader() const;
    bool showLayer(int n, const KivoSliceWoker::LayerInfo& record, const KivoLayerCache::Layer& layer);

    LayerList m_layers;
    QString m_printerType;
    QSize m_resolution;
    // What the current reader reduces package slabs to.
    QSize m_slabTexels;
    QString m_sliceFileName;
    QVector3D m_buildArea;
    QTransform m_pixelToMm;
    QTransform m_mmToPixel;
    QMap<int, QString> m_speedNames;
    int m_viewerMode = 0;
    bool m_detail = false;
    bool m_hasModels = false;
    bool m_dragging = false;
    QPoint m_dragStart;
    int m_shownLayer = 0;
    // The layer asked for and not read yet (0 when none).
    int m_pendingLayer = 0;
    KivoLayerCache m_layerCache;

    QLabel* m_pLabelTitle = nullptr;
    QPushButton* m_pCloseButton = nullptr;
    QPushButton* m_pViewButton = nullptr;
    QSpinBox* m_pSpinBox = nullptr;
    QSlider* m_pSlider = nullptr;
    QStackedWidget* m_pStack = nullptr;
    KivoImageViewer* m_pImageViewer = nullptr;
    KivoSlice3DViewer* m_pSlice3DViewer = nullptr;
    QLabel* m_pInfoLabel = nullptr;
};
