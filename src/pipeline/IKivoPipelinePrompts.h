#pragma once
// The questions the work runs ask the user: whether to repair defective models, whether a small
// model is in inches, whether a big one is to shrink to the build area, and the errors and
// warnings a run ends with. The pipeline lies below the pages and must run without a window (its
// tests drive it over a bare scene), so it asks through this seam, which it owns; the page that
// shows the runs implements it and places each box over itself, and tests answer from a script.
// The texts arrive translated and whole: an implementation shows them as they are.
//
// Thread: every call comes on the GUI thread, from the handling of a run's answer, while that run
// is still under way (KivoWorkPipeline::busy() is true). An implementation may run a modal event
// loop; the pipeline refuses every request that would change the scene until the run has ended.
//
// A pipeline given no implementation asks nobody: KivoUnattendedPrompts answers for it.
#include <QString>

class IKivoPipelinePrompts
{
public:
    virtual ~IKivoPipelinePrompts() = default;

    // Where a box goes. Most belong to the page that shows the runs; a few concern no page (the
    // refusal of a command-line print, whose window closes right after; the note on a repair left
    // unfinished) and are shown without an owner, where boxes without a parent go.
    enum Place
    {
        OverPage,
        WithoutOwner
    };

    // Tells why something failed or was left undone (files that could not be read, a save, an
    // export, a generation or a slicing run that failed, an arrangement that placed not every
    // model, a repair that left holes). Returns once the user has seen the text: 1 when the
    // button was pressed, 0 when the box was closed otherwise; the pipeline goes on the same way
    // for both.
    virtual int error(Place place, const QString& title, const QString& text, const QString& button) = 0;
    virtual int warning(Place place, const QString& title, const QString& text, const QString& button) = 0;
    // Asks a question over the page with two or three answers (an empty `third` shows no third
    // button) and returns the answer: 1 for the first button, 2 for the second, 3 for the third,
    // 0 when the box was closed without one. The pipeline acts only on 1 (Repair, Yes); any other
    // answer leaves the models as they were loaded.
    virtual int choice(const QString& title, const QString& text, const QString& first, const QString& second,
                       const QString& third) = 0;
};
