#pragma once
// The 2D page of the layer preview: one layer image, fitted to the view, zoomed with the wheel
// toward the cursor, panned by dragging, reset to the fitted zoom by a double click. The fit
// waits until the viewer is shown (a page hidden behind the 3D page has no real size yet) and is
// made again on a resize until the user zooms; a double click counts as unzoomed again. When
// the user zooms in past three times the fitted scale it asks its owner for the detail
// (supersampled) image, and for the general image again when the zoom falls below half the scale
// it had right after that switch; a wider image arriving as the answer is scaled down so the
// layer keeps its size on screen. GUI thread only.
#include <QGraphicsView>
#include <QImage>

class QGraphicsPixmapItem;
class QGraphicsScene;

class KivoImageViewer : public QGraphicsView
{
    Q_OBJECT
public:
    explicit KivoImageViewer(QWidget* parent = nullptr);

    // mode: 0 an ordinary layer change, 1 the answer to a detail request, 2 the answer to a
    // general request.
    void setImage(const QImage& image, int mode);
    // One zoom step; nothing when a scene unit would become wider than 2 pixels or narrower than
    // 0.05 (or than the fitted scale, when the fit is already narrower).
    void scaleView(double factor);
    // Whether the zoom is past three times the fitted scale.
    bool scaleImage() const;

    float fittedScale() const { return m_fittedScale; }
    float currentScale() const { return m_currentScale; }
    bool isLargeImage() const { return m_largeImage; }
    QGraphicsPixmapItem* pixmapItem() const { return m_pixmapItem; }

signals:
    void changeDetailOrGeneral(bool detail);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Fits the image when a fit is owed and the viewer is on screen.
    void fitIfOwed();

    QGraphicsScene* m_scene = nullptr;
    QGraphicsPixmapItem* m_pixmapItem = nullptr;
    int m_baseWidth = 0;
    int m_baseHeight = 0;
    int m_largeWidth = 0;
    int m_largeHeight = 0;
    float m_ratio = -1.0f;
    bool m_fitOwed = true;
    bool m_userZoomed = false;
    float m_fittedScale = -1.0f;
    float m_currentScale = -1.0f;
    float m_switchScale = -1.0f;
    bool m_largeImage = false;
};
