#pragma once
#include <QImage>
#include <QObject>

// The pictures of the scene for the pages that send or print them: the front, top and
// perspective views an upload packs and the overview a printer page's task report shows.
//
// One writer: the 3D work view, which renders the pictures when asked (collectApplicationInfo,
// collectOverviewInfo). Readers: the upload window (the three views) and the printer page's task
// report (the overview). The facts of a job travel with the job (KivoSliceResult, and the
// printer session's KivoPrintJobFacts), never through here; no engine or session reads or writes
// it. GUI thread only.
class KivoMessageCollection : public QObject
{
    Q_OBJECT

public:
    // Created without a parent on the first call, kept for the life of the process.
    static KivoMessageCollection* getInstance();

    void setTopview(const QImage& image);
    void setFrontview(const QImage& image);
    void setPerspectiveView(const QImage& image);
    void setOverviewImage(const QImage& image);

    QImage getOverviewImage() const;
    // The stored images themselves; valid for the life of the process.
    QImage* getTopView();
    QImage* getFrontView();
    QImage* getPerspectiveView();

    // Ask the 3D view for fresh pictures. It is connected directly, so the pictures are in place
    // when these return.
    void collectApplicationInfo();
    void collectOverviewInfo();

signals:
    void collectInfo();
    void collectOverview();

private:
    KivoMessageCollection() = default;

    QImage m_topView;
    QImage m_frontView;
    QImage m_perspectiveView;
    QImage m_overviewImage;
};
