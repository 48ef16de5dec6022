/*
 * Forwards the pipeline's questions to whatever KivoPrompts m_prompts returns at that moment, adds
 * the parent and place from owner and position, and hands the answer back unchanged.
 */
#include "KivoPipelinePagePrompts.h"

#include "KivoPrompts.h"

#include <utility>

KivoPipelinePagePrompts::KivoPipelinePagePrompts(QWidget* page, std::function<KivoPrompts*()> prompts)
    : m_page(page)
    , m_prompts(std::move(prompts))
{
}

// The QPointer turns null when the page is deleted, so a late question gets no parent instead of a
// dangling one.
QWidget* KivoPipelinePagePrompts::owner(Place place) const
{
    return place == OverPage ? m_page.data() : nullptr;
}

QPoint KivoPipelinePagePrompts::position(Place place) const
{
    QWidget* page = owner(place);
    return page ? page->mapToGlobal(page->pos()) : QPoint();
}

int KivoPipelinePagePrompts::error(Place place, const QString& title, const QString& text, const QString& button)
{
    return m_prompts()->error(owner(place), position(place), title, text, button);
}

int KivoPipelinePagePrompts::warning(Place place, const QString& title, const QString& text, const QString& button)
{
    return m_prompts()->warning(owner(place), position(place), title, text, button);
}

// A choice carries no Place, so it is asked as OverPage.
int KivoPipelinePagePrompts::choice(const QString& title, const QString& text, const QString& first,
                                    const QString& second, const QString& third)
{
    return m_prompts()->choise(owner(OverPage), position(OverPage), title, text, first, second, third);
}
