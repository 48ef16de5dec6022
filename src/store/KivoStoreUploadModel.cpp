/*
 * Frees a record's suggestions and turns review-level text into its number by a linear search of a
 * small table.
 */
#include "KivoStoreUploadModel.h"

namespace KivoStore {

UploadModel::~UploadModel()
{
    cleanSuggestions();
}

void UploadModel::addSuggestion(Suggestion* suggestion)
{
    m_suggestions.append(suggestion);
}

void UploadModel::cleanSuggestions()
{
    // Emptied before the deletes, so the member never holds pointers to freed suggestions.
    const QList<Suggestion*> suggestions = m_suggestions;
    m_suggestions.clear();
    qDeleteAll(suggestions);
}

void UploadModel::setLevel(const QString& text)
{
    static const struct
    {
        const char* text;
        ModelLevel level;
    } kLevels[] = {
        {"pass", ePass},
        {"not passed", eNotPassed},
        {"in reviewing", eInReviewing},
        {"in revise", eInRevise},
        {"waiting to review", eWaitingToReview},
    };
    // The comparison is case-sensitive: "Pass" matches no entry and m_level keeps its value.
    for (const auto& entry : kLevels) {
        if (text == QLatin1String(entry.text)) {
            m_level = entry.level;
            return;
        }
    }
}

} // namespace KivoStore
