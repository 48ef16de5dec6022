#pragma once
// The layer-segment slider beside the 3D view. It divides the height of the models into layer
// segments, bottom first, each with its own slice parameters; segment 0 is the first-three
// segment (exactly three layers printed with the resin's first-layer parameters). Boundaries are
// stored as ratios of the model height H, so they follow H; only the top of the first-three
// segment is recomputed from its thickness.
//
// Boundary (handle) i, 1 <= i < count, lies between segment i - 1 and segment i. Handle 1 is
// never moved, stepped or deleted by the user. The selection is -1 (none) or a handle index:
// an index that names no movable boundary (0, count or more, or one shifted by a deletion below
// it) becomes "no selection", so no operation reads outside the segment list.
//
// The segments in use are not the slider's: they are part of the slice settings the work pipeline
// owns. The slider shows them (showSettings, from the page on every change the pipeline takes)
// and edits by proposing: every edit below builds the list it asks for from the one shown and
// sends it as a SliderInfo (sliderInfoChanged), changing nothing itself. What the pipeline takes
// comes back through showSettings, which repaints, gives the 3D view its SliderShowInfo and the
// two panels the segments beside the selected boundary, and proposes nothing. Until a proposal has
// been taken the slider shows one default segment. The selection and the model height are the
// slider's own. GUI thread only.
#include "KivoModelInstanceManager.h"
#include "SliceInfo.h"
#include "SliceParameter.h"
#include "SliceSegment.h"
#include "SliderInfo.h"
#include "SliderShowInfo.h"

#include <QColor>
#include <QMap>
#include <QPointer>
#include <QVector>
#include <QWidget>

class KivoBoundingBoxf;
class KivoSliceConfigureModel;
class QKeyEvent;
class QPainter;
class QSpinBox;

class KivoColorSlider : public QWidget, public KivoModelInstanceManager::OnBoundingBoxChangedListener
{
    Q_OBJECT
public:
    // The model is not owned and must outlive the slider.
    KivoColorSlider(QWidget* parent, KivoSliceConfigureModel* model);
    // Unregisters from the instance manager given to setModelInstanceManager, if it still exists.
    ~KivoColorSlider() override;

    // Registers the slider for the bounding box of all models; unregistered again on destruction.
    void setModelInstanceManager(KivoModelInstanceManager* manager);

    // Lists of fewer than two segments, and lists that break KivoSliceSegmentRules (logged), are
    // ignored: false. Otherwise proposes the list (it carries its own first-three segment, so none
    // is inserted once it is shown).
    bool setSegmentList(const QVector<SliceSegment>& segments);
    // The segments in use: replace the shown ones (a selection the list has no boundary for is
    // cleared), repaint, and go to the 3D view and, with a selection, to the panels. Settings
    // without segments leave the slider as it is. Proposes nothing.
    void showSettings(const SliderInfo& inUse);
    QVector<SliceSegment> getSegmentList() const { return m_segments; }
    int getSelected() const { return m_selected; }
    // -1, or an index that names no boundary, clears the selection.
    void setSelected(int index);
    // Keeps segment 0 and the two top segments; the lower of the two kept top segments then starts
    // where segment 0 ends. Proposes when segments were removed.
    void resetSegments();
    // Heights at or below 0 only repaint.
    void setModelHeight(double height);
    void onChanged(const KivoBoundingBoxf& box) override;

    // Splits the segment that strictly contains the ratio; proposes in every case.
    void addSegment(double ratio);
    // Merges segment index into the one below; ignored for index < 1 or >= count.
    void deleteSegment(int index);
    // Moves the selected boundary, held inside the neighbouring segments' other ends.
    void setHandleRatio(double ratio);
    void deSelected() { setSelected(-1); }

    double getFirstLayerHeight() const;
    double getModelHeight() const { return m_height; }
    bool isSelected() const { return m_selected != -1; }
    // False when no handle or handle 1 is selected, else whether the slider is visible.
    bool canOperation() const;
    void setPadding(int padding);

    int getHandleLayerNumber() const { return m_handleLayer; }
    int getHandleMinimum() const { return m_handleMin; }
    int getHandleMaximum() const { return m_handleMax; }
    bool panelsAllowed() const { return m_panelsAllowed; }

    // The colour of a layer thickness (mm): the table entry, or the HSV interpolation between
    // the neighbouring entries.
    QColor colorOfThickness(double thickness) const;
    static QColor interpolate(QColor from, QColor to, float factor);
    SliceInfo spawnSliceInfo(int index) const;
    SliderShowInfo spawnShowInfo() const;

    int ratioToPixelY(double ratio) const;
    double pixelYToRatio(int y) const;

signals:
    void changeUpViewParameter(SliceInfo sliceInfo, bool isFirstThree);
    void changeDownViewParameter(SliceInfo sliceInfo, bool isFirstThree);
    void showConfigureView();
    void hideConfigureView();
    void handlePositionChanged(int height);
    void handleHeightChanged(double height);
    // A proposal: the segments an edit asks for, with the heights they refer to.
    void sliderInfoChanged(SliderInfo info);
    // A panel's values were not taken (reason in the user's language; upper: the upper panel's);
    // the panels have been given the segments' values again.
    void parametersRefused(const QString& reason, bool upper);
    void sliderShowInfoChanged(SliderShowInfo info);

public slots:
    void onHotKeyPressed(QKeyEvent* event);
    void onInitFrinkValue(SliceInfo sliceInfo);
    void onUpChangeParameter(SliceInfo sliceInfo);
    void onDownChangeParameter(SliceInfo sliceInfo);
    void onResinTypeChanged(int id);
    void onChangedAllThickness(const QString& thickness);
    void onOperationModeChanged(int mode);
    void onEditingLayerFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawBlock(QPainter* painter);
    void drawHandle(QPainter* painter);
    void drawNumber(QPainter* painter);

    // Removes a boundary from a list being proposed, clearing a selection at or above it; false
    // when the index names no boundary.
    bool removeSegment(QVector<SliceSegment>& segments, int index);
    void insertFirstThree();
    // The first-three segment of a list being proposed brought back to three of its layers;
    // boundaries it then covers are removed.
    void fitFirstThree(QVector<SliceSegment>& segments);
    // Sends a list with the heights as a proposal to the settings in use.
    void propose(const QVector<SliceSegment>& segments);
    // Whether a panel's values can go into a segment; when not, says why (parametersRefused).
    bool acceptable(const SliceInfo& info, bool upper);
    void emitViewParameters();
    void updateHandleRange();
    void updateHandleLayer();
    // Layers whose planes fall in segments 0..last (inclusive); 0 for last < 0.
    int countLayers(int last) const;
    // The layer walk over segments 0..last from `plane`, adding to `count`; bounded.
    void walkLayers(int last, double& plane, int& count) const;
    // Where the selected boundary may go (ratios) so that both neighbours keep a layer, and the
    // layer numbers at those ends; room is false when they cannot both keep one.
    struct HandleLimits
    {
        double low = 0.0;
        double high = 0.0;
        int minLayer = 0;
        int maxLayer = 0;
        bool room = false;
    };
    HandleLimits handleLimits() const;
    // Moves the selected boundary towards a height (mm), held inside handleLimits().
    void moveHandleWithin(double height);
    // The first-three segment's top ratio for its thickness, at most the model's top.
    double firstThreeTop(double thickness) const;
    bool isValidHandle(int index) const { return index >= 1 && index < m_segments.size(); }
    SliceSegment segmentFromParameter(const SliceParameter& parameter) const;
    static void applyInfo(SliceSegment& segment, const SliceInfo& info);

    double m_height = 0.0;
    QSpinBox* m_layerEditor = nullptr;
    QMap<double, QColor> m_colorMap;
    QVector<SliceSegment> m_segments;
    int m_handleLayer = 0;
    int m_handleMax = 0;
    int m_handleMin = 0;
    int m_selected = -1;
    bool m_pressed = false;
    int m_padding = 5;
    bool m_firstThreeInserted = false;
    bool m_panelsAllowed = false;
    KivoSliceConfigureModel* m_model = nullptr;
    SliceParameter m_firstThreeDefaults;
    QPointer<KivoModelInstanceManager> m_instanceManager;
};
