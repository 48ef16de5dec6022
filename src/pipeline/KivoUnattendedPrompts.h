#pragma once
// The answers of a pipeline that has nobody to ask (no page gave it prompts: a run driven by a
// program or a test). Showing a box with no window to place it over would stop an unattended run
// on a question nobody sees, so nothing is shown: every text goes to the log as a warning
// (category kivo.workarea, which shows warnings by default) and every question is answered as a
// closed box (0), which keeps the models as they were loaded: not repaired, not rescaled, not
// shrunk. Stateless; GUI thread like the rest of the seam.
#include "IKivoPipelinePrompts.h"

class KivoUnattendedPrompts : public IKivoPipelinePrompts
{
public:
    int error(Place place, const QString& title, const QString& text, const QString& button) override;
    int warning(Place place, const QString& title, const QString& text, const QString& button) override;
    int choice(const QString& title, const QString& text, const QString& first, const QString& second,
               const QString& third) override;
};
