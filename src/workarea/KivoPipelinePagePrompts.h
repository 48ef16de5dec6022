#pragma once
// The work runs' questions shown over the page that shows the runs. The pipeline owns the seam
// (IKivoPipelinePrompts) and knows no widget; this side supplies what a box needs: the page as its
// parent, so that it is modal to the page's window and placed over the page (a box the pipeline
// shows without an owner gets none), and the KivoPrompts the page asks through, looked up at each
// question so that prompts a test gives the page later answer the runs too. GUI thread, like the
// seam.
#include "IKivoPipelinePrompts.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

class KivoPrompts;

class KivoPipelinePagePrompts : public IKivoPipelinePrompts
{
public:
    // `prompts` gives the prompts to ask at each question and must not return null. A null or
    // deleted page leaves the boxes without a parent, placed where KivoPrompts places those (over
    // the main window).
    KivoPipelinePagePrompts(QWidget* page, std::function<KivoPrompts*()> prompts);

    int error(Place place, const QString& title, const QString& text, const QString& button) override;
    int warning(Place place, const QString& title, const QString& text, const QString& button) override;
    int choice(const QString& title, const QString& text, const QString& first, const QString& second,
               const QString& third) override;

private:
    // The parent of a box in that place, and where it goes on the screen (null: the prompts'
    // default place).
    QWidget* owner(Place place) const;
    QPoint position(Place place) const;

    QPointer<QWidget> m_page;
    std::function<KivoPrompts*()> m_prompts;
};
