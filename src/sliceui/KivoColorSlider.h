#pragma once
// The layer colour slider of the slice mode. So far it keeps the slice segments of the scene and
// the selected one, which is what the work area page saves with a project and restores from it.
#include "SliceSegment.h"

#include <QVector>
#include <QWidget>

class KivoColorSlider : public QWidget
{
    Q_OBJECT
public:
    explicit KivoColorSlider(QWidget* parent = nullptr);

    void setSegmentList(const QVector<SliceSegment>& segments) { m_segments = segments; }
    QVector<SliceSegment> getSegmentList() const { return m_segments; }
    void setSelected(int index) { m_selected = index; }
    int getSelected() const { return m_selected; }
    // Removes segments from the top until at most three remain.
    void resetSegments();

public slots:
    void onOperationModeChanged(int mode);

private:
    QVector<SliceSegment> m_segments{SliceSegment()};
    int m_selected = 0;
};
